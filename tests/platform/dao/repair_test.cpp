// Damaged files: detection on open, salvage into a new file, compaction.
#include "DaoTest.h"

// Makes database files, spoils bytes on chosen pages and checks what the DAO layer's open, check,
// repair and compaction report and save. Fill and RootPage serve the tests that need a known table
// with a known page layout; the older collation, the empty trees and the long schema are written
// through raw SQLite calls instead. Writers sit in inner blocks, so their connection is closed
// before bytes are changed or another call opens the file. The define has to precede the include,
// because the header declares sqlite3_key only when it is set.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>

using namespace cadrix;
using namespace cadrix::dao;
using cadrix::test::DaoTest;
using cadrix::test::kConnect;

namespace {

// Table T(N long, NOME text 40) with 600 rows made first, then index PER_NOME.
void Fill(Database& db, int rows) {
    TableDef t(QStringLiteral("T"));
    ASSERT_EQ(t.AppendField({QStringLiteral("N"), FieldType::Long}), err::Ok);
    ASSERT_EQ(t.AppendField({QStringLiteral("NOME"), FieldType::Text, 40}), err::Ok);
    ASSERT_EQ(db.AppendTableDef(t), err::Ok);
    // One transaction around the inserts spares a commit for each row.
    ASSERT_EQ(db.Execute(QStringLiteral("BEGIN")), err::Ok);
    for (int i = 0; i < rows; ++i)
        ASSERT_EQ(db.Execute(QStringLiteral("INSERT INTO T VALUES (?, ?)"), {i, QStringLiteral("nome numero %1").arg(i)}), err::Ok);
    ASSERT_EQ(db.Execute(QStringLiteral("COMMIT")), err::Ok);
    // Built after the rows, the index gets pages behind those of T; the tests that damage a page
    // by number count on this order.
    ASSERT_EQ(t.AppendIndex({QStringLiteral("PER_NOME"), {QStringLiteral("NOME")}, true, true}), err::Ok);
}

// Gives -1 when the query fails, as any code but err::Ok is nonzero. The name is the one in
// sqlite_master, so an index goes by its stored form, such as T.PER_NOME.P.
int RootPage(const Database& db, const QString& name) {
    Recordset q;
    if (db.OpenQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name}, q)) return -1;
    return q.Fields(0).toInt();
}

}  // namespace

TEST_F(DaoTest, ADamagedIndexIsRebuiltWithEveryRowAndTheKey) {
    const QString file = path(QStringLiteral("D.MDB"));
    int indexRoot = 0;
    {
        Database db;
        ASSERT_EQ(CreateDatabase(file, kConnect, dbEncrypt, db), err::Ok);
        Fill(db, 600);
        indexRoot = RootPage(db, QStringLiteral("T.PER_NOME.P"));
        // Also stops the test on the -1 of a failed lookup, before damagePage would use it as a
        // page number.
        ASSERT_GT(indexRoot, 3);
    }
    // Damage that leaves size and time as they were is found too.
    struct stat before {};
    // Taken before the damage, so that both times can be put back after it.
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    damagePage(file, indexRoot);
    // utimensat wants the access time first, then the modification time.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    Database db;
    EXPECT_EQ(OpenDatabase(file, 2, false, kConnect, db), err::Damaged);
    EXPECT_EQ(CheckDatabase(file, kConnect), err::Damaged);

    const QString copy = path(QStringLiteral("D.REP"));
    // Starts with one entry, so the empty list below proves that the repair clears what the caller
    // passed in.
    std::vector<RowsLost> lost{{QStringLiteral("x")}};
    ASSERT_EQ(RepairDatabase(file, copy, kConnect, &lost), err::Ok);
    EXPECT_TRUE(lost.empty());  // every row came back
    EXPECT_EQ(CheckDatabase(copy, kConnect), err::Ok);
    // The copy must be keyed like its source: without the password it does not open.
    EXPECT_EQ(OpenDatabase(copy, 2, false, QString(), db), err::BadPassword);
    ASSERT_EQ(OpenDatabase(copy, 2, false, kConnect, db), err::Ok);
    EXPECT_TRUE(db.IsEncrypted());
    Recordset rs;
    // The table was made as T: names are found whatever their case.
    ASSERT_EQ(db.OpenTable(QStringLiteral("t"), rs), err::Ok);
    EXPECT_EQ(rs.RecordCount(), 600);
    ASSERT_EQ(rs.SetIndex(QStringLiteral("PER_NOME")), err::Ok);
    // Stored as "nome numero 599": the rebuilt index must still compare without regard to case.
    ASSERT_EQ(rs.Seek(QStringLiteral("="), {QStringLiteral("NOME NUMERO 599")}), err::Ok);
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields(QStringLiteral("N")).toInt(), 599);
    TableDef t;
    ASSERT_EQ(db.GetTableDef(QStringLiteral("T"), t), err::Ok);
    ASSERT_EQ(t.Indexes().size(), 1u);
    EXPECT_TRUE(t.Indexes()[0].Primary);
}

