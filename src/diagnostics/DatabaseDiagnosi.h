// The diagnostic database: the edition's file in SENSORI, opened read-only
// with the password setting, applied to the code table and the additional
// parameters, and closed again within one call.
#pragma once

#include <QString>

namespace cadrix {

// CartellaApplicazione/SENSORI/NomeDatabaseDiagnosi.
QString PercorsoDatabaseDiagnosi();

// Opens the database into DatabaseDiagnosi (read-only); a damaged file is
// repaired once and opened again. False when it is not open.
bool AproDatabaseDiagnosi();

// Closes the two recordsets, then the database; any state.
void ChiudoDatabaseDiagnosi();

// Applies the database's complete rows to TabellaParametriAggiuntivi,
// TabellaCodiciDiagnosi and VersioneMinimaDiagnosi. False when the file is
// missing, does not open or a read fails (what was applied stays).
bool CaricoCodiciDatabaseDiagnosi();

}  // namespace cadrix
