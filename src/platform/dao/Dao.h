// DAO-like databases on SQLCipher: database files, table definitions with
// fields and indexes, table recordsets with seeks, and SQL recordsets.
//
// - A file is an SQLite file. The connect string's "pwd=" part is its key: a
//   file made with a password is encrypted with it; without one it is plain.
//   The locale part (";LANGID=...;CP=...;COUNTRY=...") is accepted and ignored.
// - Text fields compare and sort without regard to case and trailing blanks
//   in seeks, index order and unique keys; text columns carry SQLite's own
//   NOCASE collation, so any SQLite tool opens the files, and SQL compares
//   text without case (trailing blanks count there unless the query trims).
// - Yes/No fields hold -1 (true) and 0 (false); read back as int.
// - Date fields read back as QDateTime. A Null reads as an invalid QVariant.
// - Every operation returns an engine error code (namespace err, 0 = success);
//   nothing throws. LastErrorMessage() gives the text of the last failure.
// - SQL is SQLite's dialect; values from outside reach it only as bound
//   parameters ("?"), one QVariant each.
// - Paths may use "\" or "/"; each component is found without regard to case.
// - A closed file's connection is kept for a while (no lock held), so that
//   opening it again with the same key is quick; it is used again only when
//   the file is unchanged and passes the same check as a fresh open.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <vector>

namespace cadrix::dao {

// Error codes of the engine, numbered as the original engine numbered them.
namespace err {
inline constexpr int Ok = 0;
inline constexpr int Generic = 3000;            // any other engine failure (message in LastErrorMessage)
inline constexpr int InvalidArgument = 3001;
inline constexpr int TableExists = 3010;        // a table of that name already exists
inline constexpr int ObjectExists = 3012;
inline constexpr int NoCurrentIndex = 3019;     // Seek without an index
inline constexpr int UpdateWithoutEdit = 3020;  // Update / SetField without AddNew or Edit
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int Duplicate = 3022;          // duplicate values in a unique index
inline constexpr int FileNotFound = 3024;
inline constexpr int DiskFull = 3026;
inline constexpr int ReadOnly = 3027;           // database or object is read-only
inline constexpr int BadPassword = 3031;        // not a valid password (or not readable with it)
inline constexpr int NoTransaction = 3034;      // CommitTrans or Rollback without BeginTrans
inline constexpr int DiskError = 3043;
inline constexpr int InvalidPath = 3044;
inline constexpr int InUse = 3045;              // held exclusively elsewhere
inline constexpr int Damaged = 3049;            // damaged: repair it
inline constexpr int CannotOpen = 3051;
inline constexpr int NullInKey = 3058;          // Null in a primary-key field
inline constexpr int TooFewParameters = 3061;
inline constexpr int SyntaxError = 3075;
inline constexpr int InputTableNotFound = 3078;
inline constexpr int InvalidName = 3125;
inline constexpr int FieldTooSmall = 3163;      // text longer than the field's size
inline constexpr int RecordDeleted = 3167;
inline constexpr int FieldDefinedTwice = 3191;  // a field of that name already exists
inline constexpr int DatabaseExists = 3204;
inline constexpr int Locked = 3218;
inline constexpr int NotSupported = 3251;
inline constexpr int NoFieldDefined = 3264;
inline constexpr int ItemNotFound = 3265;       // no table, field or index of that name
inline constexpr int PrimaryKeyExists = 3283;
inline constexpr int IndexExists = 3284;
inline constexpr int NumericOverflow = 3349;
inline constexpr int FieldExists = 3380;
inline constexpr int ObjectClosed = 3420;       // object invalid or no longer set
inline constexpr int TypeConversion = 3421;
inline constexpr int NotAnIndex = 3800;         // the table has no index of that name
}  // namespace err

// The engine's message of the last failing call (empty before any failure).
QString LastErrorMessage();

enum class FieldType {
    Boolean = 1,
    Byte = 2,     // 0..255
    Integer = 3,  // 16-bit
    Long = 4,     // 32-bit
    Single = 6,
    Double = 7,
    Date = 8,
    Text = 10,    // up to Size characters
    Memo = 12,
};

inline constexpr int dbEncrypt = 2;  // CreateDatabase option (a password encrypts anyway)

// A field definition. Size counts characters of a Text field (0 means 255).
struct Field {
    QString Name;
    FieldType Type = FieldType::Text;
    int Size = 0;
};

// An index definition: ascending fields in order; a primary index is unique.
struct Index {
    QString Name;
    QStringList Fields;
    bool Primary = false;
    bool Unique = false;
};

struct DatabaseImpl;
struct TableDefImpl;
struct RecordsetImpl;
class Database;

// A table definition: a new one built before Database::AppendTableDef, or a
// stored table (from Database::GetTableDef), whose appends change the file.
// Copies share one definition, as object references do.
class TableDef {
public:
    explicit TableDef(const QString& name = QString());

