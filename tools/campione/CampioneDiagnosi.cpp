/*
 * Defines the two tables of the sample diagnostic database and builds the database from readable
 * row files. CreoDatabaseDiagnosiCampione hands CreoDatabaseCifrato a callback that adds both
 * table definitions to the new database and then lets CaricoCartella load the rows. The callback
 * gives back a row count, or -1 with a reason in perche. The two definition functions touch no
 * shared state and build a fresh TableDef at each call.
 */
#include "campione/CampioneDiagnosi.h"

#include "base/Impostazioni.h"
#include "campione/Campione.h"


namespace cadrix::campione {
namespace {

// Adds a run of columns of one type in list order, with size 0 because only the Text columns here
// carry a length. The names pass through QLatin1String, so they must stay Latin-1.
void campi(dao::TableDef& t, dao::FieldType tipo, std::initializer_list<const char*> nomi) {
    for (const char* n : nomi) t.AppendField({QLatin1String(n), tipo, 0});
}

}  // namespace

dao::TableDef DefinizioneCodiciDiagnostica() {
    dao::TableDef t(QStringLiteral("CODICI_DIAGNOSTICA"));
    t.AppendField({QStringLiteral("PCODE"), dao::FieldType::Text, 5});
    t.AppendField({QStringLiteral("Descrizione"), dao::FieldType::Text, 80});
    campi(t, dao::FieldType::Boolean, {"Enabled_NRK", "Enabled_INST", "Modificabile_INST"});
    t.AppendField({QStringLiteral("VerSW_Min"), dao::FieldType::Text, 10});
    campi(t, dao::FieldType::Boolean, {"Buzzer", "Switch_Gasoline", "Spia_Check"});
    campi(t, dao::FieldType::Double,
          {"N1", "N1_Min", "N1_Max", "Q1", "Q1_Min", "Q1_Max", "N2", "N2_Min", "N2_Max", "Q2", "Q2_Min", "Q2_Max",
           "MinConvmV", "MaxConvmV", "MinPhys", "MinPhys_Min", "MinPhys_Max", "MaxPhys", "MaxPhys_Min",
           "MaxPhys_Max", "T_Sampling"});
    campi(t, dao::FieldType::Integer, {"P_Agg1", "P_Agg2", "P_Agg3", "P_Agg4", "P_Agg5"});
    campi(t, dao::FieldType::Boolean, {"Previsto", "PrevistoMY07", "PrevistoTDX", "PrevistoBRX"});
    t.AppendIndex({QStringLiteral("PER_PCODE"), {QStringLiteral("PCODE")}, true, true});
    return t;
}

dao::TableDef DefinizioneParametriAggiuntivi() {
    dao::TableDef t(QStringLiteral("PARAMETRI_AGGIUNTIVI"));
    t.AppendField({QStringLiteral("CODICE"), dao::FieldType::Integer, 0});
    t.AppendField({QStringLiteral("Descrizione"), dao::FieldType::Text, 80});
    campi(t, dao::FieldType::Boolean, {"Used", "NRK_Enabled", "INST_Enabled"});
    campi(t, dao::FieldType::Double,
          {"Val_Default_LPG", "LPG_Min", "LPG_Max", "Val_Default_CNG", "CNG_Min", "CNG_Max", "Val_Default_LIQUID",
           "LIQUID_Min", "LIQUID_Max", "Val_Default_DINJ", "DINJ_Min", "DINJ_Max"});
    t.AppendIndex({QStringLiteral("PER_CODICE"), {QStringLiteral("CODICE")}, true, true});
    return t;
}

int CreoDatabaseDiagnosiCampione(const QString& righe, const QString& cartella, const QString& nomeFile,
                                 QString* errore) {
    // The lambda captures by reference, so righe has to stay alive until CreoDatabaseCifrato
    // returns.
    return CreoDatabaseCifrato(cartella, nomeFile, PasswordDatabaseDiagnosi(), [&](dao::Database& db, QString& perche) {
        dao::TableDef codici = DefinizioneCodiciDiagnostica();
        dao::TableDef aggiuntivi = DefinizioneParametriAggiuntivi();
        // The || stops at the first failure, so PARAMETRI_AGGIUNTIVI is not attempted when
        // CODICI_DIAGNOSTICA cannot be added, and the message is read before another DAO call.
        if (db.AppendTableDef(codici) != dao::err::Ok || db.AppendTableDef(aggiuntivi) != dao::err::Ok) {
            perche = QStringLiteral("cannot add the tables: %1").arg(dao::LastErrorMessage());
            return -1;
        }
        // Comes after both tables are added, because the rows need their tables to exist.
        return CaricoCartella(db, righe, perche);
    }, errore);
}

}  // namespace cadrix::campione
