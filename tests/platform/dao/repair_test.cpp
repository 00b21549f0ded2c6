// Damaged files: detection on open, salvage into a new file, compaction.
#include "DaoFixture.h"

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
    ASSERT_EQ(db.Execute(QStringLiteral("BEGIN")), err::Ok);
    for (int i = 0; i < rows; ++i)
        ASSERT_EQ(db.Execute(QStringLiteral("INSERT INTO T VALUES (?, ?)"), {i, QStringLiteral("nome numero %1").arg(i)}), err::Ok);
    ASSERT_EQ(db.Execute(QStringLiteral("COMMIT")), err::Ok);
    ASSERT_EQ(t.AppendIndex({QStringLiteral("PER_NOME"), {QStringLiteral("NOME")}, true, true}), err::Ok);
}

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
        ASSERT_GT(indexRoot, 3);
    }
    // Damage that leaves size and time as they were is found too.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    damagePage(file, indexRoot);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    Database db;
    EXPECT_EQ(OpenDatabase(file, 2, false, kConnect, db), err::Damaged);
    EXPECT_EQ(CheckDatabase(file, kConnect), err::Damaged);

    const QString copy = path(QStringLiteral("D.REP"));
    ASSERT_EQ(RepairDatabase(file, copy, kConnect), err::Ok);
    EXPECT_EQ(CheckDatabase(copy, kConnect), err::Ok);
    EXPECT_EQ(OpenDatabase(copy, 2, false, QString(), db), err::BadPassword);
    ASSERT_EQ(OpenDatabase(copy, 2, false, kConnect, db), err::Ok);
    EXPECT_TRUE(db.IsEncrypted());
    Recordset rs;
    ASSERT_EQ(db.OpenTable(QStringLiteral("t"), rs), err::Ok);
    EXPECT_EQ(rs.RecordCount(), 600);
    ASSERT_EQ(rs.SetIndex(QStringLiteral("PER_NOME")), err::Ok);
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
    damagePage(file, 6);  // a leaf of T, which was written before its index
    const QString copy = path(QStringLiteral("D.REP"));
    ASSERT_EQ(RepairDatabase(file, copy, kConnect), err::Ok);
    Database db;
    ASSERT_EQ(OpenDatabase(copy, 2, false, kConnect, db), err::Ok);
    const int left = count(db, QStringLiteral("T"));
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
    int repaired = 0;
    for (int page = 3; page <= 12; ++page) {
        SCOPED_TRACE(page);
        const QString file = path(QStringLiteral("D%1.MDB").arg(page));
        const QString copy = path(QStringLiteral("D%1.REP").arg(page));
        ASSERT_TRUE(QFile::copy(original, file));
        {
            QFile f(file);  // the page's header: the page cannot be read at all
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(qint64(page - 1) * 1024));
            f.write(QByteArray(12, '\x5a'));
        }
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
    EXPECT_EQ(RepairDatabase(file, copy, QStringLiteral(";pwd=altra")), err::BadPassword);
    EXPECT_FALSE(QFile::exists(copy));

    QFile junk(path(QStringLiteral("J.MDB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    EXPECT_NE(RepairDatabase(junk.fileName(), path(QStringLiteral("J.REP")), kConnect), err::Ok);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("J.REP"))));
    EXPECT_EQ(RepairDatabase(file, file, kConnect), err::DatabaseExists);
}

TEST_F(DaoTest, CompactionKeepsRowsAndKey) {
    const QString file = path(QStringLiteral("C.MDB"));
    {
        Database db;
        ASSERT_EQ(CreateDatabase(file, kConnect, dbEncrypt, db), err::Ok);
        Fill(db, 300);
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