    QString Name() const;
    bool IsStored() const;
    const std::vector<Field>& Fields() const;
    const std::vector<Index>& Indexes() const;
    const Field* FindField(const QString& name) const;  // without regard to case; nullptr when missing
    const Index* FindIndex(const QString& name) const;

    // Adds a field; on a stored table the column is added to the file.
    // FieldDefinedTwice when the name is taken.
    int AppendField(const Field& field);

    // Adds an index; on a stored table it is built on the rows at once.
    // IndexExists when the name is taken, PrimaryKeyExists for a second
    // primary index, Duplicate when the rows repeat a unique key, NullInKey
    // when a primary key field holds Null, ItemNotFound for a missing field.
    int AppendIndex(const Index& index);

    // Reads the stored table's indexes again.
    int RefreshIndexes();

private:
    friend class Database;
    friend struct DatabaseImpl;
    std::shared_ptr<TableDefImpl> d;
};

class Recordset;

// An open database file, or nothing. Copies share one connection.
class Database {
public:
    Database();

    bool IsOpen() const;
    QString Name() const;  // the file's path as on disk
    bool IsEncrypted() const;
    bool IsReadOnly() const;

    // Closes the file and every recordset opened on it. ObjectClosed when not open.
    int Close();

    QStringList TableNames() const;
    bool HasTable(const QString& name) const;
    int GetTableDef(const QString& name, TableDef& out) const;  // ItemNotFound when missing

    // Creates the table with its fields and indexes; TableExists when a table
    // of that name exists. On success the definition becomes the stored table.
    int AppendTableDef(TableDef& def);

    // A table recordset, in stored order until an index is set.
    int OpenTable(const QString& table, Recordset& out) const;

    // A read-only recordset of an SQL query with bound parameters.
    int OpenQuery(const QString& sql, const QVariantList& params, Recordset& out) const;

    // Runs one SQL statement with bound parameters.
    int Execute(const QString& sql, const QVariantList& params = {}, int* recordsAffected = nullptr);

