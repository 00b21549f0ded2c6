// The PID catalogue: the EOBD database (made when missing, only read when it is
// whole, its table or index added when missing) and the supported-PID bitmap.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "campione/CampioneEOBD.h"
#include "database/SchemaEOBD.h"
#include "obd/ValoriOBD.h"
#include "platform/dao/Dao.h"
#include "support/base/ProgramFolder.h"
#include "obd/Tabella.h"

namespace cadrix::test {
namespace {

// Builds the PID catalogue from databases in different states and checks both the table in memory
// and the file left on disk. The fixture gives the path, the sample database, a hash of the file
// and a count of the handled PIDs; the tests reopen the file with this connection string to look
// at its structure. The last test goes on from the catalogue to the bitmap, where a PID needs both
// its bit and its handled flag.
QString connessione() { return QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") + PasswordDatabaseSensori(); }

class Catalogo : public ProgramFolderTest {
protected:
    QString file() const { return folder.path() + QStringLiteral("/SENSORI/") + NomeDatabaseEOBD; }
    // An assertion that fails in here ends only this helper, and the calling test goes on.
    void campione() {
        QString perche;
        ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), folder.path(),
                                                     NomeDatabaseEOBD, &perche),
                  0)
            << perche.toStdString();
    }
    // Hashing the whole content shows a write even where the table and its rows would still read
    // the same.
    QByteArray impronta() const {
        QFile f(file());
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    static int gestiti() {
        int n = 0;
        for (const RecordPID& e : TabellaPID) n += e.Gestito != 0;
        return n;
    }
};

TEST_F(Catalogo, AMissingDatabaseIsMadeEncryptedAndEmpty) {
    // Makes sure that the file is missing, so the build has to create it.
    QFile::remove(file());
    CostruiscoTabellaPID();
    ASSERT_TRUE(QFile::exists(file()));
    dao::Database db;
    ASSERT_EQ(dao::OpenDatabase(file(), 0, true, connessione(), db), dao::err::Ok);
    EXPECT_TRUE(db.IsEncrypted());
    dao::TableDef t;
    ASSERT_EQ(db.GetTableDef(QStringLiteral("SERVICE01"), t), dao::err::Ok);
    // Checked as fatal because the next line uses the pointer.
    ASSERT_NE(t.FindIndex(QStringLiteral("PID")), nullptr);
    EXPECT_TRUE(t.FindIndex(QStringLiteral("PID"))->Primary);
    EXPECT_EQ(t.Fields().size(), 6u);
    db.Close();
    EXPECT_EQ(gestiti(), 0);
    // Slot numbers don't depend on the database: they are there with an empty table, and -1 marks
    // a PID without a slot.
    EXPECT_EQ(SlotDelPID(0x0C), 9);
    EXPECT_EQ(SlotDelPID(0x01), 53);
    EXPECT_EQ(SlotDelPID(0x16), -1);
}

TEST_F(Catalogo, TheShippedDatabaseIsOnlyReadAndGivesTheFlags) {
    campione();
    // Read-only from the start, so the checks below would show both a changed byte and a
    // permission quietly given back.
    QFile::setPermissions(file(), QFile::ReadOwner);  // shipped read-only: it stays so
    const QByteArray prima = impronta();
    CostruiscoTabellaPID();
    CostruiscoTabellaPID();  // twice gives the same table
    EXPECT_EQ(impronta(), prima);
    EXPECT_FALSE(QFile::permissions(file()) & QFile::WriteOwner);
    // 0x59 is the highest handled PID here; 0x5A, the last one looked at, is not handled.
    for (int p : {0x0C, 0x13, 0x1D, 0x4F, 0x50, 0x01, 0x59}) EXPECT_EQ(TabellaPID[size_t(p)].Gestito, -1) << p;
    for (int p : {0x11, 0x02, 0x5A}) EXPECT_EQ(TabellaPID[size_t(p)].Gestito, 0) << p;
    for (int p = 1; p <= 0x5A; ++p) {
        // Eight PIDs are requested by default: 0x04 to 0x07, 0x0B to 0x0D and 0x0F. The loop also
        // proves that no other PID carries the flag.
        const bool predefinito = (p >= 0x04 && p <= 0x07) || (p >= 0x0B && p <= 0x0D) || p == 0x0F;
        EXPECT_EQ(TabellaPID[size_t(p)].ReqDefault, predefinito ? -1 : 0) << p;
    }
}

TEST_F(Catalogo, ATableWithoutItsIndexGetsIt_OddRowsAreSkipped) {
    dao::Database db;
    QDir().mkpath(folder.path() + QStringLiteral("/SENSORI"));
    ASSERT_EQ(dao::CreateDatabase(file(), connessione(), dao::dbEncrypt, db), dao::err::Ok);
    dao::TableDef t(QStringLiteral("SERVICE01"));
    // Only the fields are added, so the table exists without its index.
    for (const dao::Field& f : SchemaService01().Campi) t.AppendField(f);
    ASSERT_EQ(db.AppendTableDef(t), dao::err::Ok);
    dao::Recordset r;
    ASSERT_EQ(db.OpenTable(QStringLiteral("SERVICE01"), r), dao::err::Ok);
    // One good row and one just outside each end of the range: 0 lies below the first PID, 91 is
    // one past 0x5A (90). All three are marked as handled, so only the range can keep the count at
    // 1.
    for (int pid : {12, 0, 91}) {
        r.AddNew();
        r.SetField(QStringLiteral("PID"), pid);
        r.SetField(QStringLiteral("Gestito"), -1);
        r.SetField(QStringLiteral("ReqDefault"), -1);
        r.Update();
    }
    r.Close();
    db.Close();
    CostruiscoTabellaPID();
    EXPECT_EQ(gestiti(), 1);
    EXPECT_EQ(TabellaPID[12].Gestito, -1);
    EXPECT_EQ(TabellaPID[0].Gestito, 0);
    // Opened again because the index has to be in the file, not just in the table built in memory.
    ASSERT_EQ(dao::OpenDatabase(file(), 0, true, connessione(), db), dao::err::Ok);
    ASSERT_EQ(db.GetTableDef(QStringLiteral("SERVICE01"), t), dao::err::Ok);
    EXPECT_NE(t.FindIndex(QStringLiteral("PID")), nullptr);
}

TEST_F(Catalogo, AReadOnlyFileWithoutItsTableIsMadeWritableForIt) {
    {
        // The block closes and destroys the database object before the permissions change and the
        // build opens the file itself.
        dao::Database db;
        QDir().mkpath(folder.path() + QStringLiteral("/SENSORI"));
        ASSERT_EQ(dao::CreateDatabase(file(), connessione(), dao::dbEncrypt, db), dao::err::Ok);
        db.Close();
    }
    QFile::setPermissions(file(), QFile::ReadOwner);
    CostruiscoTabellaPID();
    // Write permission is given back here because the table has to be added; a read-only file that
    // is already whole keeps its permissions.
    EXPECT_TRUE(QFile::permissions(file()) & QFile::WriteOwner);
    dao::Database db;
    ASSERT_EQ(dao::OpenDatabase(file(), 0, true, connessione(), db), dao::err::Ok);
    dao::TableDef t;
    ASSERT_EQ(db.GetTableDef(QStringLiteral("SERVICE01"), t), dao::err::Ok);
    EXPECT_NE(t.FindIndex(QStringLiteral("PID")), nullptr);
}

TEST_F(Catalogo, TheBitmapSupportsOnlyHandledPids) {
    campione();
    CostruiscoTabellaPID();
    // A choice made before decoding, to show that the decoder resets the values of the slots but
    // not what is to be shown.
    TabellaValoriOBD[3].DaVisualizzare = -1;
    // 0x11 is in the bitmap but not handled; 0x0D handled but not in it.
    ASSERT_TRUE(DecodificoPIDSupportati(Risposta(RispostaDC({0x0C, 0x11, 0x59}))));
    EXPECT_TRUE(PIDSupportato(0x0C));
    EXPECT_TRUE(PIDSupportato(0x59));
    EXPECT_FALSE(PIDSupportato(0x11));
    EXPECT_FALSE(PIDSupportato(0x0D));
    for (const RecordValoreOBD& s : TabellaValoriOBD) EXPECT_EQ(s.Valore, QStringLiteral("--------"));
    // Slot 53 has its PID again after the reset, although 0x01 was not among the supported PIDs of
    // this reply.
    EXPECT_EQ(TabellaValoriOBD[53].PID, 0x01);
    EXPECT_EQ(TabellaValoriOBD[3].DaVisualizzare, -1);

    // Every bit: exactly the handled PIDs; bits past 0x5A are not read.
    QByteArray tutti = QByteArray::fromHex("61DC1003FF") + QByteArray(12, char(0xFF));
    ASSERT_TRUE(DecodificoPIDSupportati(Risposta(tutti)));
    // PID 0 has to stay unsupported even with all the bits set.
    for (int p = 0; p <= 0x5A; ++p) EXPECT_EQ(TabellaPID[size_t(p)].Supportato, p ? TabellaPID[size_t(p)].Gestito : 0);

    // A bitmap byte missing: a failure, nothing changed.
    EXPECT_FALSE(DecodificoPIDSupportati(Risposta(tutti.left(16))));
    // The short reply was refused before it touched the table, so the support from the full bitmap
    // still stands.
    EXPECT_TRUE(PIDSupportato(0x0C));
    // With 11 the answer depends on PID 0x0F: a reply with only 0x0C gives 0, and so does one cut
    // to 12 bytes, even though it was built for 0x0F.
    EXPECT_EQ(ControlloPIDSupportato(Risposta(RispostaDC({0x0F})), 11), 1);
    EXPECT_EQ(ControlloPIDSupportato(Risposta(RispostaDC({0x0C})), 11), 0);
    EXPECT_EQ(ControlloPIDSupportato(Risposta(RispostaDC({0x0F}).left(12)), 11), 0);
}

}  // namespace
}  // namespace cadrix::test
