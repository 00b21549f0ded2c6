#include "platform/dao/Engine.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <set>

namespace cadrix::dao {

namespace {

// Closes a connection when it leaves scope.
struct Conn {
    sqlite3* db = nullptr;
    ~Conn() { close(); }
    void close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
};

void RemoveFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

QString Text(sqlite3_stmt* st, int col) {
    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st, col));
    return p ? QString::fromUtf16(p, sqlite3_column_bytes16(st, col) / 2) : QString();
}

struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
    qint64 rowid = 0;
    qint64 root = 0;
    bool afterDamage = false;  // read past a damaged page: not in the schema the engine loaded
};

// Whether a scan of the table after rowid r gets past the damage.
bool ReadsAfter(sqlite3* db, const QString& table, qint64 r) {
    Statement s;
    if (Prepare(db, QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT 1").arg(Quote(table)), s))
        return false;
    if (Bind(db, s.st, {r})) return false;
    const int rc = sqlite3_step(s.st);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The smallest r > last (by doubling steps, then halving) after which the
// table's rows read again; false when none is found.
bool NextReadable(sqlite3* db, const QString& table, qint64 last, qint64& next) {
    const qint64 max = std::numeric_limits<qint64>::max();
    qint64 bad = last;
    qint64 step = 1;
    qint64 good = 0;
    bool found = false;
    while (true) {
        const qint64 probe = (bad > max - step) ? max : bad + step;  // no overflow from the lowest rowid
        if (ReadsAfter(db, table, probe)) {
            good = probe;
            found = true;
            break;
        }
        if (probe == max) break;
        bad = probe;
        if (step < max / 2) step *= 2;
    }
    if (!found) return false;
    // The gap may exceed the signed range (from the lowest rowid up).
    auto gap = [](qint64 lo, qint64 hi) { return quint64(hi) - quint64(lo); };
    while (gap(bad, good) > 1) {
        const qint64 mid = qint64(quint64(bad) + gap(bad, good) / 2);
        if (ReadsAfter(db, table, mid)) good = mid;
        else bad = mid;
    }
    next = good;
    return true;
}

// The definitions that still read; whole is false when some did not. `all`
// also takes the engine's own rows (automatic indexes, sequences).
int ReadSchema(sqlite3* db, std::vector<SchemaEntry>& out, bool& whole, std::vector<SchemaEntry>* all = nullptr) {
    whole = true;
    const QString master = QStringLiteral("sqlite_master");
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        Statement s;
        if (int e = Prepare(db, QStringLiteral("SELECT rowid, type, name, tbl_name, sql, rootpage FROM sqlite_master "
                                               "WHERE rowid > ? ORDER BY rowid"), s))
            return e;
        if (int e = Bind(db, s.st, {last})) return e;
        int rc;
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
            last = sqlite3_column_int64(s.st, 0);
            SchemaEntry e{Text(s.st, 1), Text(s.st, 2), Text(s.st, 3), Text(s.st, 4), last, sqlite3_column_int64(s.st, 5), !whole};
            if (all) all->push_back(e);
            if (e.sql.isEmpty() || e.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) continue;
            out.push_back(e);
        }
        if (rc == SQLITE_DONE) break;
        const int e = FromSqlite(sqlite3_reset(s.st), db);
        if (e != err::Damaged) return e;
        // A damaged page: the definitions after it, where they read again.
        whole = false;
        qint64 next = 0;
        if (!NextReadable(db, master, last, next)) break;
        last = next;
    }
    if (out.empty() && !whole) return Fail(err::Damaged, QStringLiteral("no table definition reads"));
    return err::Ok;
}

// Copies the rows of one table that can still be read, keeping their rowids.
class TableSalvage {
public:
    TableSalvage(sqlite3* src, sqlite3* dst, const SchemaEntry& t, const std::vector<QString>& indexes)
        : src_(src), dst_(dst), table_(t.name), indexes_(indexes) {}

    int run() {
        if (prepareInsert()) {
            // Its definition or its first page does not read: none of its rows.
            unreadable_ = true;
            return err::Ok;
        }
        qint64 last = std::numeric_limits<qint64>::min();
        bool started = false;
        for (;;) {
            const int r = scanFrom(started, last);
            if (r < 0) return err::DiskError;  // the copy itself failed
            if (r == 0) break;              // reached the end
            scanFailed_ = true;
            // A damaged page: find the next rowid that reads again.
            qint64 next = 0;
            if (!started || !NextReadable(src_, table_, last, next)) break;
            last = next;
        }
        // Rows that the scan skipped but an index still knows.
        const std::vector<qint64> known = indexedRowids();
        shown_ = std::max<qint64>(shown_, qint64(known.size()));
        {
            Statement s;
            if (!Prepare(src_, QStringLiteral("SELECT count(*) FROM %1").arg(Quote(table_)), s) && sqlite3_step(s.st) == SQLITE_ROW) {
                shown_ = std::max<qint64>(shown_, sqlite3_column_int64(s.st, 0));
                counted_ = true;
            }
        }
        for (qint64 id : known) {
            if (copied_.count(id)) continue;
            Statement s;
            if (Prepare(src_, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(Quote(table_)), s)) continue;
            if (Bind(src_, s.st, {id})) continue;
            if (sqlite3_step(s.st) == SQLITE_ROW && insert(s.st) != err::Ok) return err::DiskError;
        }
        return err::Ok;
    }

    // Fewer rows than the damaged file showed, or rows hidden by damage that
    // no whole index or count tells.
    bool lost() const { return unreadable_ || qint64(copied_.size()) < shown_ || (scanFailed_ && !counted_ && !indexWhole_); }
    qint64 shown() const { return unreadable_ || (scanFailed_ && !counted_ && !indexWhole_) ? -1 : shown_; }
    qint64 copied() const { return qint64(copied_.size()); }

private:
    int prepareInsert() {
        Statement s;
        if (int e = Prepare(src_, QStringLiteral("SELECT rowid, * FROM %1 LIMIT 0").arg(Quote(table_)), s)) return e;
        columns_ = sqlite3_column_count(s.st);
        QStringList marks;
        for (int i = 0; i < columns_; ++i) marks << QStringLiteral("?");
        QStringList names{QStringLiteral("rowid")};
        for (int i = 1; i < columns_; ++i) names << Quote(QString::fromUtf8(sqlite3_column_name(s.st, i)));
        return Prepare(dst_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(Quote(table_), names.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
                       insert_);
    }

    int insert(sqlite3_stmt* row) {
        for (int i = 0; i < columns_; ++i) sqlite3_bind_value(insert_.st, i + 1, sqlite3_column_value(row, i));
        const int rc = sqlite3_step(insert_.st);
        sqlite3_reset(insert_.st);
        sqlite3_clear_bindings(insert_.st);
        if (rc != SQLITE_DONE) return FromSqlite(rc, dst_);
        copied_.insert(sqlite3_column_int64(row, 0));
        return err::Ok;
    }

    // Copies rows after last; 0 at the end, 1 on a read error, -1 when a copy fails.
    int scanFrom(bool& started, qint64& last) {
        Statement s;
        const QString sql = started ? QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ? ORDER BY rowid")
                                    : QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid");
        if (Prepare(src_, sql.arg(Quote(table_)), s)) return 1;
        if (started && Bind(src_, s.st, {last})) return 1;
        started = true;
        int rc;
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
            if (insert(s.st) != err::Ok) return -1;
            last = sqlite3_column_int64(s.st, 0);
        }
        return rc == SQLITE_DONE ? 0 : 1;
    }

    std::vector<qint64> indexedRowids() {
        std::set<qint64> ids;
        for (const QString& ix : indexes_) {
            Statement s;
            if (Prepare(src_, QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2").arg(Quote(table_), Quote(ix)), s)) continue;
            int rc;
            while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) ids.insert(sqlite3_column_int64(s.st, 0));
            if (rc == SQLITE_DONE) indexWhole_ = true;
        }
        return {ids.begin(), ids.end()};
    }

    sqlite3* src_;
    sqlite3* dst_;
    QString table_;
    std::vector<QString> indexes_;
    Statement insert_;
    int columns_ = 0;
    std::set<qint64> copied_;
    qint64 shown_ = 0;
    bool scanFailed_ = false;
    bool counted_ = false;
    bool indexWhole_ = false;
    bool unreadable_ = false;
};

// A database copied into a new file: the source, locked and open, and the
// destination's path with the key it gets (the source's, where it had one).
struct CopyEnds {
    QString src;
    QString dst;
    QString key;
    std::shared_ptr<FileLock> lock;
    Conn in;
};

// The source must exist and the destination must not; the source is locked for
// the copy and opened (with `check`, checked first).
int OpenCopy(const QString& source, const QString& destination, const QString& connect, bool check, CopyEnds& ends,
             bool salvage = false) {
    const QString src = ends.src = FilePath(source);
    ends.dst = FilePath(destination);
    if (QFileInfo::exists(ends.dst))
        return Fail(err::DatabaseExists, QStringLiteral("database already exists: ") + ends.dst);
    if (!QFileInfo::exists(src)) return Fail(err::FileNotFound, QStringLiteral("could not find file ") + src);
    if (int e = AcquireLock(src, true, ends.lock)) return e;
    bool encrypted = false;
    if (int e = Connect(src, PasswordOf(connect), false, false, check, ends.in.db, &encrypted, salvage)) return e;
    ends.key = encrypted ? PasswordOf(connect) : QString();
    return err::Ok;
}

// Creates the destination with the copy's key; one that fails is removed.
int CreateCopy(const CopyEnds& ends, Conn& out) {
    if (int e = Connect(ends.dst, ends.key, true, false, false, out.db)) {
        RemoveFile(ends.dst);
        return e;
    }
    return err::Ok;
}

// PBKDF2 with HMAC-SHA1: the key the cipher derives from a password and the
// salt at the head of the file.
QByteArray DerivedKey(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, password);
    QByteArray key;
    for (quint32 block = 1; key.size() < length; ++block) {
        QByteArray u = salt;
        for (int b = 3; b >= 0; --b) u.append(char(block >> (8 * b)));
        mac.reset();
        mac.addData(u);
        u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k) t[k] = char(t[k] ^ u[k]);
        }
        key += t;
    }
    return key.left(length);
}

