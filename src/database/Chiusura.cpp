// The closers of the shared recordsets and database handles (database/Stato.h).
#include "database/Stato.h"

#include <array>

namespace cadrix {

namespace {

void Chiudo(dao::Recordset& slot) {
    slot.Close();  // a slot never opened or already closed costs nothing
    slot = dao::Recordset();
}

void Chiudo(dao::Database& db) {
    db.Close();
    db = dao::Database();
}

}  // namespace

void ChiudoDatabaseSensori() {
    const std::array<dao::Recordset*, 12> tutti = {
        &RecordsetSerbatoio, &RecordsetCommutatori, &RecordsetLimitiGiri, &RecordsetLimitiMAP,
        &RecordsetGiri,      &RecordsetP1TGAS,      &RecordsetTemperaturaGas, &RecordsetP1,
        &RecordsetMAP,       &RecordsetECU,         &RecordsetAidedProcedure, &RecordsetC2Default,
    };
    for (dao::Recordset* slot : tutti) Chiudo(*slot);
    Chiudo(DatabaseSensori);
}

void ChiudoDatabaseCentraline() {
    Chiudo(RecordsetECU);
    Chiudo(RecordsetAidedProcedure);
    Chiudo(DatabaseCentraline);
}

}  // namespace cadrix