TEST_F(DaoTest, ADamagedTablePageLosesOnlyItsRows) {
    const QString file = path(QStringLiteral("D.MDB"));
    {
        Database db;
        ASSERT_EQ(CreateDatabase(file, kConnect, dbEncrypt, db), err::Ok);
        Fill(db, 600);
    }
    // Pages are 1024 bytes and a row takes some 25 of them, so a leaf holds about 40 rows. One
    // lost leaf therefore leaves well over 500 of the 600, which is where the bounds below come
    // from.
    damagePage(file, 6);  // a leaf of T, which was written before its index
    const QString copy = path(QStringLiteral("D.REP"));
    std::vector<RowsLost> lost;
    ASSERT_EQ(RepairDatabase(file, copy, kConnect, &lost), err::Ok);
    Database db;
    ASSERT_EQ(OpenDatabase(copy, 2, false, kConnect, db), err::Ok);
    const int left = count(db, QStringLiteral("T"));
    // The index still knew every row: the loss is told.
    ASSERT_EQ(lost.size(), 1u);
    // The count before comes to 600 only through the intact index, as the table itself can no
    // longer give it; the count after must match what the copy really holds.
    EXPECT_EQ(lost[0].table, QStringLiteral("T"));
    EXPECT_EQ(lost[0].before, 600);
    EXPECT_EQ(lost[0].after, left);
    EXPECT_GT(left, 500);
    EXPECT_LT(left, 600);
    Recordset q;
    ASSERT_EQ(db.OpenQuery(QStringLiteral("SELECT max(N) AS M FROM T"), {}, q), err::Ok);
    EXPECT_EQ(q.Fields(QStringLiteral("M")).toInt(), 599);  // rows after the damage are kept
}

TEST_F(DaoTest, WhicheverLeafIsDamagedTheRowsAfterItAreKept) {
    // Also the first leaf, when not one row has been read yet.
    const QString original = path(QStringLiteral("O.MDB"));
    {
        Database db;
        ASSERT_EQ(CreateDatabase(original, kConnect, dbEncrypt, db), err::Ok);
        Fill(db, 600);
    }
    // Counts the pages that got through the checks below; without it, a repair that failed each
    // time would skip every check and pass.
    int repaired = 0;
    // Each round spoils one page of a fresh copy of the original, so damage never adds up.
    for (int page = 3; page <= 12; ++page) {
        SCOPED_TRACE(page);
        const QString file = path(QStringLiteral("D%1.MDB").arg(page));
        const QString copy = path(QStringLiteral("D%1.REP").arg(page));
        ASSERT_TRUE(QFile::copy(original, file));
        {
            QFile f(file);  // the page's header: the page cannot be read at all
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Pages count from 1: page 3 starts at byte 2048.
            ASSERT_TRUE(f.seek(qint64(page - 1) * 1024));
            f.write(QByteArray(12, '\x5a'));
        }
        // Some pages may be beyond repair, so a refusal is no failure here; the total after the
        // loop limits it to two of the ten.
        if (RepairDatabase(file, copy, kConnect) != err::Ok) continue;
        ++repaired;
        Database db;
        ASSERT_EQ(OpenDatabase(copy, 2, false, kConnect, db), err::Ok);
        EXPECT_GT(count(db, QStringLiteral("T")), 500);
        Recordset q;
        ASSERT_EQ(db.OpenQuery(QStringLiteral("SELECT max(N) AS M FROM T"), {}, q), err::Ok);
        EXPECT_EQ(q.Fields(QStringLiteral("M")).toInt(), 599);
    }
    EXPECT_GE(repaired, 8);
}

