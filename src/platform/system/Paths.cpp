#include "platform/system/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

namespace cadrix::system {
namespace {

QStringList entriesOf(const QString& dir) {
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    return d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
}

QString join(const QString& base, const QString& name) {
    if (base.isEmpty()) return name;
    if (base.endsWith('/')) return base + name;
    return base + '/' + name;
}

}  // namespace

QString ResolvePath(const QString& path) {
    QString p = path;
    p.replace('\\', '/');
    if (p.isEmpty()) return p;
    // The path as written is there: nothing to look up.
    if (!p.contains(QLatin1String("//")) && QFileInfo::exists(p)) return p;
    const bool absolute = p.startsWith('/');
    const bool trailing = p.endsWith('/') && p.size() > 1;
    const QStringList parts = p.split('/', Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QString();
    bool found = true;
    for (const QString& part : parts) {
        if (!found || part == "." || part == "..") {
            cur = join(cur, part);
            continue;
        }
        const QString exact = join(cur, part);
        if (QFileInfo::exists(exact)) {
            cur = exact;
            continue;
        }
        QString match;
        for (const QString& e : entriesOf(cur)) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        }
        if (match.isEmpty()) {
            found = false;
            cur = exact;
        } else {
            cur = join(cur, match);
        }
    }
    if (trailing && !cur.endsWith('/')) cur += '/';
    return cur;
}

QStringList ListFolder(const QString& folder, const QString& pattern, bool withFolders) {
    const QString dir = ResolvePath(folder);
    QString rx = QStringLiteral("^");
    for (QChar c : pattern) {
        if (c == '*') rx += QStringLiteral(".*");
        else if (c == '?') rx += '.';
        else rx += QRegularExpression::escape(QString(c));
    }
    rx += '$';
    const QRegularExpression re(rx, QRegularExpression::CaseInsensitiveOption |
                                        QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    for (const QString& e : entriesOf(dir)) {
        if (!re.match(e).hasMatch()) continue;
        if (!withFolders && QFileInfo(join(dir, e)).isDir()) continue;
        out << e;
    }
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QStringList DriveRoots() {
    QStringList media;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        const QString r = v.rootPath();
        if (r.startsWith(QLatin1String("/media/")) || r.startsWith(QLatin1String("/mnt/")) ||
            r.startsWith(QLatin1String("/run/media/")))
            if (!media.contains(r)) media << r;
    }
    std::sort(media.begin(), media.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return QStringList{QStringLiteral("/")} + media;
}

QString DriveOf(const QString& path) {
    QString p = path;
    p.replace('\\', '/');
    QString best = QStringLiteral("/");
    for (const QString& r : DriveRoots()) {
        if (r == QLatin1String("/")) continue;
        if ((p == r || p.startsWith(r + '/')) && r.size() > best.size()) best = r;
    }
    return best;
}

}  // namespace cadrix::system
