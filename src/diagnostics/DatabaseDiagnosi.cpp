/*
 * Fills the shared code and additional-parameter tables from the diagnostic database. A load opens
 * the file, selects an index on each table, seeks one row per table entry and closes everything
 * again, whether it succeeded or not. Additional parameters are loaded before the codes, because
 * the code rows then mark which parameters they use. A row that is absent or has an empty column
 * is skipped and leaves its entry as it was, while a failed read ends the load. Damage found at
 * the open or while reading leads to a repair and another try.
 */
#include "diagnostics/DatabaseDiagnosi.h"

#include "base/Conversioni.h"
#include "base/Avvisi.h"
#include "base/Database.h"
#include "base/File.h"
#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "diagnostics/ParametriAggiuntivi.h"
#include "diagnostics/Stato.h"
#include "link/Stato.h"

#include <cmath>

namespace cadrix {
namespace {

// The password is read when the connection is made and goes nowhere else.
QString connessioneDiagnosi() {
    return QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") + PasswordDatabaseDiagnosi();
}

// A read of the current row; a column the table lacks or a failing read is
// an error of the load.
class RigaDiagnosi {
public:
    // Keeps a reference to the recordset, so the object is valid only while that recordset stays
    // on the same row. Each row gets a new object, which starts with the error flag clear.
    explicit RigaDiagnosi(const dao::Recordset& rs) : rs_(rs) {}
    bool Errore() const { return errore_; }
    // The flag is never cleared again, so callers can read a series of columns and test Errore()
    // once at the end.
    QVariant Campo(const char* nome) {
        QVariant v;
        if (rs_.GetField(QLatin1String(nome), v) != dao::err::Ok) errore_ = true;
        return v;
    }
    // True when every named column holds a value.
    bool Completa(std::initializer_list<const char*> nomi) {
        // The loop goes on after an empty column so that every name is tried: a column missing
        // from the table is then found even in an incomplete row.
        bool completa = true;
        for (const char* n : nomi)
            if (Campo(n).isNull()) completa = false;
        return completa && !errore_;
    }
    // Text that is no number gives 0 and sets the flag, so the value counts only after Errore()
    // has been tested.
    double Numero(const char* nome) {
        bool ok = false;
        const double v = Campo(nome).toDouble(&ok);
        if (!ok) errore_ = true;
        return v;
    }
    // An empty column is false and no error; any number other than 0, -1 included, is true.
    bool Vero(const char* nome) {
        const QVariant v = Campo(nome);
        if (v.isNull()) return false;
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok) errore_ = true;
        return n != 0;
    }
    qlonglong Intero(const char* nome) {
        bool ok = false;
        const qlonglong n = Campo(nome).toLongLong(&ok);
        if (!ok) errore_ = true;
        return n;
    }

private:
    const dao::Recordset& rs_;
    bool errore_ = false;
};

// The family column that says whether a code is foreseen; none for others.
const char* colonnaFamiglia(const QString& famiglia) {
    // A null result makes caricoCodici treat every code as not foreseen. The returned name is read
    // through Vero, outside the completeness check, so an empty family column means false rather
    // than a skipped row.
    if (famiglia == QLatin1String("Q31MY07") || famiglia == QLatin1String("Q31MY10")) return "PrevistoMY07";
    if (famiglia == QLatin1String("TDX")) return "PrevistoTDX";
    for (const char* f : {"S&R", "VLS", "VLA", "VLN", "VLX"})
        if (famiglia == QLatin1String(f)) return "Previsto";
    if (famiglia == QLatin1String("BRX")) return "PrevistoBRX";
    return nullptr;
}

// Seek on the recordset's index; false on an engine error.
bool cerco(dao::Recordset& rs, const QVariant& chiave, bool& trovato) {
    // On false, trovato is left unset by this call and must not be used. A key without a row is a
    // success with trovato false.
    if (rs.Seek(QStringLiteral("="), {chiave}) != dao::err::Ok) return false;
    trovato = !rs.NoMatch();
    return true;
}

// Seeks each parameter by its number, 1 to kParametriAggiuntivi, so the order of the rows in the
// table does not matter.
bool caricoAggiuntivi(dao::Recordset& rs) {
    // One row per fuel index, in the order default, minimum, maximum that the loop below relies
    // on.
    static constexpr const char* kColonne[kCombustibili][3] = {
        {"Val_Default_LPG", "LPG_Min", "LPG_Max"},
        {"Val_Default_CNG", "CNG_Min", "CNG_Max"},
        {"Val_Default_LIQUID", "LIQUID_Min", "LIQUID_Max"},
        {"Val_Default_DINJ", "DINJ_Min", "DINJ_Max"},
    };
    for (int n = 1; n <= kParametriAggiuntivi; ++n) {
        bool trovato = false;
        if (!cerco(rs, n, trovato)) return false;
        if (!trovato) continue;
        RigaDiagnosi riga(rs);
        const bool completa = riga.Completa({"Used", "NRK_Enabled", "INST_Enabled", "Val_Default_LPG", "LPG_Min",
                                             "LPG_Max", "Val_Default_CNG", "CNG_Min", "CNG_Max",
                                             "Val_Default_LIQUID", "LIQUID_Min", "LIQUID_Max",
                                             "Val_Default_DINJ", "DINJ_Min", "DINJ_Max"});
        // The error test comes before the completeness test: a read failure must end the load,
        // whereas an empty column only skips this row.
        if (riga.Errore()) return false;
        if (!completa) continue;
        RecordParametroAggiuntivo& p = TabellaParametriAggiuntivi[size_t(n)];
        const bool usato = riga.Vero("Used");
        // Used is a condition for every edition; the second column depends on the edition flag.
        p.Abilitato = usato && riga.Vero(FlagEdizione.EdizioneNRK ? "NRK_Enabled" : "INST_Enabled");
        // Cleared here and set again by caricoCodici for parameters found in a code's slots.
        // Loading in the opposite order would lose those marks.
        p.AssociatoCodice = false;
        for (int c = 0; c < kCombustibili; ++c) {
            p.ValoreDefault[size_t(c)] = riga.Numero(kColonne[c][0]);
            p.ValoreMin[size_t(c)] = riga.Numero(kColonne[c][1]);
            p.ValoreMax[size_t(c)] = riga.Numero(kColonne[c][2]);
        }
        // Completa only proved that the columns hold something; this catches values that could not
        // be converted to numbers. By then the entry has already been written.
        if (riga.Errore()) return false;
    }
    return true;
}

// Walks the built-in table and seeks each entry's code, so database rows for codes outside that
// table have no effect.
bool caricoCodici(dao::Recordset& rs) {
    // True when neither the VK nor the NRK flag is set; it selects the INST columns below.
    const bool installatore = !(FlagEdizione.EdizioneVK || FlagEdizione.EdizioneNRK);
    const char* famiglia = colonnaFamiglia(FamigliaCentralina);
    for (RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) {
        bool trovato = false;
        if (!cerco(rs, r.Codice, trovato)) return false;
        if (!trovato) continue;
        RigaDiagnosi riga(rs);
        const bool completa = riga.Completa(
            {"Enabled_NRK", "Enabled_INST", "Modificabile_INST", "VerSW_Min", "Buzzer", "Switch_Gasoline",
             "Spia_Check", "N1", "N1_Min", "N1_Max", "Q1", "Q1_Min", "Q1_Max", "N2", "N2_Min", "N2_Max", "Q2",
             "Q2_Min", "Q2_Max", "MinConvmV", "MaxConvmV", "MinPhys", "MinPhys_Min", "MinPhys_Max", "MaxPhys",
             "MaxPhys_Min", "MaxPhys_Max", "T_Sampling", "P_Agg1", "P_Agg2", "P_Agg3", "P_Agg4", "P_Agg5"});
        if (riga.Errore()) return false;
        if (!completa) continue;
        // The version is converted from text, rounded and limited to the int16_t range before the
        // cast: 40000 becomes 32767 instead of wrapping to a negative number.
        const double versione = std::rint(ConvertoTestoInNumero(riga.Campo("VerSW_Min").toString()));
        r.VerSW_Min = int16_t(std::clamp(versione, -32768.0, 32767.0));
        // -1 stands for no minimum yet. From there, versions 120, 95 and 130 leave 120, then 95,
        // then 95.
        if (VersioneMinimaDiagnosi == -1 || r.VerSW_Min < VersioneMinimaDiagnosi) VersioneMinimaDiagnosi = r.VerSW_Min;
        r.Previsto = famiglia && riga.Vero(famiglia);
        r.Presente = r.Previsto;
        // For the INST case the column decides; for VK and NRK a code can be changed whenever it
        // is present.
        r.Modificabile = installatore ? riga.Vero("Modificabile_INST") : r.Presente;
        r.AbilitatoDefault = riga.Vero(installatore ? "Enabled_INST" : "Enabled_NRK");
        r.Buzzer = riga.Vero("Buzzer");
        r.Switch_Gasoline = riga.Vero("Switch_Gasoline");
        r.Spia_Check = riga.Vero("Spia_Check");
        // Ties each parameter index to its default, minimum and maximum columns; a null name
        // leaves the limit already in the table.
        static constexpr struct {
            int Parametro;
            const char* Colonne[3];
        } kLimiti[] = {
            {par::N1, {"N1", "N1_Min", "N1_Max"}},
            {par::Q1, {"Q1", "Q1_Min", "Q1_Max"}},
            {par::N2, {"N2", "N2_Min", "N2_Max"}},
            {par::Q2, {"Q2", "Q2_Min", "Q2_Max"}},
            {par::MinConv, {"MinConvmV", nullptr, nullptr}},
            {par::MaxConv, {"MaxConvmV", nullptr, nullptr}},
            {par::MinFis, {"MinPhys", "MinPhys_Min", "MinPhys_Max"}},
            {par::MaxFis, {"MaxPhys", "MaxPhys_Min", "MaxPhys_Max"}},
        };
        for (const auto& l : kLimiti) {
            ParametroCodice& p = r.Parametri[size_t(l.Parametro)];
            p.ValoreDefault = riga.Numero(l.Colonne[0]);
            // The conversion limits are always the built-in ones.
            if (l.Colonne[1]) p.ValoreMin = riga.Numero(l.Colonne[1]);
            if (l.Colonne[2]) p.ValoreMax = riga.Numero(l.Colonne[2]);
        }
        r.T_Sampling = riga.Numero("T_Sampling");
        static constexpr const char* kSlot[kSlotAggiuntiviCodice] = {"P_Agg1", "P_Agg2", "P_Agg3", "P_Agg4",
                                                                    "P_Agg5"};
        for (int s = 0; s < kSlotAggiuntiviCodice; ++s) {
            // The value is limited before it is narrowed to int, since a plain cast would turn
            // 4294967301 into 5, a different parameter number.
            const qlonglong v = riga.Intero(kSlot[s]);
            if (ParametroAggiuntivoValido(int(std::clamp<qlonglong>(v, -1, 35)))) {
                r.P_Agg[size_t(s)] = int16_t(v);
                TabellaParametriAggiuntivi[size_t(v)].AssociatoCodice = true;
            } else {
                // -1 marks a slot without a parameter.
                r.P_Agg[size_t(s)] = -1;
            }
        }
        if (riga.Errore()) return false;
    }
    return true;
}

}  // namespace

