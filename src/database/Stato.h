// Shared state of the sensor database: the handles on its file and the
// recordset slots kept open between procedures. One record, reset by
// AzzeroStato (open handles are closed first).
#pragma once
#include "base/Azzeramento.h"
#include "platform/dao/Dao.h"

namespace cadrix {

// Close the handles (Chiusura.cpp, ArchivioVeicoli.h) before a reset.
// Closes and releases every recordset slot below, in order, then
// DatabaseSensori; every step ignores its own error.
void ChiudoDatabaseSensori();
// Closes and releases RecordsetECU, RecordsetAidedProcedure, then
// DatabaseCentraline; every step ignores its own error.
void ChiudoDatabaseCentraline();
void ChiudoArchivioVeicoli();
inline void ChiudoDatabaseStato() {
    ChiudoDatabaseSensori();
    ChiudoDatabaseCentraline();
}

struct StatoDatabase {
    // The open sensor database, set by AproDatabaseSensori and emptied by
    // ChiudoDatabaseSensori.
    dao::Database DatabaseSensori;
    // A second handle on the same file for the ECU look-up, set by
    // AproDatabaseCentraline and emptied by ChiudoDatabaseCentraline.
    dao::Database DatabaseCentraline;

    // The recordset slots, kept open by the pages and services that use them,
    // in the order ChiudoDatabaseSensori closes them. RecordsetECU and
    // RecordsetAidedProcedure hold recordsets of DatabaseCentraline, all
    // others of DatabaseSensori.
    dao::Recordset RecordsetSerbatoio;       // SERBATOIO
    dao::Recordset RecordsetCommutatori;     // COMMUTATORI
    dao::Recordset RecordsetLimitiGiri;      // LIMITI_GIRI
    dao::Recordset RecordsetLimitiMAP;       // LIMITI_MAP
    dao::Recordset RecordsetGiri;            // GIRI, GIRI_NONCOLLEGATI or BOBINA
    dao::Recordset RecordsetP1TGAS;          // P1_TGAS or P1_TGAS_DEFAULT
    dao::Recordset RecordsetTemperaturaGas;  // TEMPERATURA_GAS
    dao::Recordset RecordsetP1;              // P1 or P1_QVR
    dao::Recordset RecordsetMAP;             // MAP or MAP_QVR
    dao::Recordset RecordsetECU;             // ECU
    dao::Recordset RecordsetAidedProcedure;  // AIDED_PROCEDURE
    dao::Recordset RecordsetC2Default;       // C2_DEFAULT
};

inline StatoDatabase Database_;
CADRIX_RECORD_STATO_PRIMA(Database_, &ChiudoDatabaseStato);

// The vehicle archive: the open database and its DATI table recordset, held
// by the recording set-up page or the acquisition archive page from its load
// to its close.
struct StatoArchivioVeicoli {
    dao::Database DatabaseArchivio;
    dao::Recordset TabellaDati;
};

inline StatoArchivioVeicoli ArchivioVeicoli_;
CADRIX_RECORD_STATO_PRIMA(ArchivioVeicoli_, &ChiudoArchivioVeicoli);
inline dao::Database& DatabaseArchivio = ArchivioVeicoli_.DatabaseArchivio;
inline dao::Recordset& TabellaDati = ArchivioVeicoli_.TabellaDati;

inline dao::Database& DatabaseSensori = Database_.DatabaseSensori;
inline dao::Database& DatabaseCentraline = Database_.DatabaseCentraline;
inline dao::Recordset& RecordsetSerbatoio = Database_.RecordsetSerbatoio;
inline dao::Recordset& RecordsetCommutatori = Database_.RecordsetCommutatori;
inline dao::Recordset& RecordsetLimitiGiri = Database_.RecordsetLimitiGiri;
inline dao::Recordset& RecordsetLimitiMAP = Database_.RecordsetLimitiMAP;
inline dao::Recordset& RecordsetGiri = Database_.RecordsetGiri;
inline dao::Recordset& RecordsetP1TGAS = Database_.RecordsetP1TGAS;
inline dao::Recordset& RecordsetTemperaturaGas = Database_.RecordsetTemperaturaGas;
inline dao::Recordset& RecordsetP1 = Database_.RecordsetP1;
inline dao::Recordset& RecordsetMAP = Database_.RecordsetMAP;
inline dao::Recordset& RecordsetECU = Database_.RecordsetECU;
inline dao::Recordset& RecordsetAidedProcedure = Database_.RecordsetAidedProcedure;
inline dao::Recordset& RecordsetC2Default = Database_.RecordsetC2Default;

}  // namespace cadrix
