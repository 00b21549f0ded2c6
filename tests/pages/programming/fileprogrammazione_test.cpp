/*
 * Checks the merge that makes the file for the ECU from a calibration and, when asked, a
 * variator's software. CreoFileProgrammazione is fed small S-record files built with RigaS2, and
 * its output is read back line by line: the name patched into the record at 0E0000, lines kept in
 * their order or dropped, and a closing S8 with the XOR of the words in a window of addresses.
 * AccumuloXorRecord, which gathers such an XOR, is also tried alone on single records. A missing
 * input must return false and leave the earlier output in place.
 */
#include "pages/programming/FileProgrammazione.h"

#include "pages/programming/RigheSRecord.h"
#include "pages/programming/SRecord.h"

#include <QDir>
#include <gtest/gtest.h>

namespace cadrix {
namespace {

using test::CifreDi;
using test::RigaS2;
using test::Righe;

class FileProgrammazioneTest : public test::ProgramFolderTest {
protected:
    void SetUp() override { QDir().mkpath(folder.file(QStringLiteral("SOFTWARE"))); }
    QString scrivo(const QString& nome, const QStringList& righe) {
        folder.write(nome, Righe(righe));
        return folder.file(nome);
    }
    QStringList letto(const QString& nome) const {
        QString t = folder.read(nome);
        EXPECT_TRUE(t.endsWith(QLatin1String("\r\n")));
        t.chop(2);
        return t.split(QStringLiteral("\r\n"));
    }
    QString bersaglio() const { return folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP")); }
    // The identification record of a calibration: start word, 12 name bytes.
    const QString id = RigaS2(0x0E0000, QStringLiteral("00010000") + CifreDi(QByteArray(12, '\0')) + "AABB");
};

TEST_F(FileProgrammazioneTest, MergesPatchesNameDropsHighRecordsAndEndsWithTheCheck) {
    // This record and the next lie inside the XOR window. Those at 03FFF8 and 0E0050 and the S1
    // stay in the file but add nothing to the check.
    const QString sw1 = RigaS2(0x010000, QStringLiteral("12345678"));
    const QString sw2 = RigaS2(0x3FFF0, QStringLiteral("0F0F"));
    const QString fuori = RigaS2(0x3FFF8, QStringLiteral("FFFF"));  // above the window
    const QString cal = RigaS2(0x0E0050, QStringLiteral("0102"));
    const QString alto = RigaS2(0x0FBFF0, QStringLiteral("0303"));
    const QString sorgente = scrivo(QStringLiteral("USER_MAPS/LPG/A.FSR"),
                                    {QStringLiteral("S0030000FC"), id, sw1, cal, QStringLiteral("S1050000ABCD82"), alto,
                                     sw2, fuori, QStringLiteral("S5030003F9"), QStringLiteral("S804000000FB"),
                                     QStringLiteral("S9030000FC")});
    ASSERT_TRUE(CreoFileProgrammazione(sorgente, QString(), bersaglio(), QStringLiteral("Q73AA001002"), false, QString()));
    const QStringList r = letto(QStringLiteral("SOFTWARE/FILEULP.ULP"));
    const QString nomeId =
        RigaS2(0x0E0000, QStringLiteral("00010000") + CifreDi("Q73AA001002") + QStringLiteral("00") + "AABB");
    // 1234 ^ 5678 = 444C, and 444C ^ 0F0F = 4B43. The word is written twice, so the last line is
    // S8054B434B43DE.
    const int x = 0x1234 ^ 0x5678 ^ 0x0F0F;
    const QString parole = QStringLiteral("%1").arg(x, 4, 16, QLatin1Char('0')).toUpper();
    const QString controllo = QStringLiteral("S805") + parole + parole + test::SommaSRecord("05" + parole + parole);
    // The record at 0FBFF0 and the source's own S5, S8 and S9 are gone; the rest keep their order.
    EXPECT_EQ(r, (QStringList{"S0030000FC", nomeId, sw1, cal, "S1050000ABCD82", sw2, fuori, controllo}));
    EXPECT_FALSE(QFile::exists(bersaglio() + ".PART"));
    EXPECT_TRUE(ControlloFileSRecord(bersaglio(), true).Valido());

    bool presente = false;
    test::SrecInfo(bersaglio(), presente);
    if (!presente) GTEST_SKIP() << "srec_info is not installed";
    // Run directly for its exit code and its warning: a plain S8 holds an address and a checksum,
    // count 04, while the check record's 05 adds a byte of data.
    QProcess p;
    p.start(QStringLiteral("srec_info"), {bersaglio()});
    p.waitForFinished(10000);
    EXPECT_EQ(p.exitCode(), 0);
    const QString avviso = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(avviso.contains(QLatin1String("data in termination record"))) << avviso.toStdString();
}

TEST_F(FileProgrammazioneTest, CalibrationOnlyCheckAndSecondFile) {
    const QString sorgente = scrivo(QStringLiteral("A.FSR"), {id, RigaS2(0x0E0050, QStringLiteral("0102"))});
    // A blank second name counts as none, so the check record is written. No word lies inside the
    // window, so the XOR is 0 and the checksum of 05 and four zero bytes is FA.
    ASSERT_TRUE(CreoFileProgrammazione(sorgente, QStringLiteral(" "), bersaglio(), QStringLiteral("Q"), false, QString()));
    EXPECT_EQ(letto(QStringLiteral("SOFTWARE/FILEULP.ULP")).last(), QStringLiteral("S80500000000FA"));
    // Naming a second file is enough to leave the check record out; sw.S19 is not made here and
    // the merge still succeeds.
    ASSERT_TRUE(CreoFileProgrammazione(sorgente, QStringLiteral("sw.S19"), bersaglio(), QStringLiteral("Q"), false,
                                       QString()));
    EXPECT_EQ(letto(QStringLiteral("SOFTWARE/FILEULP.ULP")).last(), RigaS2(0x0E0050, QStringLiteral("0102")));
}

TEST_F(FileProgrammazioneTest, LongNameIsCutAtTheLineEnd) {
    // 22 characters, with the data at indexes 10 to 19. The name is written from index 18, so one
    // data byte is all the room it has before the checksum.
    const QString corto = RigaS2(0x0E0000, QStringLiteral("0000000000"));
    const QString sorgente = scrivo(QStringLiteral("A.FSR"), {corto});
    ASSERT_TRUE(CreoFileProgrammazione(sorgente, QString(), bersaglio(), QStringLiteral("Q73AA001002"), false, QString()));
    const QString r = letto(QStringLiteral("SOFTWARE/FILEULP.ULP")).first();
    ASSERT_EQ(r.size(), corto.size());
    // Characters 19.. overwritten with the name's digits, then the checksum
    // recomputed in place of the last two.
    QString atteso = corto;
    const QString cifre = CifreDi("Q73AA001002");
    for (int i = 0; 18 + i < atteso.size() && i < cifre.size(); ++i) atteso[18 + i] = cifre[i];
    // Of the name's digits 51 37 the 51 stays and the 37 gives way to the checksum: 09 + 0E + 51 =
    // 68, complement 97.
    atteso.replace(atteso.size() - 2, 2, test::SommaSRecord(atteso.mid(2, atteso.size() - 4)));
    EXPECT_EQ(r, atteso);
}

TEST_F(FileProgrammazioneTest, VariatorRecordsAndMissingInputs) {
    const QString sorgente = scrivo(QStringLiteral("A.FSR"), {id});
    const QString var = scrivo(QStringLiteral("SOFTWARE/V.S19"),
                               {QStringLiteral("S0030000FC"), QStringLiteral("S1050000ABCD82"), RigaS2(0x010000, "FFFF"),
                                QStringLiteral("S9030000FC")});
    // The second name x keeps the check record out, so the last line shows what the variator's
    // file gave: its S1, with the S2 and S9 after it left behind.
    ASSERT_TRUE(CreoFileProgrammazione(sorgente, QStringLiteral("x"), bersaglio(), QStringLiteral("N"), true, var));
    EXPECT_EQ(letto(QStringLiteral("SOFTWARE/FILEULP.ULP")).last(), QStringLiteral("S1050000ABCD82"));

    // An earlier output that both failed merges must leave as it is: the first lacks the
    // variator's software, the second the calibration.
    folder.write(QStringLiteral("SOFTWARE/FILEULP.ULP"), "before\r\n");
    EXPECT_FALSE(CreoFileProgrammazione(sorgente, QString(), bersaglio(), QStringLiteral("N"), true,
                                        folder.file(QStringLiteral("SOFTWARE/none.S19"))));
    EXPECT_FALSE(CreoFileProgrammazione(folder.file(QStringLiteral("none.FSR")), QString(), bersaglio(),
                                        QStringLiteral("N"), false, QString()));
    EXPECT_EQ(folder.read(QStringLiteral("SOFTWARE/FILEULP.ULP")), QStringLiteral("before\r\n"));
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("SOFTWARE"))).entryList({"*.PART", "APPOGGIO.APP"}).isEmpty());
}

TEST(AccumuloXor, OddRecordUsesItsChecksumAndTheWindowReadsSixDigits) {
    int32_t x = 0;
    bool primo = true;
    const QString dispari = RigaS2(0x020000, QStringLiteral("123456"));
    AccumuloXorRecord(dispari, x, primo);
    EXPECT_FALSE(primo);
    // The checksum fills the low byte of the odd last word: 07 + 02 + 12 + 34 + 56 = A5,
    // complement 5A, so the result is 1234 ^ 565A = 446E.
    EXPECT_EQ(x, 0x1234 ^ (0x56 * 256 + dispari.right(2).toInt(nullptr, 16)));
    int32_t y = 7;
    bool p2 = true;
    AccumuloXorRecord(RigaS2(0x0E0000, QStringLiteral("1234")), y, p2);  // outside the window
    AccumuloXorRecord(QStringLiteral("S1050000ABCD82"), y, p2);
    // A record that adds nothing leaves both the sum and the first-word flag as they were.
    EXPECT_TRUE(p2);
    EXPECT_EQ(y, 7);
}

}  // namespace
}  // namespace cadrix
