#include "base/Database.h"

#include "platform/system/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace cadrix {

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

}  // namespace cadrix
