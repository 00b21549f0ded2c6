// Shared state of the sensor database: the two handles on its file.
// Procedures: DatabaseSensori.h (opening, creation, upgrade), Schema.h (tables).
#pragma once
#include "platform/dao/Dao.h"

namespace cadrix {

// The open sensor database, set by AproDatabaseSensori and emptied by
// ChiudoDatabaseSensori (base/Database.h).
inline dao::Database DatabaseSensori;

// A second handle on the same file for the ECU look-up, set by
// AproDatabaseCentraline and emptied by ChiudoDatabaseCentraline.
inline dao::Database DatabaseCentraline;

}  // namespace cadrix