QString PercorsoDatabaseDiagnosi() { return CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseDiagnosi; }

bool AproDatabaseDiagnosi() {
    const QString percorso = PercorsoDatabaseDiagnosi();
    // Read-only: only the repair of a damaged file writes.
    int e = dao::OpenDatabase(percorso, 0, true, connessioneDiagnosi(), DatabaseDiagnosi);
    if (e == dao::err::Damaged) {
        // The repair has to write the file, so a read-only attribute must go first. RiparoDatabase
        // receives the path without its last four characters.
        TolgoSolaLettura(percorso);
        e = RiparoDatabase(percorso.chopped(4), connessioneDiagnosi());
        if (e == dao::err::Ok) e = dao::OpenDatabase(percorso, 0, true, connessioneDiagnosi(), DatabaseDiagnosi);
    }
    if (e != dao::err::Ok) {
        // Drops whatever the failed open left in the global object. A missing file gives no
        // message, only the false result.
        DatabaseDiagnosi = dao::Database();
        // Damaged past its repair, in use or another password: said once.
        if (VerificoEsistenzaFile(percorso, kSoloFile)) MostroAvviso(Avviso::DatabaseDiagnosiInutilizzabile, percorso);
    }
    return e == dao::err::Ok;
}

// Every object is replaced by an empty one after its Close, so the next load starts from fresh
// recordsets. caricoTabelle calls this even when the open or a later step failed.
void ChiudoDatabaseDiagnosi() {
    DatabaseDiagnosi_.RecordsetCodici.Close();
    DatabaseDiagnosi_.RecordsetCodici = dao::Recordset();
    DatabaseDiagnosi_.RecordsetAggiuntivi.Close();
    DatabaseDiagnosi_.RecordsetAggiuntivi = dao::Recordset();
    DatabaseDiagnosi.Close();
    DatabaseDiagnosi = dao::Database();
}

