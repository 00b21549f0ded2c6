#include "programming/FileAppoggio.h"

#include "platform/system/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace cadrix {

QString FileParziale(const QString& bersaglio) { return bersaglio + QStringLiteral(".PART"); }

bool SostituiscoFile(const QString& parziale, const QString& bersaglio) {
    const QString da = system::ResolvePath(parziale);
    const QString a = system::ResolvePath(bersaglio);
    if (!QFileInfo(da).isFile() || QFileInfo(a).isDir()) return false;
    const QByteArray f = QFile::encodeName(da);
    const int fd = ::open(f.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool scritto = ::fsync(fd) == 0;
    ::close(fd);
    return scritto && std::rename(f.constData(), QFile::encodeName(a).constData()) == 0;
}

bool ScrivoFileSostituendo(const QString& bersaglio, const QByteArray& contenuto) {
    if (FileSolaLettura(bersaglio)) return false;
    const QString parziale = FileParziale(bersaglio);
    QFile f(system::ResolvePath(parziale));
    bool fatto = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenuto) == contenuto.size();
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
