#include "base/Database.h"

#include "database/Stato.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdio>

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

int RiparoDatabase(const QString& x, const QString& connessione) {
    const QString mdb = system::ResolvePath(x + QStringLiteral(".MDB"));
    const QString rep = system::ResolvePath(x + QStringLiteral(".REP"));
    const QString connect = connessione.isEmpty() ? dao::LastConnect(mdb) : connessione;
    if (QFileInfo::exists(rep) && !QFile::remove(rep)) return dao::err::CannotOpen;
    QFile::remove(rep + QStringLiteral("-journal"));
    if (int e = dao::RepairDatabase(mdb, rep, connect)) return e;
    // One step replaces the original: there is never only a part-made copy.
    if (std::rename(QFile::encodeName(rep).constData(), QFile::encodeName(mdb).constData()) != 0) {
        QFile::remove(rep);
        return dao::err::DiskError;
    }
    QFile::remove(mdb + QStringLiteral("-journal"));
    return dao::err::Ok;
}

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
