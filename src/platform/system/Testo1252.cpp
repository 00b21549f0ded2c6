#include "platform/system/Testo1252.h"

#include "platform/system/Files.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace cadrix::system {
namespace {

constexpr char16_t kAnsi80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int byteOf(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kAnsi80[i] == u) return 0x80 + i;
    return -1;
}

}  // namespace

QString FromWindows1252(QByteArrayView b) {
    QString s(b.size(), Qt::Uninitialized);
    QChar* d = s.data();
    for (qsizetype i = 0; i < b.size(); ++i) {
        const uint8_t c = uint8_t(b[i]);
        d[i] = QChar(c >= 0x80 && c < 0xA0 ? kAnsi80[c - 0x80] : char16_t(c));
    }
    return s;
}

std::optional<QByteArray> ToWindows1252Exact(const QString& s) {
    QByteArray out;
    out.reserve(s.size());
    for (QChar ch : s) {
        const int c = byteOf(ch.unicode());
        if (c < 0) return std::nullopt;
        out.append(char(c));
    }
    return out;
}

QByteArray ToWindows1252(const QString& s) {
    QByteArray out;
    out.reserve(s.size());
    for (QChar ch : s) {
        const int c = byteOf(ch.unicode());
        out.append(c < 0 ? '?' : char(c));
    }
    return out;
}

namespace {

int appendiDaFallire = 0;  // 0: off; else appends left before the failing one, plus one
int erroreSimulato = 0;

// True when the simulated disk refuses this append.
bool appendRifiutato() {
    if (appendiDaFallire <= 0) return false;
    if (appendiDaFallire == 1) return true;
    --appendiDaFallire;
    return false;
}

}  // namespace

void SimulateAppendFailures(int fromWrite, int error) {
    appendiDaFallire = fromWrite > 0 ? fromWrite : 0;
    erroreSimulato = error;
}

bool WriteLinesWindows1252(const QString& path, const QStringList& lines, bool append) {
    return WriteLinesWindows1252(path, lines, append, nullptr);
}

bool WriteLinesWindows1252(const QString& path, const QStringList& lines, bool append, int* error) {
    int scarto = 0;
    int& e = error ? *error : scarto;
    e = 0;
    // errno of the last call that failed; EIO when the system left none.
    auto fallito = [&e] {
        e = errno != 0 ? errno : EIO;
        return false;
    };
    QByteArray data;
    for (const QString& l : lines) {
        data += ToWindows1252(l);
        data += "\r\n";
    }
    if (!append) {
        const QString part = PartPath(path);
        QFile f(part);
        errno = 0;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fallito();
        const bool ok = f.write(data) == data.size() && f.flush();
        if (!ok) fallito();
        f.close();
        errno = 0;
        if (!ok || !ReplaceByRename(part, path)) {
            if (ok) fallito();
            QFile::remove(part);
            return false;
        }
        return true;
    }
    QFile f(path);
    const bool existed = f.exists();
    errno = 0;
    if (!f.open(QIODevice::ReadWrite)) return fallito();
    const qint64 before = f.size();
    bool ok = f.seek(before);
    if (ok && appendRifiutato()) {
        // Half of it reaches the file before the disk refuses the rest.
        f.write(data.left(data.size() / 2));
        f.flush();
        errno = erroreSimulato;
        ok = false;
    } else if (ok) {
        errno = 0;
        ok = f.write(data) == data.size() && f.flush();
    }
    if (!ok) fallito();
    if (!ok) f.resize(before);  // cut back to what the file held: no torn line
    f.close();
    if (!ok && !existed && before == 0) QFile::remove(path);
    return ok;
}

}  // namespace cadrix::system
