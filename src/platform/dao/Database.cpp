#include "platform/dao/Engine.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace cadrix::dao {

// ---- DatabaseImpl -----------------------------------------------------------

void DatabaseImpl::close() {
    // The list holds weak references, so a recordset that no longer exists is skipped. A living
    // one is marked closed and lets go of the database, whoever still holds it.
    for (auto& w : recordsets) {
        if (auto r = w.lock()) {
            r->open = false;
            r->db.reset();
        }
    }
    recordsets.clear();
    // A plain ROLLBACK ends the whole transaction with every savepoint nested in it, whatever the
    // level. It must run before Park, or the kept connection would carry an unfinished transaction
    // into its next use.
    if (db && transactions > 0) Exec(db, QStringLiteral("ROLLBACK"));
    transactions = 0;
    if (db) Park(db, path, key, readOnly, encrypted);
    db = nullptr;
    // The file lock goes last, once the rollback is done and the connection has been handed over.
    lock.reset();
}

// Rebuilds the row order of each open table recordset after a rollback and finds its current
// record again by row id, since the same position may now belong to another row. Stops at the
// first order that cannot be rebuilt and returns that error.
int DatabaseImpl::reread() {
    for (auto& w : recordsets) {
        const auto r = w.lock();
        if (!r || !r->open || !r->table) continue;
        // A copy, because rebuildOrder replaces the order and the old row ids are needed below to
        // find the place again.
        const std::vector<qint64> before = r->order;
        const int n = int(before.size());
        const bool onRecord = !r->deleted && r->pos >= 0 && r->pos < n;
        // Drops an AddNew or Edit in progress; its buffer may belong to a row that the rollback
        // changed or removed.
        r->mode = RecordsetImpl::Mode::None;
        if (int e = r->rebuildOrder()) return e;
        if (!onRecord) {
            // Without a current record only the bounds matter: before the first stays -1, and any
            // other position is cut to the new count, which stands for past the end.
            r->pos = r->pos < 0 ? -1 : std::min(r->pos, r->count());
            continue;
        }
        if (const int p = r->positionOf(before[size_t(r->pos)]); p >= 0) {
            r->pos = p;
            continue;
        }
        // The current record is gone: as after a Delete, the next one that is
        // still there takes its place.
        r->deleted = true;
        // Example: the old order is 4, 7, 9, 12 with 7 current, and the rollback leaves 4, 12. Row
        // 9 is not found, row 12 is found at position 1, so the position becomes 1. When no later
        // row is left, it stays at the count, past the end.
        int next = r->count();
        for (int i = r->pos + 1; i < n; ++i) {
            if (const int p = r->positionOf(before[size_t(i)]); p >= 0) {
                next = p;
                break;
            }
        }
        r->pos = next;
    }
    return err::Ok;
}

// Gives the table's name in the spelling of the file, so that "orders" finds "Orders". NOCASE
// folds the ASCII letters alone. An empty result means no such table, or a query that failed.
QString DatabaseImpl::storedTableName(const QString& name) const {
    Statement s;
    if (Prepare(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), s))
        return QString();
    if (Bind(db, s.st, {name})) return QString();
    if (sqlite3_step(s.st) != SQLITE_ROW) return QString();
    // The length comes in bytes and QString counts 16-bit units: a name of 4 plain letters is 8
    // bytes, halved to 4.
    return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(s.st, 0)),
                              sqlite3_column_bytes16(s.st, 0) / 2);
}

// Fills the definition with the columns and then the indexes of a stored table. Attaching it to
// the database is left to the caller.
int DatabaseImpl::loadTable(const QString& stored, TableDefImpl& t) const {
    t.name = stored;
    t.fields.clear();
    Statement s;
    if (int e = Prepare(db, QStringLiteral("PRAGMA table_info(%1)").arg(Quote(stored)), s)) return e;
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1)));
        const QString decl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2)));
        t.fields.push_back(FieldFromDecl(name, decl));
    }
    // The loop also ends on an error; sqlite3_reset then returns the code of the failed step.
    if (rc != SQLITE_DONE) return FromSqlite(sqlite3_reset(s.st), db);
    return loadIndexes(t);
}

