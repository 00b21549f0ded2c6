#include "database/DatabaseSensori.h"

#include "base/Avvisi.h"
#include "base/Database.h"
#include "base/File.h"
#include "base/Stato.h"
#include "base/Impostazioni.h"
#include "database/Stato.h"

namespace cadrix {

namespace {

// The engine's "already exists" conditions, which the pass goes past.
bool GiaPresente(int e) {
    return e == dao::err::TableExists || e == dao::err::FieldDefinedTwice || e == dao::err::FieldExists ||
           e == dao::err::PrimaryKeyExists || e == dao::err::IndexExists || e == dao::err::ObjectExists;
}

}  // namespace

bool AproDatabaseConSchema(dao::Database& db, const QString& cartella, const QString& nomeFile,
                           const std::vector<DefinizioneTabella>& tabelle, bool creo) {
    bool risultato = true;
    const QString sensori = cartella + QStringLiteral("/SENSORI/");
    CreoPercorso(sensori);
    const QString percorso = sensori + nomeFile;
    if (!creo && !VerificoEsistenzaFile(percorso, kSoloFile)) {
        // Never made empty: an empty file would show every ECU without a family.
        MostroAvviso(Avviso::DatabaseMancante, percorso);
        db = dao::Database();
        return false;
    }
    const QString connessione = ConnessioneSensori();
    bool riparato = false;
    for (;;) {
        int e;
        if (!VerificoEsistenzaFile(percorso, kSoloFile)) {
            e = dao::CreateDatabase(percorso, connessione, dao::dbEncrypt, db);
        } else {
            TolgoSolaLettura(percorso);
            e = dao::OpenDatabase(percorso, 2, false, connessione, db);
        }
        if (!e) e = AggiornoSchema(db, tabelle);
        if (e == dao::err::Damaged && !riparato) {
            // Repaired once; the whole pass then runs again on the repaired file.
            riparato = true;
            if (db.IsOpen()) db.Close();
            db = dao::Database();
            if (RiparoDatabase(sensori + nomeFile.left(nomeFile.size() - 4), connessione) == dao::err::Ok) continue;
        }
        if (e) risultato = false;
        break;
    }
    // Closing steps: close, then open again for the caller.
    if (db.IsOpen()) db.Close();
    db = dao::Database();
    if (dao::OpenDatabase(percorso, 2, false, connessione, db) != dao::err::Ok) {
        db = dao::Database();
        risultato = false;
    }
    return risultato;
}

QString ConnessioneSensori() {
    return QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") + PasswordDatabaseSensori();
}

int AggiornoSchema(dao::Database& db, const std::vector<DefinizioneTabella>& tabelle) {
    for (const DefinizioneTabella& t : tabelle) {
        dao::TableDef nuova(t.Nome);
        for (const dao::Field& c : t.Campi)
            if (int e = nuova.AppendField(c)) return e;
        int e = db.AppendTableDef(nuova);
        if (e && !GiaPresente(e)) return e;
        const bool esisteva = e != dao::err::Ok;
        if (!esisteva && t.Indici.empty()) continue;

        dao::TableDef salvata;
        if ((e = db.GetTableDef(t.Nome, salvata))) return e;
        if (esisteva) {
            // A table from an older file gets the fields it lacks.
            for (const dao::Field& c : t.Campi) {
                e = salvata.AppendField(c);
                if (e && !GiaPresente(e)) return e;
            }
        }
        const bool mappa = t.Nome == QLatin1String("MAP") || t.Nome == QLatin1String("MAP_QVR");
        for (size_t i = 0; i < t.Indici.size(); ++i) {
            e = salvata.AppendIndex(t.Indici[i]);
            // An index that the rows of an existing table do not allow is left out.
            if (e && !GiaPresente(e) && e != dao::err::Duplicate && e != dao::err::NullInKey) return e;
            if (mappa && i >= 1) salvata.RefreshIndexes();
        }
        if (!t.Indici.empty()) salvata.RefreshIndexes();
    }
    return dao::err::Ok;
}

bool AproDatabaseSensori(const QString& cartella, const QString& nomeFile, bool creo) {
    return AproDatabaseConSchema(DatabaseSensori, cartella, nomeFile, SchemaSensori(), creo);
}

}  // namespace cadrix
