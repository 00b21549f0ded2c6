// Inside the database layer: the SQLite connection, value conversions, the
// file lock and the implementation records behind the public handles.
#pragma once
#include "platform/dao/Dao.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>

#include <memory>
#include <vector>

namespace cadrix::dao {

// The collation of every text column: SQLite's own NOCASE, so that any SQLite
// tool reads the files. Trailing blanks are left out of the comparisons by the
// engine's own statements (KeyExpr, KeyParam).
inline constexpr const char* kCollation = "NOCASE";
// The collation of text columns in files of older versions, read and compared
// as before (no case, no trailing blanks) until the file is converted.
inline constexpr const char* kLegacyCollation = "NOCASETRIM";
// A column as a key: text without its trailing blanks and without case.
QString KeyExpr(const Field& f);
// The parameter compared with KeyExpr(f).
QString KeyParam(const Field& f);
// Converts the columns of the older collation to kCollation, indexes rebuilt
// (a writable connection; nothing to do on a file that has none).
int ConvertLegacyCollation(sqlite3* db);
// Table SQL of the schema with kLegacyCollation replaced by kCollation.
QString WithoutLegacyCollation(const QString& sql);

// ---- Errors -----------------------------------------------------------------

// Records a failure and returns its code.
int Fail(int code, const QString& message);
// The code of an SQLite result (after a failed call on db), recorded.
int FromSqlite(int rc, sqlite3* db);

// ---- Names and types --------------------------------------------------------

QString Quote(const QString& name);  // "name" with inner quotes doubled
bool ValidName(const QString& name);
QString Folded(const QString& name);  // key for case-insensitive name lookups
QString DeclaredType(const Field& f);  // column type text, with the collation for text
Field FieldFromDecl(const QString& name, const QString& decl);
int TextSize(const Field& f);

// Converts a value for storing into the field; err code on failure.
int ToStorage(const Field& f, const QVariant& in, QVariant& out);
// Converts a parameter or key for binding (no field known).
QVariant ToParameter(const QVariant& v);
// Reads a column as the field's type.
QVariant ReadColumn(sqlite3_stmt* st, int col, FieldType type, bool typed);

// ---- Statements -------------------------------------------------------------

struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { reset(); }
    void reset() {
        if (st) sqlite3_finalize(st);
        st = nullptr;
    }
};

int Prepare(sqlite3* db, const QString& sql, Statement& out);
int Bind(sqlite3* db, sqlite3_stmt* st, const QVariantList& params);
// Runs a statement without results (or ignoring them).
int Exec(sqlite3* db, const QString& sql, const QVariantList& params = {});

// ---- Files ------------------------------------------------------------------

QString FilePath(const QString& path);  // "\" to "/", components found without regard to case

// An advisory lock on the file that keeps other programs out (exclusive) or
// lets them share it. This program's own handles on one file share one lock.
class FileLock;
int AcquireLock(const QString& path, bool exclusive, std::shared_ptr<FileLock>& out);

void RememberConnect(const QString& path, const QString& connect);

// Opens an SQLite connection with the key and collation; for an existing
// file, checks that the key reads it and that no page is damaged. With
// salvage, a file cut short or with a spoilt table definition still opens,
// for a repair to read what is left.
int Connect(const QString& path, const QString& key, bool create, bool readOnly, bool check,
            sqlite3*& out, bool* encrypted = nullptr, bool salvage = false);
// Full integrity check of an open connection: Ok or Damaged.
int IntegrityCheck(sqlite3* db, bool quick);
// The root of every table and index of the schema opens as a write would
// open it (a count through each table, a seek into each index): Ok or
// Damaged. The integrity checks pass an empty tree of the wrong kind.
int EveryTreeReads(sqlite3* db);

// Closed connections are kept for a while, so that opening the same file
// again with the same key costs no key derivation. Park takes a connection
// (closing it when it cannot be kept) and drops its page cache; Unpark gives
// one back when it is still on the same, unchanged file and passes the check
// of a fresh open, else nullptr.
void Park(sqlite3* db, const QString& path, const QString& key, bool readOnly, bool encrypted);
sqlite3* Unpark(const QString& path, const QString& key, bool readOnly, bool& encrypted);

// ---- Implementation records -------------------------------------------------

struct DatabaseImpl {
    sqlite3* db = nullptr;
    QString path;
    QString connect;
    QString key;  // the key asked for
    bool encrypted = false;
    bool readOnly = false;
    std::shared_ptr<FileLock> lock;
    std::vector<std::weak_ptr<RecordsetImpl>> recordsets;
    int transactions = 0;  // open transactions, nested

    ~DatabaseImpl() { close(); }
    void close();  // rolls back what is not committed
    int reread();  // the table recordsets read their rows again (after a rollback)
    bool open() const { return db != nullptr; }
    QString storedTableName(const QString& name) const;  // empty when missing
    int loadTable(const QString& stored, TableDefImpl& t) const;
    int loadIndexes(TableDefImpl& t) const;
};

struct TableDefImpl {
    QString name;
    std::shared_ptr<DatabaseImpl> db;  // set for a stored table
    std::vector<Field> fields;
    std::vector<Index> indexes;
    bool stored() const { return db && db->open(); }
    int fieldPos(const QString& name) const;
    int indexPos(const QString& name) const;
};

// The stored name of an index: table, ".", index name, ".P" when primary.
QString SqlIndexName(const QString& table, const QString& index, bool primary);

struct RecordsetImpl {
    std::shared_ptr<DatabaseImpl> db;
    bool open = false;
    bool table = false;
    QString name;  // stored table name
    std::vector<Field> fields;
    QHash<QString, int> byName;

    // Table recordsets: the order of the rowids and the current index.
    QString indexName;
    QStringList indexFields;
    std::vector<Index> indexes;
    std::vector<qint64> order;
    QHash<qint64, int> posOf;
    bool posValid = false;
    std::vector<QVariant> row;  // the current record, cached
    qint64 rowId = -1;

    // SQL recordsets: every row, and which columns have a declared type.
    std::vector<std::vector<QVariant>> rows;
    std::vector<char> typed;

    int pos = 0;  // -1 before the first, count() after the last
    bool noMatch = false;
    bool deleted = false;  // the current record was deleted

    enum class Mode { None, Adding, Editing } mode = Mode::None;
    std::vector<QVariant> buffer;
    qint64 editId = -1;
    qint64 lastModified = -1;

    int count() const { return table ? int(order.size()) : int(rows.size()); }
    int check() const;  // ObjectClosed when the recordset or its database is closed
    int current() const;  // NoCurrentRecord / RecordDeleted when no current record
    int loadRow();
    int rebuildOrder();
    int positionOf(qint64 id);
    int field(const QString& name) const;  // column position or -1
};

}  // namespace cadrix::dao
