/*
 * Does the program's file and folder work: removing and copying trees, copying or deleting single
 * files, replacing a file by rename, and testing whether a path lies inside a folder. Public
 * functions that take a path pass it through ResolvePath before touching the disk, directly or
 * through canonicalForm. Failures come back as false, and FileErrorNumber turns a failed access
 * into a number by looking at the disk afterwards. CopyKeepingTime is the careful copy: it fills a
 * part file beside the target, stamps it with the source's times and lets ReplaceByRename put it
 * in place.
 */
#include "platform/system/Files.h"

#include "platform/system/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadrix::system {
namespace {

// Set by SimulateTimeNotKept; while it is on, CopyKeepingTime skips both attempts to set the
// times.
bool& tempoNonTenuto() {
    static bool b = false;
    return b;
}

void makeWritable(const QString& path) {
    QFile::Permissions p = QFile::permissions(path);
    // Adds to the existing permissions. The execute bit is there because a folder cannot be
    // entered without it; ClearReadOnly, meant for files that stay, adds the write bit alone.
    QFile::setPermissions(path, p | QFile::WriteOwner | QFile::ReadOwner | QFile::ExeOwner);
}

}  // namespace

bool RemoveEmptyFolder(const QString& folder) {
    const QString f = ResolvePath(folder);
    QFileInfo fi(f);
    // isDir() follows links, so a link to a folder has to be refused separately. A folder with
    // entries is left alone, because rmdir fails on it.
    if (!fi.isDir() || fi.isSymLink()) return false;
    return QDir().rmdir(f);
}

