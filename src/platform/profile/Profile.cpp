#include "platform/profile/Profile.h"

#include "platform/system/Paths.h"
#include "platform/system/Testo1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <ctime>

#include <memory>
#include <optional>
#include <vector>

namespace cadrix::profile {
namespace {

// ---- Windows-1252 ----

QString fromAnsi(QByteArrayView b) { return system::FromWindows1252(b); }
std::optional<QByteArray> toAnsi(const QString& s) { return system::ToWindows1252Exact(s); }

bool asciiOnly(QByteArrayView b) {
    for (char c : b)
        if (uint8_t(c) >= 0x80) return false;
    return true;
}

std::optional<QString> fromUtf8(QByteArrayView b) {
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = d(b);
    if (d.hasError()) return std::nullopt;
    return s;
}

// ---- the parsed file ----

enum class Encoding { Utf8, Ansi, Utf16 };

struct Line {
    QByteArray bytes;  // without its line end
    QByteArray end;    // "\r\n", "\n" or "" (last line without one)
    QString text;      // decoded; a UTF-8 line when valid, else Windows-1252
};

struct Parsed {
    bool exists = false;
    bool unreadable = false;  // read as empty and never written

    std::vector<Line> lines;
    // What new and changed lines are written in. A UTF-16 file's lines are
    // held in UTF-8 and the whole file goes back in UTF-16 LE with its mark.
    Encoding encoding = Encoding::Utf8;
    QByteArray eol = "\r\n";             // the line end of new lines
    // First occurrence of each section (case folded): its header line, and
    // its keys' first lines.
    struct Section {
        int header = -1;
        int end = -1;  // one past its last line
        QHash<QString, int> keys;
        QStringList order;  // key names in file order
    };
    QHash<QString, Section> sections;
};

QString fold(const QString& s) { return s.toCaseFolded(); }

// Section name of a header line, or nullopt.
std::optional<QString> sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith('[')) return std::nullopt;
    const qsizetype end = t.indexOf(']');
    if (end < 0) return std::nullopt;
    return t.mid(1, end - 1).trimmed();
}

// Key name of a key line, or nullopt (comments, blank lines, lines without "=").
std::optional<QString> keyOf(const QString& line, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';')) return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq < 0) return std::nullopt;
    if (value) *value = t.mid(eq + 1).trimmed();
    return t.left(eq).trimmed();
}

QString unquote(const QString& v) {
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        return v.mid(1, v.size() - 2);
    return v;
}

QString decodeLine(QByteArrayView b) {
    if (asciiOnly(b)) return QString::fromLatin1(b);
    if (auto s = fromUtf8(b)) return *s;
    return fromAnsi(b);
}

void index(Parsed& p) {
    Parsed::Section* current = nullptr;
    QString currentName;
    for (int i = 0; i < int(p.lines.size()); ++i) {
        const QString& l = p.lines[size_t(i)].text;
        if (auto s = sectionOf(l)) {
            if (current) current->end = i;
            current = nullptr;
            const QString f = fold(*s);
            if (!p.sections.contains(f)) {
                current = &p.sections[f];
                current->header = i;
            }
            continue;
        }
        if (!current) continue;
        if (auto k = keyOf(l, nullptr)) {
            const QString f = fold(*k);
            if (!current->keys.contains(f)) current->keys.insert(f, i);
            current->order << *k;
        }
    }
    if (current) current->end = int(p.lines.size());
}

std::shared_ptr<Parsed> parseLines(const QByteArray& bytes);

constexpr char kMarcaUtf16[] = "\xFF\xFE";