TEST_F(DaoTest, WhatCannotBeReadIsNotRepairedAndLeavesNoCopy) {
    const QString file = path(QStringLiteral("D.MDB"));
    {
        Database db = makeEcu(QStringLiteral("D.MDB"));
    }
    const QString copy = path(QStringLiteral("D.REP"));
    // A wrong password must be told apart from damage, and be found before a copy is left on disk.
    EXPECT_EQ(RepairDatabase(file, copy, QStringLiteral(";pwd=altra")), err::BadPassword);
    EXPECT_FALSE(QFile::exists(copy));

    QFile junk(path(QStringLiteral("J.MDB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    // QFile buffers its writes; closing puts the 4096 bytes on disk before the repair reads them.
    junk.close();
    // Which error comes back is left open; only success is ruled out.
    EXPECT_NE(RepairDatabase(junk.fileName(), path(QStringLiteral("J.REP")), kConnect), err::Ok);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("J.REP"))));
    // Source and target are the same path: the existing file is refused as a target, so it cannot
    // be overwritten by its own repair.
    EXPECT_EQ(RepairDatabase(file, file, kConnect), err::DatabaseExists);
}

TEST_F(DaoTest, CompactionKeepsRowsAndKey) {
    const QString file = path(QStringLiteral("C.MDB"));
    {
        Database db;
        ASSERT_EQ(CreateDatabase(file, kConnect, dbEncrypt, db), err::Ok);
        Fill(db, 300);
        // Leaves rows 0 to 99. SQLite normally keeps the freed pages inside the file, which is why
        // the compacted copy has to come out smaller.
        ASSERT_EQ(db.Execute(QStringLiteral("DELETE FROM T WHERE N >= 100")), err::Ok);
    }
    const QString copy = path(QStringLiteral("C.REP"));
    ASSERT_EQ(CompactDatabase(file, copy, kConnect), err::Ok) << LastErrorMessage().toStdString();
    EXPECT_LT(QFile(copy).size(), QFile(file).size());
    Database db;
    EXPECT_EQ(OpenDatabase(copy, 2, false, QString(), db), err::BadPassword);
    ASSERT_EQ(OpenDatabase(copy, 2, false, kConnect, db), err::Ok);
    EXPECT_EQ(count(db, QStringLiteral("T")), 100);
    TableDef t;
    ASSERT_EQ(db.GetTableDef(QStringLiteral("T"), t), err::Ok);
    EXPECT_NE(t.FindIndex(QStringLiteral("PER_NOME")), nullptr);
    EXPECT_EQ(LastConnect(file), kConnect);
}