namespace {

// The optional aperto lets the caller tell a failed open from a failure while reading, which call
// for different handling.
bool caricoTabelle(bool* aperto = nullptr) {
    bool esito = AproDatabaseDiagnosi();
    if (aperto) *aperto = esito;
    if (esito) {
        dao::Recordset& codici = DatabaseDiagnosi_.RecordsetCodici;
        dao::Recordset& aggiuntivi = DatabaseDiagnosi_.RecordsetAggiuntivi;
        // The chain stops at the first failure. An index must be set on each table before the
        // loaders run, because Seek searches the current index.
        esito = DatabaseDiagnosi.OpenTable(QStringLiteral("CODICI_DIAGNOSTICA"), codici) == dao::err::Ok &&
                codici.SetIndex(QStringLiteral("PER_PCODE")) == dao::err::Ok &&
                DatabaseDiagnosi.OpenTable(QStringLiteral("PARAMETRI_AGGIUNTIVI"), aggiuntivi) == dao::err::Ok &&
                aggiuntivi.SetIndex(QStringLiteral("PER_CODICE")) == dao::err::Ok;
        esito = esito && caricoAggiuntivi(aggiuntivi) && caricoCodici(codici);
    }
    // Closing on success and failure alike also releases the file before the caller checks or
    // repairs it.
    ChiudoDatabaseDiagnosi();
    return esito;
}

}  // namespace

// Loads once and, only when the open succeeded but the reading failed on a damaged file, repairs
// and loads again. The second load goes over all rows anew, so entries applied by the first are
// written again.
bool CaricoCodiciDatabaseDiagnosi() {
    const QString percorso = PercorsoDatabaseDiagnosi();
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return false;
    bool aperto = false;
    if (caricoTabelle(&aperto)) return true;
    // Damage that shows only while reading (the open found none): the same one
    // repair as at the open, else the box. A sound file that lacks rows, or one
    // that did not open (its repair, if any, was the one, and its box was
    // shown), stays as it is.
    if (!aperto || dao::CheckDatabase(percorso, connessioneDiagnosi()) != dao::err::Damaged) return false;
    TolgoSolaLettura(percorso);
    if (RiparoDatabase(percorso.chopped(4), connessioneDiagnosi()) == dao::err::Ok && caricoTabelle()) return true;
    MostroAvviso(Avviso::DatabaseDiagnosiInutilizzabile, percorso);
    return false;
}

}  // namespace cadrix
