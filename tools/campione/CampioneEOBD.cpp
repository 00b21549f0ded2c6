#include "campione/CampioneEOBD.h"

#include "base/Edizione.h"
#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "campione/Campione.h"
#include "database/SchemaEOBD.h"
#include "platform/dao/Dao.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace cadrix::campione {

QStringList NomiDatabaseEOBD() {
    const FlagsEdizione prima = FlagEdizione;
    QStringList nomi;
    for (int e = 0; e < 5; ++e) {
        for (bool nrk : {false, true}) {
            FlagsEdizione f;
            f.EdizioneNRK = nrk;
            f.EdizioneKitBRX = e == 1;
            f.EdizioneDovrani = e == 2;
            f.EdizioneQY = e == 3;
            f.EdizioneRVK = e == 4;
            FlagEdizione = f;
            ImpostoFileEdizione();
            if (!nomi.contains(NomeDatabaseEOBD)) nomi << NomeDatabaseEOBD;
        }
    }
    FlagEdizione = prima;
    ImpostoFileEdizione();
    return nomi;
}

int CreoDatabaseEOBDCampione(const QString& righe, const QString& cartella, const QString& nomeFile,
                             QString* errore) {
    QString perche;
    int totale = -1;
    const QString file = cartella + QStringLiteral("/SENSORI/") + nomeFile;
    dao::Database db;
    if (!QDir().mkpath(cartella + QStringLiteral("/SENSORI"))) {
        perche = QStringLiteral("cannot make %1/SENSORI").arg(cartella);
    } else if (QFile::exists(file) && !QFile::remove(file)) {
        perche = QStringLiteral("cannot replace %1").arg(file);
    } else if (dao::CreateDatabase(file, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") +
                                             PasswordDatabaseSensori(),
                                   dao::dbEncrypt, db) != dao::err::Ok) {
        perche = QStringLiteral("cannot create %1").arg(file);
    } else if (const int e = db.BeginTrans(); e != dao::err::Ok) {
        perche = QStringLiteral("cannot begin a transaction (%1)").arg(e);
    } else {
        const DefinizioneTabella& s = SchemaService01();
        dao::TableDef t(s.Nome);
        for (const dao::Field& f : s.Campi) t.AppendField(f);
        for (const dao::Index& i : s.Indici) t.AppendIndex(i);
        if (db.AppendTableDef(t) != dao::err::Ok) {
            perche = QStringLiteral("cannot add SERVICE01: %1").arg(dao::LastErrorMessage());
        } else {
            totale = CaricoFile(db, righe + QStringLiteral("/SERVICE01.TXT"), s.Nome, perche);
        }
        if (totale >= 0) {
            if (const int e = db.CommitTrans(); e != dao::err::Ok) {
                perche = QStringLiteral("cannot commit (%1): %2").arg(e).arg(dao::LastErrorMessage());
                totale = -1;
            }
        } else {
            db.Rollback();
        }
    }
    if (db.IsOpen()) db.Close();
    if (totale < 0 && QFile::exists(file)) QFile::remove(file);
    if (errore) *errore = perche;
    return totale;
}

}  // namespace cadrix::campione