// The text of a UTF-16 LE file after its mark, when it is whole and valid.
std::optional<QString> fromUtf16(QByteArrayView b) {
    if (b.size() % 2 != 0) return std::nullopt;
    QStringDecoder d(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    QString s = d(b);
    if (d.hasError()) return std::nullopt;
    // Lone surrogates would not survive the way through UTF-8.
    if (QString::fromUtf8(s.toUtf8()) != s) return std::nullopt;
    return s;
}

std::shared_ptr<Parsed> unreadable() {
    auto p = std::make_shared<Parsed>();
    p->exists = true;
    p->unreadable = true;
    return p;
}

// A UTF-16 LE file with its mark is read as its UTF-8 twin. Other UTF-16 or
// UTF-32 files, a damaged UTF-16 file, and any file holding a NUL byte are
// not read at all.
std::shared_ptr<Parsed> parse(const QByteArray& bytes) {
    const QByteArrayView b(bytes);
    if (b.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) || b.startsWith("\xFE\xFF") ||
        b.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return unreadable();
    if (b.startsWith(QByteArrayView(kMarcaUtf16, 2))) {
        const std::optional<QString> t = fromUtf16(b.sliced(2));
        if (!t || t->contains(QChar(0))) return unreadable();
        auto p = parseLines(t->toUtf8());
        p->encoding = Encoding::Utf16;
        return p;
    }
    if (b.contains('\0')) return unreadable();
    return parseLines(bytes);
}

std::shared_ptr<Parsed> parseLines(const QByteArray& bytes) {
    auto p = std::make_shared<Parsed>();
    p->exists = true;
    qsizetype start = 0;
    int crlf = 0, lf = 0;
    bool utf8Text = false, ansiText = false;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.bytes = bytes.mid(start);
            start = bytes.size();
        } else {
            qsizetype stop = nl;
            if (stop > start && bytes[stop - 1] == '\r') {
                --stop;
                ++crlf;
                line.end = "\r\n";
            } else {
                ++lf;
                line.end = "\n";
            }
            line.bytes = bytes.mid(start, stop - start);
            start = nl + 1;
        }
        QByteArrayView body(line.bytes);
        if (p->lines.empty() && body.startsWith("\xEF\xBB\xBF")) body = body.sliced(3);
        if (!asciiOnly(body)) {
            if (auto s = fromUtf8(body)) {
                line.text = *s;
                utf8Text = true;
            } else {
                line.text = fromAnsi(body);
                ansiText = true;
            }
        } else {
            line.text = QString::fromLatin1(body);
        }
        p->lines.push_back(std::move(line));
    }
    // A file whose only non-ASCII text is Windows-1252 is written in it;
    // every other file in UTF-8.
    p->encoding = ansiText && !utf8Text ? Encoding::Ansi : Encoding::Utf8;
    p->eol = (lf > crlf) ? QByteArray("\n") : QByteArray("\r\n");
    index(*p);
    return p;
}

// ---- the cache of parsed files ----

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const Stamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

std::optional<Stamp> stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

struct Cached {
    Stamp stamp;
    QByteArray bytes;
    bool racy = false;  // changed so shortly before it was read that its times prove nothing
    std::shared_ptr<const Parsed> parsed;
};

QHash<QString, Cached>& cache() {
    static QHash<QString, Cached> c;
    return c;
}

constexpr qsizetype kCacheFiles = 64;
constexpr time_t kTimeGrain = 2;  // s; coarser than any file system's time stamps

std::shared_ptr<const Parsed> missing() {
    static const auto m = std::make_shared<const Parsed>();
    return m;
}

bool recent(const Stamp& s) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return s.mtime.tv_sec + kTimeGrain >= now.tv_sec || s.ctime.tv_sec + kTimeGrain >= now.tv_sec;
}

std::optional<QByteArray> readAll(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    QByteArray b;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) b.reserve(qsizetype(st.st_size) + 1);
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            b.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(fd);
    return b;
}

// The file as it is now: from the cache while its stamp is unchanged (and,
// for a file changed just before it was read, while its bytes are).
std::shared_ptr<const Parsed> load(const QString& path) {
    auto& c = cache();
    const std::optional<Stamp> before = stampOf(path);
    if (!before) {
        c.remove(path);
        const auto bytes = readAll(path);  // not a regular file: it may still open
        return bytes ? parse(*bytes) : missing();
    }
    auto it = c.find(path);
    if (it != c.end() && it->stamp == *before && !it->racy) return it->parsed;
    const std::optional<QByteArray> bytes = readAll(path);
    if (!bytes) {
        c.remove(path);
        return missing();
    }
    if (it != c.end() && it->stamp == *before && it->bytes == *bytes) {
        it->racy = recent(*before);
        return it->parsed;
    }
    std::shared_ptr<const Parsed> p = parse(*bytes);
    const auto after = stampOf(path);
    if (after && *after == *before && after->size == bytes->size()) {
        if (c.size() >= kCacheFiles) c.clear();
        c.insert(path, {*before, *bytes, recent(*before), p});
    } else {
        c.remove(path);  // changed while it was read
    }
    return p;
}

std::optional<QString> lookup(const Parsed& p, const QString& section, const QString& key) {
    const auto s = p.sections.constFind(fold(section));
    if (s == p.sections.constEnd()) return std::nullopt;
    const auto k = s->keys.constFind(fold(key));
    if (k == s->keys.constEnd()) return std::nullopt;
    QString v;
    keyOf(p.lines[size_t(*k)].text, &v);
    return unquote(v);
}

bool hasAny(const QString& s, std::initializer_list<char> chars) {
    for (char c : chars)
        if (s.contains(QLatin1Char(c))) return true;
    return false;
}

// Names and values that would not read back as one key of one section.
bool acceptable(const QString& section, const QString& key, const QString& value) {
    if (hasAny(section, {'\r', '\n', '\0', ']'}) || section.trimmed().isEmpty() || section != section.trimmed())
        return false;
    if (hasAny(key, {'\r', '\n', '\0', '='}) || key.trimmed().isEmpty() || key != key.trimmed()) return false;
    if (key.startsWith(';') || key.startsWith('[')) return false;
    return !hasAny(value, {'\r', '\n', '\0'});
}

