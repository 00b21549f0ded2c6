#include "platform/profile/Profile.h"

#include "platform/system/Paths.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

namespace cadrix::profile {
namespace {

QStringList readLines(const QString& path, bool* exists) {
    QFile f(path);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists) return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        text = ansi.isValid() ? ansi(bytes) : QString::fromLatin1(bytes);
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines = text.split('\n');
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Section name of a header line, or nullopt.
std::optional<QString> sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith('[')) return std::nullopt;
    const int end = t.indexOf(']');
    if (end < 0) return std::nullopt;
    return t.mid(1, end - 1).trimmed();
}

// Key name of a key line, or nullopt (comments, blank lines, lines without "=").
std::optional<QString> keyOf(const QString& line, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';')) return std::nullopt;
    const int eq = t.indexOf('=');
    if (eq < 0) return std::nullopt;
    if (value) *value = t.mid(eq + 1).trimmed();
    return t.left(eq).trimmed();
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString unquote(const QString& v) {
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        return v.mid(1, v.size() - 2);
    return v;
}

std::optional<QString> lookup(const QStringList& lines, const QString& section, const QString& key) {
    bool in = false;
    bool seen = false;
    for (const QString& l : lines) {
        if (auto s = sectionOf(l)) {
            if (in) return std::nullopt;  // first occurrence of the section only
            in = same(*s, section) && !seen;
            seen = seen || in;
            continue;
        }
        if (!in) continue;
        QString v;
        if (auto k = keyOf(l, &v); k && same(*k, key)) return unquote(v);
    }
    return std::nullopt;
}

}  // namespace

int32_t GetString(const QString& section, const QString& key, const QString& defaultValue,
                  QString& buffer, int32_t size, const QString& file) {
    bool exists = false;
    const QStringList lines = readLines(system::ResolvePath(file), &exists);
    QString value = defaultValue;
    if (exists)
        if (auto v = lookup(lines, section, key)) value = *v;
    const int32_t room = size > 0 ? size - 1 : 0;
    const QString part = value.left(room);
    buffer = part;
    if (size > 0) buffer += QString(size - part.size(), QChar(0));
    return static_cast<int32_t>(part.size());
}

QString Read(const QString& section, const QString& key, const QString& defaultValue,
             const QString& file) {
    bool exists = false;
    const QStringList lines = readLines(system::ResolvePath(file), &exists);
    if (exists)
        if (auto v = lookup(lines, section, key)) return *v;
    return defaultValue;
}

QStringList Keys(const QString& section, const QString& file) {
    bool exists = false;
    const QStringList lines = readLines(system::ResolvePath(file), &exists);
    QStringList out;
    bool in = false;
    bool seen = false;
    for (const QString& l : lines) {
        if (auto s = sectionOf(l)) {
            if (in) break;
            in = same(*s, section) && !seen;
            seen = seen || in;
            continue;
        }
        if (in)
            if (auto k = keyOf(l, nullptr)) out << *k;
    }
    return out;
}

bool WriteString(const QString& section, const QString& key, const QString& value,
                 const QString& file) {
    const QString path = system::ResolvePath(file);
    bool exists = false;
    QStringList lines = readLines(path, &exists);
    const QString entry = key + '=' + value;

    int sectionStart = -1;  // index of the header line
    int sectionEnd = -1;    // one past the last line of the section
    for (int i = 0; i < lines.size(); ++i) {
        if (auto s = sectionOf(lines[i])) {
            if (sectionStart >= 0) {
                sectionEnd = i;
                break;
            }
            if (same(*s, section)) sectionStart = i;
        }
    }
    if (sectionStart >= 0 && sectionEnd < 0) sectionEnd = static_cast<int>(lines.size());

    if (sectionStart < 0) {
        lines << ('[' + section + ']') << entry;
    } else {
        int found = -1;
        int lastKey = sectionStart;
        for (int i = sectionStart + 1; i < sectionEnd; ++i) {
            if (auto k = keyOf(lines[i], nullptr)) {
                lastKey = i;
                if (same(*k, key)) {
                    found = i;
                    break;
                }
            } else if (!lines[i].trimmed().isEmpty()) {
                lastKey = i;  // keep comments inside the section above the new key
            }
        }
        if (found >= 0) lines[found] = entry;
        else lines.insert(lastKey + 1, entry);
    }

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace cadrix::profile