// Reads the index list afresh, undoing the naming of SqlIndexName. The old list is cleared first,
// so after an error the definition holds just the indexes read until then.
int DatabaseImpl::loadIndexes(TableDefImpl& t) const {
    t.indexes.clear();
    struct Raw {
        QString sqlName;
        bool unique;
    };
    // The list is gathered whole and its statement ended before the columns of each index are
    // asked for.
    std::vector<Raw> raw;
    {
        Statement s;
        if (int e = Prepare(db, QStringLiteral("PRAGMA index_list(%1)").arg(Quote(t.name)), s)) return e;
        int rc;
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
            raw.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1))),
                           sqlite3_column_int(s.st, 2) != 0});
        }
        if (rc != SQLITE_DONE) return FromSqlite(sqlite3_reset(s.st), db);
    }
    // PRAGMA index_list gives the newest first; keep the order of creation.
    for (auto it = raw.rbegin(); it != raw.rend(); ++it) {
        Index ix;
        ix.Unique = it->unique;
        QString n = it->sqlName;
        const QString prefix = t.name + QLatin1Char('.');
        // Example: for table "Orders", "Orders.Main.P" loses its first 7 characters and then ".P",
        // giving the primary index "Main". A name without the table's prefix, such as one made by
        // another tool, is kept whole and is not primary.
        if (n.startsWith(prefix, Qt::CaseInsensitive)) {
            n = n.mid(prefix.size());
            if (n.endsWith(QLatin1String(".P"), Qt::CaseInsensitive)) {
                n.chop(2);
                ix.Primary = true;
            }
        }
        ix.Name = n;
        Statement s;
        if (int e = Prepare(db, QStringLiteral("PRAGMA index_info(%1)").arg(Quote(it->sqlName)), s)) return e;
        int rc;
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW)
            ix.Fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2)));
        if (rc != SQLITE_DONE) return FromSqlite(sqlite3_reset(s.st), db);
        t.indexes.push_back(ix);
    }
    return err::Ok;
}

// SQLite keeps index names unique across the whole database, not per table. The table prefix lets
// two tables each have an index "Main", and the ".P" ending is the one record in the file that an
// index is primary.
QString SqlIndexName(const QString& table, const QString& index, bool primary) {
    return table + QLatin1Char('.') + index + (primary ? QStringLiteral(".P") : QString());
}

// ---- TableDef ---------------------------------------------------------------