bool RemoveFolderTree(const QString& folder) {
    const QString f = ResolvePath(folder);
    QFileInfo fi(f);
    if (!fi.isDir() || fi.isSymLink()) return false;
    // Read-only entries go too: make every folder writable first.
    QDirIterator it(f, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    makeWritable(f);
    while (it.hasNext()) {
        const QString d = it.next();
        // Changing permissions through a link would reach its target, which may lie outside the
        // tree.
        if (!QFileInfo(d).isSymLink()) makeWritable(d);
    }
    return QDir(f).removeRecursively() && !QFileInfo::exists(f);
}

bool CopyFolderTree(const QString& source, const QString& destination) {
    const QString src = ResolvePath(source);
    const QString dst = ResolvePath(destination);
    QFileInfo si(src);
    if (!si.isDir()) return false;
    const QString srcAbs = QDir(src).absolutePath();
    const QString dstAbs = QDir(dst).absolutePath();
    // The added slash limits the test to real subfolders: from /a/b, a copy to /a/b/c is refused
    // but one to /a/bc is allowed. Without the test the iteration could meet its own copies.
    if (dstAbs == srcAbs || dstAbs.startsWith(srcAbs + '/')) return false;  // into itself
    if (!QDir().mkpath(dst)) return false;
    QDirIterator it(src, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = QDir(src).relativeFilePath(from);
        const QString to = dst + '/' + rel;
        QFileInfo fi(from);
        if (fi.isDir() && !fi.isSymLink()) {
            if (!QDir().mkpath(to)) return false;
            continue;
        }
        // QFile::copy does not overwrite, so an existing file is removed first. Files found only
        // in the destination stay, which makes this a merge, and a failure part way leaves what
        // was copied so far.
        if (QFileInfo::exists(to)) {
            makeWritable(to);
            if (!QFile::remove(to)) return false;
        }
        if (!QFile::copy(from, to)) return false;
    }
    return true;
}

void ClearReadOnly(const QString& file) {
    const QString f = ResolvePath(file);
    if (!QFileInfo(f).isFile()) return;
    QFile::setPermissions(f, QFile::permissions(f) | QFile::WriteOwner);
}

QString PartPath(const QString& target) { return target + QStringLiteral(".PART"); }

bool ReplaceByRename(const QString& part, const QString& target) {
    const QString from = ResolvePath(part);
    const QString to = ResolvePath(target);
    if (!QFileInfo(from).isFile() || QFileInfo(to).isDir()) return false;
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    const int fd = ::open(f.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The contents must be on disk before the name points to them; otherwise a power cut after the
    // rename could leave the target empty or incomplete.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || std::rename(f.constData(), t.constData()) != 0) return false;
    // The rename itself reaches the disk with the folder.
    const QByteArray dir = QFile::encodeName(QFileInfo(to).absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already succeeded, so a folder that cannot be opened for syncing does not
    // turn the result into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// ---- Single files -------------------------------------------------------------

bool CopyOneFile(const QString& source, const QString& target) {
    const QString src = ResolvePath(source);
    const QString dst = ResolvePath(target);
    if (!QFileInfo(src).isFile()) return false;
    if (QFileInfo(dst).absoluteFilePath() == QFileInfo(src).absoluteFilePath()) return false;
    // The old target is gone before the copy begins, so a failed copy leaves none; CopyKeepingTime
    // is the one that keeps it.
    if (QFileInfo::exists(dst)) {
        makeWritable(dst);
        if (!QFile::remove(dst)) return false;
    }
    return QFile::copy(src, dst);
}

bool DeleteOneFile(const QString& file) {
    const QString f = ResolvePath(file);
    const QFileInfo fi(f);
    // The link test admits a dangling link, for which isFile() is false.
    if (!fi.isFile() && !fi.isSymLink()) return false;
    makeWritable(f);
    return QFile::remove(f) && !QFileInfo::exists(f);
}

int FileErrorNumber(const QString& path, bool writing) {
    const QString p = ResolvePath(path);
    const QFileInfo fi(p);
    const QFileInfo dir(fi.absolutePath());
    // The order decides the answer: reading a file whose folder is missing gives 76, not 53.
    // Writing gives 61 only when no byte is available, and whatever is left over gives 75.
    if (!dir.isDir()) return 76;
    if (!writing && !fi.exists()) return 53;
    if (writing) {
        const QStorageInfo s(dir.absoluteFilePath());
        if (s.isValid() && s.bytesAvailable() == 0) return 61;
    }
    return 75;
}

int FileErrorNumber(int systemError, const QString& path, bool writing) {
    // A quota or a file size limit can stop a write while the volume still has free bytes, so
    // these errors are taken from the system's code before the disk is looked at.
    if (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG) return 61;
    return FileErrorNumber(path, writing);
}

namespace {

// The absolute form of a path: components found without regard to case,
// "." and ".." applied, links followed as far as the path exists.
QString canonicalForm(const QString& path) {
    QString p = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(ResolvePath(path)));
    // The longest existing head is made canonical; the rest stays as written.
    QString head = p, tail;
    // Moves missing components from head to tail, last one first. If only /data exists,
    // /data/new/x.txt ends with head /data and tail new/x.txt; if not even the first component
    // exists, head becomes the root.
    while (!head.isEmpty() && !QFileInfo::exists(head)) {
        const int cut = head.lastIndexOf('/');
        if (cut <= 0) {
            tail = head.mid(1) + (tail.isEmpty() ? QString() : '/' + tail);
            head = QStringLiteral("/");
            break;
        }
        tail = head.mid(cut + 1) + (tail.isEmpty() ? QString() : '/' + tail);
        head = head.left(cut);
    }
    QString c = QFileInfo(head).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so the head then stays as it
    // was.
    if (c.isEmpty()) c = head;
    if (!tail.isEmpty()) c = QDir::cleanPath(c + '/' + tail);
    return c;
}

}  // namespace

bool PathInside(const QString& path, const QString& folder) {
    if (path.trimmed().isEmpty() || folder.trimmed().isEmpty()) return false;
    const QString p = canonicalForm(path);
    QString f = canonicalForm(folder);
    // With the slash, /data/ab does not count as inside /data/a. The size test below rules out the
    // folder itself, which PathAtOrInside accepts through its separate comparison.
    if (!f.endsWith('/')) f += '/';
    return p.size() > f.size() && p.startsWith(f, Qt::CaseInsensitive);
}

bool PathAtOrInside(const QString& path, const QString& folder) {
    if (path.trimmed().isEmpty() || folder.trimmed().isEmpty()) return false;
    return canonicalForm(path).compare(canonicalForm(folder), Qt::CaseInsensitive) == 0 ||
           PathInside(path, folder);
}

bool IsPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    // Both kinds of slash are refused, so a name cannot bring in another folder level; a zero
    // character would end the name early in system calls.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) return false;
    return true;
}

QString JoinInside(const QString& folder, const QString& name, const QString& root) {
    if (!IsPlainName(name) || folder.isEmpty()) return {};
    const QString joined = (folder.endsWith('/') ? folder : folder + '/') + name;
    // A plain name may still be a link that leads out of root. PathInside follows links, so such a
    // name gives an empty string, as does a folder outside root.
    return PathInside(joined, root) ? joined : QString();
}

// ---- Copies that keep the old file until the new one is whole ----------------

bool CopyKeepingTime(const QString& source, const QString& target) { return CopyKeepingTime(source, target, nullptr); }

bool CopyKeepingTime(const QString& source, const QString& target, QString* why) {
    return CopyKeepingTime(source, target, why, nullptr);
}

void SimulateTimeNotKept(bool on) { tempoNonTenuto() = on; }

bool CopyKeepingTime(const QString& source, const QString& target, QString* why, bool* timeKept) {
    // Starts as false, so that every failure leaves it so. A true return with timeKept false means
    // that the contents are in place but the modification time did not hold.
    if (timeKept) *timeKept = false;
    QString scarto;
    QString& perche = why ? *why : scarto;
    perche.clear();
    auto fallito = [&perche](const QString& t) {
        perche = t;
        return false;
    };
    auto daErrno = [](int e) { return QString::fromLocal8Bit(std::strerror(e)); };
    const QString src = ResolvePath(source);
    const QString dst = ResolvePath(target);
    const QFileInfo si(src);
    if (dst.isEmpty()) return fallito(daErrno(ENOENT));
    if (!si.isFile()) return fallito(daErrno(si.exists() ? EISDIR : ENOENT));
    if (QFileInfo(dst).isDir()) return fallito(daErrno(EISDIR));
    if (QFileInfo(dst).absoluteFilePath() == si.absoluteFilePath()) return fallito(daErrno(EINVAL));
    const QString part = PartPath(dst);
    // A part file left by an interrupted copy would make the NewOnly open below fail.
    if (QFileInfo::exists(part)) {
        makeWritable(part);
        QFile::remove(part);
    }
    struct stat ss {};
    // Read before the copy, because reading the source can change its access time.
    if (::stat(QFile::encodeName(src).constData(), &ss) != 0) return fallito(daErrno(errno));
    bool ok = true;
    {
        QFile in(src);
        QFile out(part);
        if (!in.open(QIODevice::ReadOnly)) {
            ok = fallito(in.errorString());
        } else if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            ok = fallito(out.errorString());
        } else {
            while (ok && !in.atEnd()) {
                const QByteArray b = in.read(1 << 16);
                if (b.isEmpty() && in.error() != QFileDevice::NoError) ok = fallito(in.errorString());
                else if (out.write(b) != b.size()) ok = fallito(out.errorString());
            }
            // Cleared so that an old error number is not reported as the reason for a failed
            // flush.
            errno = 0;
            if (ok && !out.flush()) ok = fallito(errno ? daErrno(errno) : out.errorString());
            // Closed before the times are set, since a later write would change the modification
            // time again.
            out.close();
        }
    }
    if (ok) {
        QFile f(part);
        f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        // Both times in one call: some drivers (exfat-fuse) drop a
        // modification time set alone and still answer success.
        const timespec tempi[2] = {ss.st_atim, ss.st_mtim};
        if (!tempoNonTenuto() && ::utimensat(AT_FDCWD, QFile::encodeName(part).constData(), tempi, 0) != 0)
            ok = fallito(daErrno(errno));
    }
    if (ok) {
        errno = 0;
        // This is the last step that can fail the copy. Until the rename succeeds the old target
        // is untouched, and ReplaceByRename can refuse without an error number, hence EIO.
        if (!ReplaceByRename(part, dst)) ok = fallito(daErrno(errno ? errno : EIO));
    }
    if (ok) {
        // Read back (FAT keeps times to 2 s); a driver that lost it in the
        // rename (fusefat) takes it again on the file itself.
        const QByteArray d = QFile::encodeName(dst);
        // Compares whole seconds: a source time of 10:00:01 stored as 10:00:00 counts as kept,
        // while the time of the copy itself, minutes later, does not.
        const auto tenuto = [&] {
            struct stat ds {};
            return ::stat(d.constData(), &ds) == 0 &&
                   std::llabs(static_cast<long long>(ds.st_mtim.tv_sec) - static_cast<long long>(ss.st_mtim.tv_sec)) <= 2;
        };
        const timespec tempi[2] = {ss.st_atim, ss.st_mtim};
        bool t = tenuto();
        // The second attempt is made only if the time was lost, and is checked by reading it back,
        // not by the call's answer.
        if (!t && !tempoNonTenuto() && ::utimensat(AT_FDCWD, d.constData(), tempi, 0) == 0) t = tenuto();
        if (timeKept) *timeKept = t;
    }
    if (!ok && QFileInfo::exists(part)) {
        makeWritable(part);
        QFile::remove(part);
    }
    return ok;
}

QStringList RealSubFolders(const QString& folder, bool hidden) {
    const QDir d(ResolvePath(folder));
    QStringList r;
    const QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot | (hidden ? QDir::Hidden : QDir::Filters());
    // Gives bare names, sorted without regard to case. Links to folders pass the filter as
    // folders, so they are dropped one by one.
    for (const QFileInfo& fi : d.entryInfoList(filters, QDir::Name | QDir::IgnoreCase))
        if (!fi.isSymLink()) r << fi.fileName();
    return r;
}

}  // namespace cadrix::system
