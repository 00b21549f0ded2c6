// Database helpers: the repair of a damaged file and the closers of the
// shared recordsets and database handles.
#pragma once
#include "database/Stato.h"
#include "platform/dao/Dao.h"

#include <QString>

namespace cadrix {

// The shared recordset slots, kept open between procedures by the pages and
// services that use them, in the order ChiudoDatabaseSensori closes them.
// RecordsetECU and RecordsetAidedProcedure hold recordsets of
// DatabaseCentraline, all others of DatabaseSensori.
inline dao::Recordset RecordsetSerbatoio;       // SERBATOIO
inline dao::Recordset RecordsetCommutatori;     // COMMUTATORI
inline dao::Recordset RecordsetLimitiGiri;      // LIMITI_GIRI
inline dao::Recordset RecordsetLimitiMAP;       // LIMITI_MAP
inline dao::Recordset RecordsetGiri;            // GIRI, GIRI_NONCOLLEGATI or BOBINA
inline dao::Recordset RecordsetP1TGAS;          // P1_TGAS or P1_TGAS_DEFAULT
inline dao::Recordset RecordsetTemperaturaGas;  // TEMPERATURA_GAS
inline dao::Recordset RecordsetP1;              // P1 or P1_QVR
inline dao::Recordset RecordsetMAP;             // MAP or MAP_QVR
inline dao::Recordset RecordsetECU;             // ECU
inline dao::Recordset RecordsetAidedProcedure;  // AIDED_PROCEDURE
inline dao::Recordset RecordsetC2Default;       // C2_DEFAULT

// Repairs and compacts the database x + ".MDB": everything that can be read
// goes into x + ".REP" with the same key and encryption (a stale x.REP is
// deleted first), the copy is checked, and only then does it replace x.MDB.
// A file that cannot be salvaged is left as it was. The key is that of the
// connect string, or, when none is given, the one last used to open x.MDB.
// Returns the engine's error code (0 when repaired).
int RiparoDatabase(const QString& x, const QString& connessione = QString());

// Closes and releases every recordset slot above, in order, then
// DatabaseSensori; every step ignores its own error.
void ChiudoDatabaseSensori();

// Closes and releases RecordsetECU, RecordsetAidedProcedure, then
// DatabaseCentraline; every step ignores its own error.
void ChiudoDatabaseCentraline();

// Puts the state of this header and of database/Stato.h back to program start.
void AzzeroStatoDatabase();

}  // namespace cadrix