// A line in the file's encoding, when that encoding holds it and it reads back.
std::optional<QByteArray> encode(const QString& text, Encoding e) {
    std::optional<QByteArray> b;
    if (e == Encoding::Ansi) b = toAnsi(text);
    else b = text.toUtf8();  // UTF-16 files too: their lines are held in UTF-8
    if (!b || decodeLine(*b) != text) return std::nullopt;
    return b;
}

}  // namespace

int32_t GetString(const QString& section, const QString& key, const QString& defaultValue,
                  QString& buffer, int32_t size, const QString& file) {
    const QString value = Read(section, key, defaultValue, file);
    const int32_t room = size > 0 ? size - 1 : 0;
    const QString part = value.left(room);
    buffer = part;
    if (size > 0) buffer += QString(size - part.size(), QChar(0));
    return static_cast<int32_t>(part.size());
}

QString Read(const QString& section, const QString& key, const QString& defaultValue,
             const QString& file) {
    const auto p = load(system::ResolvePath(file));
    if (auto v = lookup(*p, section, key)) return *v;
    return defaultValue;
}

QStringList Keys(const QString& section, const QString& file) {
    const auto p = load(system::ResolvePath(file));
    const auto s = p->sections.constFind(fold(section));
    return s == p->sections.constEnd() ? QStringList() : s->order;
}

WriteResult Write(const QString& section, const QString& key, const QString& value, const QString& file) {
    if (!acceptable(section, key, value)) return WriteResult::Refused;
    const QString path = system::ResolvePath(file);
    const std::shared_ptr<const Parsed> p = load(path);
    if (p->unreadable) return WriteResult::Failed;  // what cannot be read is not written over
    std::vector<Line> lines = p->lines;
    const QByteArray eol = p->eol;

    auto newLine = [&](const QString& text) -> std::optional<Line> {
        auto b = encode(text, p->encoding);
        if (!b) return std::nullopt;
        return Line{*b, eol, text};
    };
    // A line that is followed by another needs its line end.
    auto endLast = [&](size_t before) {
        if (before == 0 || !lines[before - 1].end.isEmpty()) return;
        // A lone "\n" after a last CR would take the CR into the line end.
        Line& l = lines[before - 1];
        l.end = l.bytes.endsWith('\r') ? QByteArray("\r\n") : eol;
    };

    const std::optional<Line> entry = newLine(key + '=' + value);
    if (!entry) return WriteResult::Refused;
    const auto s = p->sections.constFind(fold(section));
    if (s == p->sections.constEnd()) {
        const std::optional<Line> header = newLine('[' + section + ']');
        if (!header) return WriteResult::Refused;
        endLast(lines.size());
        lines.push_back(*header);
        lines.push_back(*entry);
    } else if (const auto k = s->keys.constFind(fold(key)); k != s->keys.constEnd()) {
        Line& old = lines[size_t(*k)];
        const QByteArray end = old.end;
        old = *entry;
        old.end = end;  // the line keeps its own line end
    } else {
        // After the last non-blank line of the section (comments stay above the new key).
        int last = s->header;
        for (int i = s->header + 1; i < s->end; ++i)
            if (!lines[size_t(i)].text.trimmed().isEmpty()) last = i;
        endLast(size_t(last) + 1);
        lines.insert(lines.begin() + last + 1, *entry);
    }

    QByteArray bytes;
    for (const Line& l : lines) bytes += l.bytes + l.end;
    if (p->exists && lines.size() == p->lines.size()) {
        // Nothing to do when the key already holds exactly these bytes.
        QByteArray was;
        for (const Line& l : p->lines) was += l.bytes + l.end;
        if (was == bytes) return WriteResult::Written;
    }

    if (p->encoding == Encoding::Utf16) {
        QStringEncoder e(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
        bytes = QByteArray(kMarcaUtf16, 2) + QByteArray(e(QString::fromUtf8(bytes)));
    }
    QSaveFile out(path);
    out.setDirectWriteFallback(true);  // a writable file in a folder that is not
    if (!out.open(QIODevice::WriteOnly)) return WriteResult::Failed;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return WriteResult::Failed;
    }
    cache().remove(path);
    if (!out.commit()) return WriteResult::Failed;
    return WriteResult::Written;
}

bool WriteString(const QString& section, const QString& key, const QString& value,
                 const QString& file) {
    return Write(section, key, value, file) == WriteResult::Written;
}

void ForgetCachedFiles() { cache().clear(); }

void RemoveUnfinishedWrites(const QString& folder) {
    // QSaveFile writes beside the file, under its name and six random letters or digits.
    static const QRegularExpression temporary(QStringLiteral("^.+\\.ini\\.[A-Za-z0-9]{6}$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.isSymLink() || !temporary.match(f.fileName()).hasMatch()) continue;
        QFile::remove(f.filePath());
    }
}

}  // namespace cadrix::profile