// A file of an older version whose text columns carry the program's own
// collation: opened for writing, repaired or compacted, it comes out with
// SQLite's standard one, rows, order and keys as before.
TEST_F(DaoTest, TheOlderCollationIsConvertedOnOpenRepairAndCompaction) {
    const QString file = path(QStringLiteral("V.MDB"));
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        const QByteArray k = PasswordOf(kConnect).toUtf8();
        // The key goes in before any statement touches the file; otherwise it would be written
        // unencrypted.
        sqlite3_key(raw, k.constData(), int(k.size()));
        // Needed on this connection before the table and index are made and filled, as SQLite
        // calls it to order the keys. The texts come with a length and no closing zero, hence n1
        // and n2.
        sqlite3_create_collation(raw, "NOCASETRIM", SQLITE_UTF8, nullptr,
                                 [](void*, int n1, const void* a, int n2, const void* b) {
                                     return QString::fromUtf8(static_cast<const char*>(a), n1).trimmed().compare(
                                         QString::fromUtf8(static_cast<const char*>(b), n2).trimmed(), Qt::CaseInsensitive);
                                 });
        for (const char* q : {"CREATE TABLE \"T\" (\"NOME\" VARCHAR(20) COLLATE NOCASETRIM, \"N\" INTEGER)",
                              "CREATE UNIQUE INDEX \"T.PER_NOME.P\" ON \"T\" (\"NOME\")",
                              "INSERT INTO T VALUES ('zed', 1), ('Abc  ', 2), ('mid', 3)"})
            ASSERT_EQ(sqlite3_exec(raw, q, nullptr, nullptr, nullptr), SQLITE_OK) << q;
        sqlite3_close(raw);
    }
    // Joins all definitions into one text. A failed open or query gives a text without any
    // COLLATE, which the second check on it below catches; the first alone would let it pass.
    auto schema = [](const QString& f) {
        Database db;
        if (OpenDatabase(f, 0, true, kConnect, db)) return QString(QStringLiteral("not open"));
        Recordset q;
        if (db.OpenQuery(QStringLiteral("SELECT group_concat(sql, ' ') AS S FROM sqlite_master"), {}, q)) return QString();
        return q.Fields(QStringLiteral("S")).toString();
    };
    // Compaction and repair come before the open for writing, which converts the file in place:
    // afterwards they would no longer meet the older collation.
    const QString compacted = path(QStringLiteral("C.MDB"));
    ASSERT_EQ(CompactDatabase(file, compacted, kConnect), err::Ok);
    const QString repaired = path(QStringLiteral("R.MDB"));
    ASSERT_EQ(RepairDatabase(file, repaired, kConnect), err::Ok);
    {
        Database db;
        // Opened and closed at once, only for the conversion it brings about.
        ASSERT_EQ(OpenDatabase(file, 2, false, kConnect, db), err::Ok);
    }
    for (const QString& f : {file, compacted, repaired}) {
        SCOPED_TRACE(f.toStdString());
        const QString sql = schema(f);
        // Both checks are needed: "COLLATE NOCASE" is also the start of "COLLATE NOCASETRIM", so
        // the second would hold for an unconverted schema too.
        EXPECT_FALSE(sql.contains(QLatin1String("NOCASETRIM"))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QLatin1String("COLLATE NOCASE"))) << sql.toStdString();
        EXPECT_EQ(CheckDatabase(f, kConnect), err::Ok);
        Database db;
        ASSERT_EQ(OpenDatabase(f, 2, false, kConnect, db), err::Ok);
        Recordset rs;
        ASSERT_EQ(db.OpenTable(QStringLiteral("T"), rs), err::Ok);
        ASSERT_EQ(rs.SetIndex(QStringLiteral("PER_NOME")), err::Ok);
        // The stored name is "Abc  ". SQLite's built-in NOCASE counts trailing spaces, yet the
        // seek must find the row as it did under the older collation.
        ASSERT_EQ(rs.Seek(QStringLiteral("="), {QStringLiteral("ABC")}), err::Ok);
        EXPECT_FALSE(rs.NoMatch());
        QStringList order;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) order << rs.Fields(QStringLiteral("NOME")).toString();
        // The rows went in as zed, Abc, mid, so this order can only come from the index; the
        // trailing spaces must survive in the value.
        EXPECT_EQ(order, (QStringList{QStringLiteral("Abc  "), QStringLiteral("mid"), QStringLiteral("zed")}));
        ASSERT_EQ(rs.AddNew(), err::Ok);
        ASSERT_EQ(rs.SetField(QStringLiteral("NOME"), QStringLiteral("abc")), err::Ok);
        // "abc" equals "Abc  " once case and trailing spaces are set aside, so the unique key
        // still refuses it.
        EXPECT_EQ(rs.Update(), err::Duplicate);
        ASSERT_EQ(rs.CancelUpdate(), err::Ok);
    }
}

// F and its index hold no rows, nor does G, so each root is a lone leaf. In SQLite's format a
// table leaf has type 0x0D and an index leaf 0x0A; the cases swap these or claim an interior page,
// 0x05 for a table and 0x02 for an index.
TEST_F(DaoTest, AnEmptyTreeWhoseRootSaysTheOtherKindIsDamageAtTheOpen) {
    // The quick and full checks pass these; the first write into the tree would not.
    struct Caso {
        const char* albero;  // the empty tree spoilt
        uint8_t tipo;        // its root's new type byte
    };
    // G's count goes through its narrower index, never opening G's own root.
    const Caso casi[] = {{"F", 0x0A}, {"F", 0x05}, {"F", 0x02}, {"F.PER_X", 0x0D}, {"F.PER_X", 0x05}, {"G", 0x0A}};
    int n = 0;
    for (const Caso& c : casi) {
        // to_string widens the byte to int, so 0x0A shows as 10 and not as a control character.
        SCOPED_TRACE(std::string(c.albero) + " " + std::to_string(c.tipo));
        const QString file = path(QStringLiteral("P%1.MDB").arg(n++));
        int radice = 0;
        {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                      SQLITE_OK);
            // The page size only takes effect before the first table is made, and the offset below
            // relies on 1024. No key is set, so the type byte lies readable in the file.
            for (const char* q : {"PRAGMA page_size = 1024", "CREATE TABLE E (A, B)", "CREATE TABLE F (X)",
                                  "CREATE INDEX \"F.PER_X\" ON F (X)", "INSERT INTO E VALUES (1, 2), (3, 4)",
                                  "CREATE TABLE G (A, B, C, D)", "CREATE INDEX \"G.PER_A\" ON G (A)"})
                ASSERT_EQ(sqlite3_exec(raw, q, nullptr, nullptr, nullptr), SQLITE_OK) << q;
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &st, nullptr), SQLITE_OK);
            sqlite3_bind_text(st, 1, c.albero, -1, SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            radice = sqlite3_column_int(st, 0);
            // An unfinished statement would keep sqlite3_close from closing the connection.
            sqlite3_finalize(st);
            sqlite3_close(raw);
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The type is the first byte of a page, page 1 apart, which begins with the file header:
        // root 4 gives offset 3072.
        ASSERT_TRUE(f.seek(qint64(radice - 1) * 1024));
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(&c.tipo), 1), 1);
        f.close();
        const QString piano = QStringLiteral(";pwd=");
        EXPECT_EQ(CheckDatabase(file, piano), err::Damaged);
        Database db;
        EXPECT_EQ(OpenDatabase(file, 2, false, piano, db), err::Damaged);
    }
}

