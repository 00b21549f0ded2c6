/*
 * Lists the EOBD database names that the editions produce and builds one such database holding
 * SERVICE01. The names come from running the program's own edition logic over global flags, which
 * are put back afterwards. The table takes its fields and indexes from SchemaService01, and the
 * rows are loaded once it has been added.
 */
#include "campione/CampioneEOBD.h"

#include "base/Edizione.h"
#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "campione/Campione.h"
#include "database/SchemaEOBD.h"
#include "platform/dao/Dao.h"

#include <QStringList>

namespace cadrix::campione {

// Changes the globals FlagEdizione and NomeDatabaseEOBD while it runs, so nothing else may read
// them meanwhile.
QStringList NomiDatabaseEOBD() {
    const FlagsEdizione prima = FlagEdizione;
    QStringList nomi;
    // Tries 5 x 2 = 10 flag sets: e = 0 leaves the four edition flags off, and e = 3 sets only
    // EdizioneQY, first without and then with EdizioneNRK.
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
    // Restoring the flags is not enough: ImpostoFileEdizione must run again, or NomeDatabaseEOBD
    // would keep the name of the last combination tried.
    FlagEdizione = prima;
    ImpostoFileEdizione();
    return nomi;
}

int CreoDatabaseEOBDCampione(const QString& righe, const QString& cartella, const QString& nomeFile,
                             QString* errore) {
    return CreoDatabaseCifrato(cartella, nomeFile, PasswordDatabaseSensori(), [&](dao::Database& db, QString& perche) {
        const DefinizioneTabella& s = SchemaService01();
        dao::TableDef t(s.Nome);
        for (const dao::Field& f : s.Campi) t.AppendField(f);
        for (const dao::Index& i : s.Indici) t.AppendIndex(i);
        if (db.AppendTableDef(t) != dao::err::Ok) {
            perche = QStringLiteral("cannot add SERVICE01: %1").arg(dao::LastErrorMessage());
            return -1;
        }
        return CaricoFile(db, righe + QStringLiteral("/SERVICE01.TXT"), s.Nome, perche);
    }, errore);
}

}  // namespace cadrix::campione
