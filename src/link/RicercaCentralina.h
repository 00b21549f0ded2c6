// ECU look-up: the connected ECU's row of table ECU (sensor database) gives
// its family, the family's file extensions, programming blocks, product name
// and live-data units, its capabilities and the main-menu table.
#pragma once
#include <QString>

namespace cadrix::dao {
class Recordset;
}

namespace cadrix {

// Looks the ECU up by the first 8 characters of its hardware code; true when
// this edition serves its family. `errore` (when given) gets the database
// error that abandoned the look-up (ItemNotFound for a column missing from
// table ECU), else 0; an abandoned look-up gives false. A database that
// cannot be opened gives false and no error.
bool CercoCentralina(int* errore = nullptr);

// AzzeroFamigliaCentralina (link/Gestori.h) puts the family values, the
// capabilities and the menu table back to their defaults.

// True when the recordset has a field of that name.
bool VerificoEsistenzaCampo(const dao::Recordset& recordset, const QString& campo);

}  // namespace cadrix