TEST_F(DaoTest, TablesDefinedPastASpoiltSchemaPageKeepTheirRows) {
    // Forty tables of long definitions: the schema takes many leaves, each
    // table's rows on pages of their own.
    const QString file = path(QStringLiteral("S.MDB"));
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA page_size = 1024", nullptr, nullptr, nullptr), SQLITE_OK);
        for (int t = 0; t < 40; ++t) {
            QString sql = QStringLiteral("CREATE TABLE T%1 (ID INTEGER PRIMARY KEY").arg(t, 2, 10, QLatin1Char('0'));
            // Twelve such columns bring a definition to about 415 bytes, so a schema leaf of 1024
            // holds two and forty tables need some twenty leaves.
            for (int c = 0; c < 12; ++c) sql += QStringLiteral(", COLONNA_DAL_NOME_LUNGO_%1 TEXT").arg(c);
            sql += QStringLiteral("); INSERT INTO T%1 (COLONNA_DAL_NOME_LUNGO_0) VALUES ('a'), ('b'), ('c');")
                       .arg(t, 2, 10, QLatin1Char('0'));
            ASSERT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(raw);
    }
    // A leaf of table definitions in the middle of the schema: its header spoilt.
    QByteArray b;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        b = f.readAll();
    }
    std::vector<int> leaves;
    // Finds the leaves by their text, which is legible as the file has no key. Page 1 is passed
    // over: it holds the file header and the schema's root.
    for (int p = 2; p <= int(b.size() / 1024); ++p)
        if (b.mid(qsizetype(p - 1) * 1024, 1024).contains("CREATE TABLE")) leaves.push_back(p);
    ASSERT_GE(leaves.size(), 6u);
    // From the middle, so that definitions lie on leaves both before and after the damage.
    const int spoilt = leaves[leaves.size() / 2];
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(spoilt - 1) * 1024));
        // Covers the whole page header, 8 bytes on a leaf; the definitions' text stays, but the
        // page can no longer be walked.
        f.write(QByteArray(12, '\x5a'));
    }
    const QString piano = QStringLiteral(";pwd=");
    const QString copy = path(QStringLiteral("S.REP"));
    std::vector<RowsLost> lost;
    ASSERT_EQ(RepairDatabase(file, copy, piano, &lost), err::Ok);
    EXPECT_EQ(CheckDatabase(copy, piano), err::Ok);
    // Only the definitions on the spoilt leaf are lost, told as unknown.
    Database db;
    ASSERT_EQ(OpenDatabase(copy, 2, false, piano, db), err::Ok);
    int kept = 0;
    for (int t = 0; t < 40; ++t) {
        Recordset q;
        // A table whose definition was lost is not in the copy, so its query fails and it is not
        // counted.
        if (db.OpenQuery(QStringLiteral("SELECT count(*) FROM T%1").arg(t, 2, 10, QLatin1Char('0')), {}, q)) continue;
        EXPECT_EQ(q.Fields(0).toInt(), 3) << t;
        ++kept;
    }
    // About two definitions go with the leaf; up to four are allowed, and at least one must be
    // missing to show that the damage struck.
    EXPECT_GE(kept, 36);
    EXPECT_LT(kept, 40);
    Recordset q;
    ASSERT_EQ(db.OpenQuery(QStringLiteral("SELECT count(*) FROM T39"), {}, q), err::Ok);  // defined after the damage
    EXPECT_EQ(q.Fields(0).toInt(), 3);
    // One entry stands for the lost definitions, however many; its table name is empty because the
    // names went with them.
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_TRUE(lost[0].table.isEmpty());
    // Nothing is left beside the copy but the damaged file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("S.MDB"), QStringLiteral("S.REP")}));
}
