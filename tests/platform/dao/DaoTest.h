// Small databases made by the tests themselves, in a temporary folder.
#pragma once
#include "platform/dao/Dao.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cadrix::test {

// The pwd part is what makes a new file encrypted, so a file made with this string has to be
// opened with the same password.
inline const QString kConnect = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=segreta");

// Each test gets a folder of its own, removed with the fixture, so file names may repeat between
// tests.
class DaoTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // A database with table ECU (CodiceDE text 8, N_Cilindri integer,
    // Lambda1 yes/no) and its primary index PER_CODICE.
    dao::Database makeEcu(const QString& name, const QString& connect = kConnect) {
        dao::Database db;
        // EXPECT, not ASSERT: a fatal check returns without a value, which a function returning a
        // Database cannot do.
        EXPECT_EQ(dao::CreateDatabase(path(name), connect, dao::dbEncrypt, db), dao::err::Ok);
        dao::TableDef t(QStringLiteral("ECU"));
        EXPECT_EQ(t.AppendField({QStringLiteral("CodiceDE"), dao::FieldType::Text, 8}), dao::err::Ok);
        EXPECT_EQ(t.AppendField({QStringLiteral("N_Cilindri"), dao::FieldType::Integer}), dao::err::Ok);
        EXPECT_EQ(t.AppendField({QStringLiteral("Lambda1"), dao::FieldType::Boolean}), dao::err::Ok);
        EXPECT_EQ(db.AppendTableDef(t), dao::err::Ok);
        // The table is already stored here, so the index is built in the file. The two flags are
        // primary, then unique.
        EXPECT_EQ(t.AppendIndex({QStringLiteral("PER_CODICE"), {QStringLiteral("CodiceDE")}, true, true}), dao::err::Ok);
        return db;
    }

    // Works through a recordset of its own, so the caller's recordsets keep their position. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    static void addEcu(dao::Database& db, const QString& code, int cylinders, bool lambda) {
        dao::Recordset rs;
        ASSERT_EQ(db.OpenTable(QStringLiteral("ECU"), rs), dao::err::Ok);
        ASSERT_EQ(rs.AddNew(), dao::err::Ok);
        ASSERT_EQ(rs.SetField(QStringLiteral("CodiceDE"), code), dao::err::Ok);
        ASSERT_EQ(rs.SetField(QStringLiteral("N_Cilindri"), cylinders), dao::err::Ok);
        ASSERT_EQ(rs.SetField(QStringLiteral("Lambda1"), lambda), dao::err::Ok);
        ASSERT_EQ(rs.Update(), dao::err::Ok);
    }

    static int count(const dao::Database& db, const QString& table) {
        dao::Recordset rs;
        // -1 keeps a table that cannot be opened apart from an empty one.
        if (db.OpenTable(table, rs) != dao::err::Ok) return -1;
        return rs.RecordCount();
    }

    // Overwrites some bytes inside page n (1-based) of a file.
    void damagePage(const QString& file, int page, int pageSize = 1024) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Page 2 of 1024 bytes is hit at 1 x 1024 + 200 = 1224.
        ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize + 200));
        f.write(QByteArray(16, '\x5a'));
    }
};

}  // namespace cadrix::test