// A copy of the source whose schema tree is new and holds every definition
// read, those past a damaged page too: their tables' own pages read from it.
// The damaged tree is never written to (a write into it would rebalance
// through the damaged page): the schema is built in a fresh file of the same
// page size and key, above a filler as long as the source, and the source's
// pages after the first are laid over the filler.
struct Relinked {
    QString path;
    Conn c;
    ~Relinked() {
        c.close();
        if (!path.isEmpty()) RemoveFile(path);
    }
};

bool Relink(const CopyEnds& ends, const std::vector<SchemaEntry>& schema, const std::vector<SchemaEntry>& all, Relinked& out) {
    const bool needed = std::any_of(schema.begin(), schema.end(), [](const SchemaEntry& e) {
        return e.afterDamage && e.root > 0 && (e.type == QLatin1String("table") || e.type == QLatin1String("index"));
    });
    if (!needed) return false;
    auto pragma = [&](const char* name) {
        Statement s;
        if (Prepare(ends.in.db, QStringLiteral("PRAGMA ") + QLatin1String(name), s) || sqlite3_step(s.st) != SQLITE_ROW)
            return QString();
        return Text(s.st, 0);
    };
    const qint64 pageSize = pragma("page_size").toLongLong();
    const QString encoding = pragma("encoding");
    if (pageSize < 512 || encoding.isEmpty()) return false;
    QByteArray source;
    {
        QFile f(ends.src);
        if (!f.open(QIODevice::ReadOnly)) return false;
        source = f.readAll();
    }
    const qint64 pages = source.size() / pageSize;
    if (pages < 2) return false;

    out.path = ends.dst + QStringLiteral(".relink");
    RemoveFile(out.path);
    {
        Conn fresh;
        if (sqlite3_open_v2(QFile::encodeName(out.path).constData(), &fresh.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            return false;
        sqlite3_extended_result_codes(fresh.db, 1);
        QStringList setup;
        if (!ends.key.isEmpty()) {
            // The source's key and salt, as a raw key: its pages read in the new file.
            const int iterations = pragma("kdf_iter").toInt();
            if (iterations <= 0) return false;
            const QByteArray salt = source.left(16);
            const QByteArray raw = "x'" + DerivedKey(ends.key.toUtf8(), salt, iterations, 32).toHex() + salt.toHex() + "'";
            if (sqlite3_key(fresh.db, raw.constData(), int(raw.size())) != SQLITE_OK) return false;
            setup << QStringLiteral("PRAGMA cipher_page_size = %1").arg(pageSize);
        } else {
            setup << QStringLiteral("PRAGMA page_size = %1").arg(pageSize);
        }
        setup << QStringLiteral("PRAGMA encoding = '%1'").arg(encoding) << QStringLiteral("BEGIN")
              << QStringLiteral("CREATE TABLE relink_filler (x)")
              << QStringLiteral("INSERT INTO relink_filler VALUES (zeroblob(%1))").arg(pages * pageSize)
              << QStringLiteral("PRAGMA writable_schema = ON")
              << QStringLiteral("DELETE FROM sqlite_master WHERE name = 'relink_filler'");
        for (const QString& sql : setup)
            if (Exec(fresh.db, sql)) return false;
        for (const SchemaEntry& e : all) {
            if (Exec(fresh.db,
                     QStringLiteral("INSERT INTO sqlite_master (rowid, type, name, tbl_name, rootpage, sql) VALUES (?, ?, ?, ?, ?, ?)"),
                     {e.rowid, e.type, e.name, e.table, e.root, e.sql.isEmpty() ? QVariant() : QVariant(e.sql)}))
                return false;
        }
        if (Exec(fresh.db, QStringLiteral("COMMIT"))) return false;
    }
    QFile f(out.path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    const QByteArray head = f.read(16);
    // The new schema's pages lie past the filler; the source's go under them.
    if (f.size() % pageSize || f.size() / pageSize <= pages || (!ends.key.isEmpty() && head != source.left(16))) return false;
    if (!f.seek(pageSize) || f.write(source.constData() + pageSize, (pages - 1) * pageSize) != (pages - 1) * pageSize) return false;
    if (!f.flush()) return false;
    f.close();
    return !Connect(out.path, ends.key, false, false, false, out.c.db, nullptr, true);
}

}  // namespace

int CompactDatabase(const QString& source, const QString& destination, const QString& connect) {
    CopyEnds ends;
    if (int e = OpenCopy(source, destination, connect, true, ends)) return e;
    {
        Conn made;  // the new file with its key, for the copy to go into
        if (int e = CreateCopy(ends, made)) return e;
    }
    int e = Exec(ends.in.db, QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"), {ends.dst, ends.key});
    if (!e) {
        e = Exec(ends.in.db, QStringLiteral("SELECT sqlcipher_export('compacted')"));
        const QString msg = LastErrorMessage();
        Exec(ends.in.db, QStringLiteral("DETACH DATABASE compacted"));
        if (e) Fail(e, msg);
    }
    ends.in.close();
    if (!e) {
        // The copy of a file of an older version gets the standard collation.
        Conn made;
        e = Connect(ends.dst, ends.key, false, false, false, made.db);
        if (!e) e = ConvertLegacyCollation(made.db);
    }
    if (e) {
        RemoveFile(ends.dst);
        return e;
    }
    return err::Ok;
}

int RepairDatabase(const QString& source, const QString& destination, const QString& connect, std::vector<RowsLost>* lost) {
    if (lost) lost->clear();
    CopyEnds ends;
    if (int e = OpenCopy(source, destination, connect, false, ends, true)) return e;
    std::vector<SchemaEntry> schema;
    std::vector<SchemaEntry> every;
    bool schemaWhole = true;
    if (int e = ReadSchema(ends.in.db, schema, schemaWhole, &every))
        return e == err::Damaged ? e : Fail(err::Damaged, LastErrorMessage());
    Relinked relinked;
    const bool relink = !schemaWhole && Relink(ends, schema, every, relinked);
    int userVersion = 1;
    {
        Statement s;
        if (!Prepare(ends.in.db, QStringLiteral("PRAGMA user_version"), s) && sqlite3_step(s.st) == SQLITE_ROW)
            userVersion = sqlite3_column_int(s.st, 0);
    }

    Conn out;
    if (int e = CreateCopy(ends, out)) return e;
    auto failed = [&](int e) {
        const QString msg = LastErrorMessage();
        out.close();
        RemoveFile(ends.dst);
        return Fail(e, msg);
    };
    if (int e = Exec(out.db, QStringLiteral("BEGIN"))) return failed(e);
    // A table whose definition was spoilt is not made: all its rows are lost.
    std::set<QString> spoilt;
    for (const SchemaEntry& t : schema) {
        if (t.type != QLatin1String("table")) continue;
        Exec(out.db, QStringLiteral("SAVEPOINT item"));
        if (int e = Exec(out.db, WithoutLegacyCollation(t.sql))) {
            if (e == err::DiskFull || e == err::DiskError) return failed(e);
            Exec(out.db, QStringLiteral("ROLLBACK TO item"));
            spoilt.insert(t.name);
            if (lost) lost->push_back({t.name, -1, 0});
        }
        Exec(out.db, QStringLiteral("RELEASE item"));
    }
    for (const SchemaEntry& t : schema) {
        if (t.type != QLatin1String("table") || spoilt.count(t.name)) continue;
        std::vector<QString> indexes;
        for (const SchemaEntry& i : schema)
            if (i.type == QLatin1String("index") && i.table.compare(t.name, Qt::CaseInsensitive) == 0) indexes.push_back(i.name);
        TableSalvage copy(relink && t.afterDamage ? relinked.c.db : ends.in.db, out.db, t, indexes);
        if (int e = copy.run()) return failed(e);
        if (lost && copy.lost()) lost->push_back({t.name, copy.shown(), copy.copied()});
    }
    // Tables whose definitions were lost: their names and rows are unknown.
    if (lost && !schemaWhole) lost->push_back({QString(), -1, 0});
    // Indexes, then anything else; one that cannot be rebuilt is left out.
    for (const SchemaEntry& t : schema) {
        if (t.type == QLatin1String("table")) continue;
        Exec(out.db, QStringLiteral("SAVEPOINT item"));
        if (Exec(out.db, t.sql)) Exec(out.db, QStringLiteral("ROLLBACK TO item"));
        Exec(out.db, QStringLiteral("RELEASE item"));
    }
    Exec(out.db, QStringLiteral("PRAGMA user_version = %1").arg(userVersion));
    if (int e = Exec(out.db, QStringLiteral("COMMIT"))) return failed(e);
    if (int e = IntegrityCheck(out.db, false)) return failed(e);
    out.close();
    return err::Ok;
}

int CheckDatabase(const QString& path, const QString& connect) {
    const QString file = FilePath(path);
    if (!QFileInfo::exists(file)) return Fail(err::FileNotFound, QStringLiteral("could not find file ") + file);
    Conn c;
    if (int e = Connect(file, PasswordOf(connect), false, true, false, c.db)) return e;
    if (int e = IntegrityCheck(c.db, false)) return e;
    return EveryTreeReads(c.db);
}

}  // namespace cadrix::dao