int TableDefImpl::fieldPos(const QString& n) const {
    // Names compare without regard to case; -1 means not found, which callers test before indexing
    // the vector.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Name.compare(n, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int TableDefImpl::indexPos(const QString& n) const {
    for (size_t i = 0; i < indexes.size(); ++i)
        if (indexes[i].Name.compare(n, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

TableDef::TableDef(const QString& name) : d(std::make_shared<TableDefImpl>()) { d->name = name; }

QString TableDef::Name() const { return d->name; }
bool TableDef::IsStored() const { return d->stored(); }
const std::vector<Field>& TableDef::Fields() const { return d->fields; }
const std::vector<Index>& TableDef::Indexes() const { return d->indexes; }

// The pointer leads into the shared vector: a later AppendField on any copy of this definition may
// move the elements and leave it dangling.
const Field* TableDef::FindField(const QString& name) const {
    const int i = d->fieldPos(name);
    return i < 0 ? nullptr : &d->fields[size_t(i)];
}

// As with FindField, the pointer lasts until the index list changes, by AppendIndex or
// RefreshIndexes.
const Index* TableDef::FindIndex(const QString& name) const {
    const int i = d->indexPos(name);
    return i < 0 ? nullptr : &d->indexes[size_t(i)];
}

// All checks and the change to the file come before the change in memory, so a failure leaves the
// definition as it was.
int TableDef::AppendField(const Field& field) {
    if (!ValidName(field.Name)) return Fail(err::InvalidName, QStringLiteral("'%1' is not a valid name").arg(field.Name));
    if (d->fieldPos(field.Name) >= 0)
        return Fail(err::FieldDefinedTwice, QStringLiteral("cannot define field '%1' more than once").arg(field.Name));
    // A definition not yet attached to a database has no db and passes; one whose database has
    // since been closed is refused.
    if (d->db && !d->db->open()) return Fail(err::ObjectClosed, QStringLiteral("the database is closed"));
    if (d->stored()) {
        if (d->db->readOnly) return Fail(err::ReadOnly, QStringLiteral("the database is read-only"));
        const QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                .arg(Quote(d->name), Quote(field.Name), DeclaredType(field));
        if (int e = Exec(d->db->db, sql)) {
            // The name was free in this definition but not in the file, as when the column was
            // added through another definition fetched separately. SQLite reports that by message
            // text alone, hence the comparison.
            if (LastErrorMessage().startsWith(QLatin1String("duplicate column")))
                return Fail(err::FieldExists, LastErrorMessage());
            return e;
        }
    }
    Field f = field;
    // The definition keeps the worked-out size, so a Text field given with size 0 does not stay at
    // 0 here.
    if (f.Type == FieldType::Text) f.Size = TextSize(f);
    d->fields.push_back(f);
    return err::Ok;
}

namespace {

// Builds an index on a stored table.
int CreateIndex(DatabaseImpl& db, const TableDefImpl& t, const Index& ix) {
    QStringList cols;
    QStringList nulls;
    for (const QString& f : ix.Fields) {
        const int p = t.fieldPos(f);
        if (p < 0) return Fail(err::ItemNotFound, QStringLiteral("item not found in this collection: %1").arg(f));
        cols << Quote(t.fields[size_t(p)].Name);
        nulls << Quote(t.fields[size_t(p)].Name) + QStringLiteral(" IS NULL");
    }
    // A unique index in SQLite treats Nulls as distinct and would accept them, so a primary key
    // needs its own search. For fields A and B it asks for one row where A IS NULL OR B IS NULL.
    if (ix.Primary) {
        Statement s;
        if (int e = Prepare(db.db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(Quote(t.name), nulls.join(QLatin1String(" OR "))), s))
            return e;
        const int rc = sqlite3_step(s.st);
        if (rc == SQLITE_ROW)
            return Fail(err::NullInKey, QStringLiteral("index or primary key cannot contain a Null value"));
        if (rc != SQLITE_DONE) return FromSqlite(sqlite3_reset(s.st), db.db);
    }
    // Primary index "Main" on table "Orders" becomes CREATE UNIQUE INDEX with the name
    // Orders.Main.P. Rows that already repeat a key make this statement fail, and no index is
    // made.
    const QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                            .arg(ix.Unique || ix.Primary ? QStringLiteral("UNIQUE ") : QString(),
                                 Quote(SqlIndexName(t.name, ix.Name, ix.Primary)), Quote(t.name),
                                 cols.join(QLatin1String(", ")));
    return Exec(db.db, sql);
}

// The checks that need no database, shared by new and stored definitions. Whether the fields exist
// is tested later, by CreateIndex or by AppendIndex itself.
int CheckIndex(const TableDefImpl& t, const Index& ix) {
    if (!ValidName(ix.Name)) return Fail(err::InvalidName, QStringLiteral("'%1' is not a valid name").arg(ix.Name));
    if (t.indexPos(ix.Name) >= 0) return Fail(err::IndexExists, QStringLiteral("index '%1' already exists").arg(ix.Name));
    if (ix.Primary) {
        for (const Index& o : t.indexes)
            if (o.Primary) return Fail(err::PrimaryKeyExists, QStringLiteral("primary key already exists"));
    }
    if (ix.Fields.isEmpty()) return Fail(err::NoFieldDefined, QStringLiteral("no field defined for index '%1'").arg(ix.Name));
    return err::Ok;
}

}  // namespace

int TableDef::AppendIndex(const Index& index) {
    if (int e = CheckIndex(*d, index)) return e;
    if (d->db && !d->db->open()) return Fail(err::ObjectClosed, QStringLiteral("the database is closed"));
    Index ix = index;
    // Keeps the definition equal to what loadIndexes would read back, since a primary index is
    // built as UNIQUE.
    if (ix.Primary) ix.Unique = true;
    if (d->stored()) {
        if (d->db->readOnly) return Fail(err::ReadOnly, QStringLiteral("the database is read-only"));
        if (int e = CreateIndex(*d->db, *d, ix)) return e;
    } else {
        // On a new definition the fields must be appended before an index that names them.
        for (const QString& f : ix.Fields)
            if (d->fieldPos(f) < 0) return Fail(err::ItemNotFound, QStringLiteral("item not found in this collection: %1").arg(f));
    }
    d->indexes.push_back(ix);
    return err::Ok;
}

int TableDef::RefreshIndexes() {
    // A definition that is not stored has nothing to read again and keeps the indexes given to it.
    if (!d->db) return err::Ok;
    if (!d->db->open()) return Fail(err::ObjectClosed, QStringLiteral("the database is closed"));
    return d->db->loadIndexes(*d);
}

// ---- Database ---------------------------------------------------------------

Database::Database() = default;

bool Database::IsOpen() const { return d && d->open(); }
// Path and flags outlive a close, so these still answer for a closed database; a handle that never
// had one gives empty or false.
QString Database::Name() const { return d ? d->path : QString(); }
bool Database::IsEncrypted() const { return d && d->encrypted; }
bool Database::IsReadOnly() const { return d && d->readOnly; }

int Database::Close() {
    if (!IsOpen()) return Fail(err::ObjectClosed, QStringLiteral("object invalid or no longer set"));
    d->close();
    return err::Ok;
}

QStringList Database::TableNames() const {
    QStringList out;
    if (!IsOpen()) return out;
    Statement s;
    // In LIKE an underscore matches any one character, so it is escaped: SQLite's own "sqlite_"
    // tables are left out, while a table called "sqlitex" is listed.
    if (Prepare(d->db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"), s))
        return out;
    while (sqlite3_step(s.st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0)));
    return out;
}

bool Database::HasTable(const QString& name) const { return IsOpen() && !d->storedTableName(name).isEmpty(); }

int Database::GetTableDef(const QString& name, TableDef& out) const {
    if (!IsOpen()) return Fail(err::ObjectClosed, QStringLiteral("object invalid or no longer set"));
    const QString stored = d->storedTableName(name);
    if (stored.isEmpty()) return Fail(err::ItemNotFound, QStringLiteral("item not found in this collection: %1").arg(name));
    // Loads into a fresh definition and assigns it at the end, so a failure leaves the caller's
    // object alone, and copies of what it held before are not changed.
    TableDef t(stored);
    if (int e = d->loadTable(stored, *t.d)) return e;
    t.d->db = d;
    out = t;
    return err::Ok;
}

int Database::AppendTableDef(TableDef& def) {
    if (!IsOpen()) return Fail(err::ObjectClosed, QStringLiteral("object invalid or no longer set"));
    TableDefImpl& t = *def.d;
    // A definition that already belongs to a database cannot be appended again, here or to another
    // one.
    if (t.db) return Fail(err::TableExists, QStringLiteral("table '%1' already exists").arg(t.name));
    if (!ValidName(t.name)) return Fail(err::InvalidName, QStringLiteral("'%1' is not a valid name").arg(t.name));
    if (!d->storedTableName(t.name).isEmpty())
        return Fail(err::TableExists, QStringLiteral("table '%1' already exists").arg(t.name));
    if (t.fields.empty()) return Fail(err::NoFieldDefined, QStringLiteral("no field defined for table '%1'").arg(t.name));
    if (d->readOnly) return Fail(err::ReadOnly, QStringLiteral("the database is read-only"));
    QStringList cols;
    for (const Field& f : t.fields) cols << Quote(f.Name) + QLatin1Char(' ') + DeclaredType(f);
    // Table and indexes appear together or not at all. A savepoint is used because it also works
    // inside a running transaction, where BEGIN would fail.
    if (int e = Exec(d->db, QStringLiteral("SAVEPOINT appendtable"))) return e;
    int e = Exec(d->db, QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(t.name), cols.join(QLatin1String(", "))));
    const std::vector<Index> indexes = t.indexes;
    // The list is emptied and refilled as each index is built; the copy restores it if one fails.
    // A failed CREATE TABLE keeps the loop from starting.
    t.indexes.clear();
    for (size_t i = 0; !e && i < indexes.size(); ++i) {
        e = CreateIndex(*d, t, indexes[i]);
        if (!e) t.indexes.push_back(indexes[i]);
    }
    if (e) {
        // The message is saved because the two clean-up statements may replace it; Fail then sets
        // it again.
        const QString msg = LastErrorMessage();
        // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow to
        // remove it.
        Exec(d->db, QStringLiteral("ROLLBACK TO appendtable"));
        Exec(d->db, QStringLiteral("RELEASE appendtable"));
        t.indexes = indexes;
        return Fail(e, msg);
    }
    if (int r = Exec(d->db, QStringLiteral("RELEASE appendtable"))) return r;
    // From here the definition, with all its copies, is the stored table, and later appends change
    // the file.
    t.db = d;
    return err::Ok;
}

int Database::Execute(const QString& sql, const QVariantList& params, int* recordsAffected) {
    // Set to 0 first, so that every failing return leaves a defined count.
    if (recordsAffected) *recordsAffected = 0;
    if (!IsOpen()) return Fail(err::ObjectClosed, QStringLiteral("object invalid or no longer set"));
    if (int e = Exec(d->db, sql, params)) return e;
    if (recordsAffected) *recordsAffected = sqlite3_changes(d->db);
    return err::Ok;
}

// ---- Transactions -----------------------------------------------------------

namespace {

// The name follows the depth: the outermost transaction is trans1, one inside it trans2.
QString SavepointName(int level) { return QStringLiteral("trans%1").arg(level); }

int NoTransaction() {
    return Fail(err::NoTransaction, QStringLiteral("commit or rollback without a transaction begun"));
}

}  // namespace

int Database::BeginTrans() {
    if (!IsOpen()) return Fail(err::ObjectClosed, QStringLiteral("object invalid or no longer set"));
    // The level rises after the savepoint exists, so it equals the number of open ones. The first
    // savepoint outside a transaction starts one in SQLite.
    if (int e = Exec(d->db, QStringLiteral("SAVEPOINT ") + SavepointName(d->transactions + 1))) return e;
    ++d->transactions;
    return err::Ok;
}

int Database::CommitTrans() {
    if (!IsOpen()) return Fail(err::ObjectClosed, QStringLiteral("object invalid or no longer set"));
    if (d->transactions == 0) return NoTransaction();
    // Releasing trans2 merges its changes into trans1; releasing trans1 commits to the file. If
    // the release fails the level stays, and the caller can commit again or roll back.
    if (int e = Exec(d->db, QStringLiteral("RELEASE ") + SavepointName(d->transactions))) return e;
    --d->transactions;
    return err::Ok;
}

// Undoes the innermost level: at level 2 the changes since trans2 go, those of trans1 stay, and
// the level becomes 1. An error from reread comes after the rollback itself has taken effect.
int Database::Rollback() {
    if (!IsOpen()) return Fail(err::ObjectClosed, QStringLiteral("object invalid or no longer set"));
    if (d->transactions == 0) return NoTransaction();
    const QString name = SavepointName(d->transactions);
    if (int e = Exec(d->db, QStringLiteral("ROLLBACK TO ") + name)) return e;
    if (int e = Exec(d->db, QStringLiteral("RELEASE ") + name)) return e;
    --d->transactions;
    return d->reread();
}

int Database::TransactionLevel() const { return IsOpen() ? d->transactions : 0; }

// ---- Create and open --------------------------------------------------------

int CreateDatabase(const QString& path, const QString& connect, int options, Database& out) {
    (void)options;  // a password encrypts; without one the file is plain
    // Emptied first, so that a failed call does not leave the caller with the previous database.
    out = Database();
    const QString file = FilePath(path);
    if (QFileInfo::exists(file)) return Fail(err::DatabaseExists, QStringLiteral("database already exists: ") + file);
    // Noted before the attempt, so LastConnect knows the string even when the call fails.
    RememberConnect(file, connect);
    const QString key = PasswordOf(connect);
    sqlite3* db = nullptr;
    if (int e = Connect(file, key, true, false, false, db)) {
        // The file did not exist at the check above, so one found now is taken as the remains of
        // this attempt.
        if (QFileInfo::exists(file)) QFile::remove(file);  // no half-made file is left
        return e;
    }
    auto impl = std::make_shared<DatabaseImpl>();
    impl->db = db;
    impl->path = file;
    impl->connect = connect;
    impl->key = key;
    impl->encrypted = !key.isEmpty();
    if (int e = AcquireLock(file, true, impl->lock)) {
        impl->close();
        return e;
    }
    out.d = impl;
    return err::Ok;
}

int OpenDatabase(const QString& path, int options, bool readOnly, const QString& connect, Database& out) {
    out = Database();
    const QString file = FilePath(path);
    RememberConnect(file, connect);
    QFileInfo fi(file);
    // A folder of that name counts as not found. When the containing folder is itself missing, the
    // error is InvalidPath instead of FileNotFound.
    if (!fi.exists() || fi.isDir()) {
        if (!QFileInfo(fi.absolutePath()).isDir()) return Fail(err::InvalidPath, QStringLiteral("not a valid path: ") + file);
        return Fail(err::FileNotFound, QStringLiteral("could not find file ") + file);
    }
    auto impl = std::make_shared<DatabaseImpl>();
    // The lock is taken before any connection is looked for, so a file held elsewhere is not
    // touched. On a later early return impl is destroyed and its lock goes with it.
    if (int e = AcquireLock(file, options != 0, impl->lock)) return e;
    const QString key = PasswordOf(connect);
    bool encrypted = false;
    // A kept connection for the same file, key and mode saves the full open; null means none can
    // be used, and Connect then opens the file and checks it.
    sqlite3* db = Unpark(file, key, readOnly, encrypted);
    if (!db) {
        if (int e = Connect(file, key, false, readOnly, true, db, &encrypted)) return e;
        // A file of an older version gets the standard collation; one that
        // cannot be converted now is read as it is.
        if (!readOnly) ConvertLegacyCollation(db);
    }
    impl->db = db;
    impl->path = file;
    impl->connect = connect;
    impl->key = key;
    // Taken from the file, not from the key: a plain file opens with any password given, so a key
    // does not prove encryption.
    impl->encrypted = encrypted;
    impl->readOnly = readOnly;
    out.d = impl;
    return err::Ok;
}

}  // namespace cadrix::dao
