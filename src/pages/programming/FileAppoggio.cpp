/*
 * Writes a whole file under a neighbouring name and renames it over its target once it is
 * complete.
 */
#include "pages/programming/FileAppoggio.h"

#include "platform/system/Files.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace cadrix {

QString FileParziale(const QString& bersaglio) { return bersaglio + QStringLiteral(".PART"); }

bool SostituiscoFile(const QString& parziale, const QString& bersaglio) {
    return system::ReplaceByRename(parziale, bersaglio);
}

bool ScrivoFileSostituendo(const QString& bersaglio, const QByteArray& contenuto) {
    // Checked here because the rename itself would replace a read-only target.
    if (FileSolaLettura(bersaglio)) return false;
    const QString parziale = FileParziale(bersaglio);
    QFile f(system::ResolvePath(parziale));
    // A short write counts as a failure, so a truncated file is not put in place.
    bool fatto = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenuto) == contenuto.size();
    // Flushing brings out errors still hidden in the buffer before the rename.
    if (f.isOpen()) fatto = f.flush() && fatto;
    f.close();
    if (fatto) fatto = SostituiscoFile(parziale, bersaglio);
    if (!fatto) QFile::remove(system::ResolvePath(parziale));
    return fatto;
}

bool FileSolaLettura(const QString& percorso) {
    const QFileInfo fi(system::ResolvePath(percorso));
    return fi.isFile() && !(fi.permissions() & QFileDevice::WriteOwner);
}

}  // namespace cadrix
