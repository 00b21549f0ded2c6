/*
 * Rebuilds a damaged database into a side file, then swaps that file in under the original name.
 * Paths are resolved first and stale leftovers cleared, so the repair starts from nothing. A
 * repair that lost rows moves the damaged file aside before the swap and is reported after it, and
 * a failed swap undoes that move.
 */
#include "base/Database.h"

#include "base/Avvisi.h"

#include "platform/system/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace cadrix {

int RiparoDatabase(const QString& x, const QString& connessione) {
    const QString mdb = system::ResolvePath(x + QStringLiteral(".MDB"));
    const QString rep = system::ResolvePath(x + QStringLiteral(".REP"));
    const QString connect = connessione.isEmpty() ? dao::LastConnect(mdb) : connessione;
    if (QFileInfo::exists(rep) && !QFile::remove(rep)) return dao::err::CannotOpen;
    // A journal left beside the old copy belongs to that copy and must not be paired with the new
    // one.
    QFile::remove(rep + QStringLiteral("-journal"));
    std::vector<dao::RowsLost> perse;
    if (int e = dao::RepairDatabase(mdb, rep, connect, &perse)) return e;
    // A repair that lost rows keeps the damaged file beside the repaired one,
    // for a restore or a closer look.
    const QString guasto = system::ResolvePath(x + QStringLiteral(".BAD"));
    if (!perse.empty()) {
        QFile::remove(guasto);
        if (std::rename(QFile::encodeName(mdb).constData(), QFile::encodeName(guasto).constData()) != 0) {
            QFile::remove(rep);
            return dao::err::DiskError;
        }
    }
    // One step replaces the original: there is never only a part-made copy.
    if (std::rename(QFile::encodeName(rep).constData(), QFile::encodeName(mdb).constData()) != 0) {
        QFile::remove(rep);
        // The damaged file was moved aside only when rows were lost, so only then does it need its
        // own name back.
        if (!perse.empty()) std::rename(QFile::encodeName(guasto).constData(), QFile::encodeName(mdb).constData());
        return dao::err::DiskError;
    }
    // This journal described the replaced file and no longer matches the content now under that
    // name.
    QFile::remove(mdb + QStringLiteral("-journal"));
    if (!perse.empty()) {
        QStringList tabelle;
        for (const dao::RowsLost& p : perse) {
            const QString t = p.table.isEmpty() ? QStringLiteral("?") : p.table;  // tables whose names were lost
            // A negative count before the repair means unknown: 5 rows kept give "T 5/?", while 5
            // kept out of 8 give "T 5/8".
            tabelle << (p.before < 0 ? QStringLiteral("%1 %2/?").arg(t).arg(p.after)
                                     : QStringLiteral("%1 %2/%3").arg(t).arg(p.after).arg(p.before));
        }
        MostroAvviso(Avviso::DatabaseRighePerse, mdb + QStringLiteral(" (") + tabelle.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     guasto);
    }
    return dao::err::Ok;
}

}  // namespace cadrix
