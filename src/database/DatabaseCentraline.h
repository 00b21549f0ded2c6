// The ECU-table database: a second handle on the sensor database file for the
// ECU look-up, holding the tables ECU and AIDED_PROCEDURE.
#pragma once
#include <QString>

namespace cadrix {

// The steps of AproDatabaseSensori (database/DatabaseSensori.h) for the
// tables ECU and AIDED_PROCEDURE only, into DatabaseCentraline
// (database/Stato.h). The caller always ends with ChiudoDatabaseCentraline.
bool AproDatabaseCentraline(const QString& cartella, const QString& nomeFile, bool creo = false);

}  // namespace cadrix
