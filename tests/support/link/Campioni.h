// The sample databases of dati/ in the program folder, built once per test
// binary (CampioneCondiviso.h); for the tests that link the sample builder.
#pragma once
#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "campione/Campione.h"
#include "campione/CampioneDiagnosi.h"
#include "ecusim/TabellaCentraline.h"
#include "support/link/CampioneCondiviso.h"

#include <QStringList>

namespace cadrix::test {

// The sample sensor database (SENSORI/ and the edition's file, the password
// of the settings), with the test ECU's table unless told otherwise: its
// rows, or -1 with the reason in `perche`.
inline int SensoriCampione(QString* perche = nullptr, bool conCentraline = true) {
    const QString righe = QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE");
    const QString chiave = QStringList{QStringLiteral("sensori"), righe, NomeDatabaseSensori, PasswordDatabaseSensori(),
                                       QString::number(conCentraline)}
                               .join('|');
    return CampioneCondiviso(CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori, chiave, [&] {
        const int n = campione::CreoDatabaseCampione(righe, CartellaApplicazione, NomeDatabaseSensori, perche);
        if (n < 0 || !conCentraline) return n;
        return ecusim::FillEcuTable(CartellaApplicazione, NomeDatabaseSensori, perche) > 0 ? n : -1;
    });
}

// The sample diagnostic database: its rows, or -1 with the reason in `perche`.
inline int DiagnosiCampione(QString* perche = nullptr) {
    const QString righe = QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_DIAGNOSI");
    const QString chiave = QStringList{QStringLiteral("diagnosi"), righe, NomeDatabaseDiagnosi, PasswordDatabaseDiagnosi()}.join('|');
    return CampioneCondiviso(CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseDiagnosi, chiave, [&] {
        return campione::CreoDatabaseDiagnosiCampione(righe, CartellaApplicazione, NomeDatabaseDiagnosi, perche);
    });
}

}  // namespace cadrix::test