    // Transactions. The changes after BeginTrans reach the file together at
    // the CommitTrans that ends the outermost one (the file is synced once),
    // or are undone by Rollback. They nest: an inner CommitTrans leaves its
    // changes to the enclosing transaction, an inner Rollback undoes only its
    // own. CommitTrans and Rollback outside a transaction give NoTransaction;
    // Close rolls back what was not committed. After a Rollback the table
    // recordsets read their rows again (a record that is gone is no longer
    // current, an edit in progress is cancelled); table definitions fetched
    // before it are fetched again when the rollback undid schema changes.
    int BeginTrans();
    int CommitTrans();
    int Rollback();
    int TransactionLevel() const;  // 0 outside a transaction

private:
    friend int CreateDatabase(const QString&, const QString&, int, Database&);
    friend int OpenDatabase(const QString&, int, bool, const QString&, Database&);
    friend class Recordset;
    std::shared_ptr<DatabaseImpl> d;
};

// Creates a new database file and opens it exclusively. DatabaseExists when
// the file is there already.
int CreateDatabase(const QString& path, const QString& connect, int options, Database& out);

// Opens a database file: exclusively when options is not 0 (InUse while
// another program holds it; this program's own handles share it), read-only
// on request. FileNotFound, BadPassword (the key does not read the file),
// Damaged (the file needs a repair: a bad page, a file cut short, a header
// wiped to zeros) and InUse are the usual failures. A plain
// file opens whatever the password. Every page is checked on opening.
int OpenDatabase(const QString& path, int options, bool readOnly, const QString& connect,
                 Database& out);

// Writes a compacted copy of a sound database into a new file, with the same
// key. Damaged when the source cannot be read whole.
int CompactDatabase(const QString& source, const QString& destination, const QString& connect);

// Writes into a new file, with the same key and encryption, every table,
// index and row that can still be read from a damaged database, and checks
// the copy; a file cut short gives what its remaining pages hold. The source
// is not changed. Damaged or BadPassword when nothing can be salvaged (no
// table definition reads).
// With `lost`, the tables of the copy that hold fewer rows than the damaged
// file still showed (by its indexes or its count), or whose damage hid rows
// that nothing counts (`before` -1); a table whose definition is spoilt has
// none of its rows, and one entry with no name stands for definitions that
// did not read at all.
struct RowsLost {
    QString table;
    qint64 before = -1;
    qint64 after = 0;
};
int RepairDatabase(const QString& source, const QString& destination, const QString& connect,
                   std::vector<RowsLost>* lost = nullptr);

// Checks every page, table and index of a database file: Ok or Damaged
// (or the error that kept it from opening).
int CheckDatabase(const QString& path, const QString& connect);

// The connect string of the last open or create of that file in this
// program (empty when none), so that a repair can use the same key.
QString LastConnect(const QString& path);

// The password of a connect string: what follows its "pwd=" part, to the end
// (empty when there is none).
QString PasswordOf(const QString& connect);

// A recordset, or nothing. Copies share one position and edit buffer.
class Recordset {
public:
    Recordset();

    bool IsOpen() const;
    bool IsTable() const;
    int Close();  // ObjectClosed when not open

    // Table recordsets: the current index and Seek on it. Seek takes "=",
    // ">=", ">", "<=" or "<" and up to as many keys as the index has fields;
    // "=", ">=" and ">" find the first record in index order, "<" and "<="
    // the last. NoMatch tells that nothing qualified (no current record then).
    int SetIndex(const QString& name);  // NotAnIndex when the table has none of that name
    QString Index() const;
    int Seek(const QString& comparison, const QVariantList& keys);
    bool NoMatch() const;

    bool Eof() const;
    bool Bof() const;
    int MoveFirst();
    int MoveLast();
    int MoveNext();
    int MovePrevious();
    int Move(int rows);
    int RecordCount() const;

    int FieldCount() const;
    Field FieldInfo(int i) const;
    bool HasField(const QString& name) const;  // without regard to case
    // The current record's value (the edited value during AddNew/Edit);
    // Null when the value is Null, the field is missing or there is no
    // current record; GetField tells these apart.
    QVariant Fields(const QString& name) const;
    QVariant Fields(int i) const;
    int GetField(const QString& name, QVariant& value) const;

    // Changes, on table recordsets only (ReadOnly otherwise). After Update
    // of a new record the current record stays what it was; after Update of
    // an edited one it stays the edited record; after Delete there is no
    // current record until the next move.
    int AddNew();
    int Edit();
    int SetField(const QString& name, const QVariant& value);
    int Update();
    int CancelUpdate();
    int Delete();

    qint64 Bookmark() const;  // -1 without a current record
    int SetBookmark(qint64 bookmark);
    qint64 LastModified() const;  // the record of the last Update, -1 when none

private:
    friend class Database;
    std::shared_ptr<RecordsetImpl> d;
};

}  // namespace cadrix::dao
