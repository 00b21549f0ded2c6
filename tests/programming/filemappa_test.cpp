/*
 * Checks ScrivoFileMappa, which turns a text image of signed 16-bit words into a Motorola S-record
 * file. Each test writes an image to CDXMAPPA.TMP, passes its path with a target path lacking the
 * extension, and reads back PROVA.FSR. The result is one S0 header holding the date, S2 records of
 * up to 40 words from address 0E0000, and an S8 end record. Failures must leave the old target as
 * it was and no working files beside it.
 */
#include "programming/FileMappa.h"

#include "base/Stato.h"
#include "programming/Fixture.h"
#include "support/ClockTest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace cadrix {
namespace {

class FileMappaTest : public test::ProgramFolderTest {
protected:
    // The extension is a global that is added to the target path, so it must be set before a test
    // writes or reads PROVA.FSR.
    void SetUp() override { EstensioneFileMappa = QStringLiteral(".FSR"); }
    // Writes one word a line, six characters and CR LF: 100 becomes 000100 and -1 becomes -00001.
    // The minus sign takes one of the six places, so a negative number is padded to five digits.
    QString immagine(const QList<int>& parole) {
        QByteArray b;
        for (int v : parole) {
            const QString t = v < 0 ? QStringLiteral("-%1").arg(-v, 5, 10, QLatin1Char('0'))
                                    : QStringLiteral("%1").arg(v, 6, 10, QLatin1Char('0'));
            b += t.toLatin1() + "\r\n";
        }
        folder.write(QStringLiteral("CDXMAPPA.TMP"), b);
        return folder.file(QStringLiteral("CDXMAPPA.TMP"));
    }
    QString base() const { return folder.file(QStringLiteral("USER_MAPS/LPG/PROVA")); }
    // The last CR LF is checked and then cut off; left in, it would give the split an extra empty
    // line and spoil the record counts.
    QStringList righe() const {
        QString t = folder.read(QStringLiteral("USER_MAPS/LPG/PROVA.FSR"));
        EXPECT_TRUE(t.endsWith(QLatin1String("\r\n")));
        t.chop(2);
        return t.split(QStringLiteral("\r\n"));
    }
    void nessunAppoggio() const {
        const QStringList resti = QDir(folder.file(QStringLiteral("USER_MAPS/LPG"))).entryList({"PROVA.AP*", "*.PART"});
        EXPECT_TRUE(resti.isEmpty()) << resti.join(' ').toStdString();
    }
    // Fixes today at 5 March 2009, since the header holds the date and could not be compared byte
    // for byte otherwise.
    test::FakeClock orologio{QDateTime(QDate(2009, 3, 5), QTime(12, 0))};
};

TEST_F(FileMappaTest, ThreeWordsByteExact) {
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
    // In the data record 0A counts 10 bytes: three of address, six of data, one checksum. The
    // words are 0000, FFFF for -1 and 0064 for 100. The bytes before the checksum add up to 27A,
    // and the complement of 7A is 85.
    EXPECT_EQ(ScrivoFileMappa(immagine({0, -1, 100}), base()), kFileMappaScritto);
    EXPECT_EQ(righe(), (QStringList{"S0100000303030300503200930303030300E", "S20A0E00000000FFFF006485", "S804000000FB"}));
    nessunAppoggio();
    clock::SetFakeDate(QDate(2010, 1, 9));
    EXPECT_EQ(ScrivoFileMappa(immagine({0}), base()), kFileMappaScritto);
    // The date is eight digits, day, month and year, after S0, the count, the address and four
    // bytes of 30.
    EXPECT_EQ(righe()[0].mid(16, 8), QStringLiteral("09012010"));
}

TEST_F(FileMappaTest, FullImageReadBySrecInfo) {
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
    QList<int> parole;
    // Spreads the words over the whole signed range: the first is -32768, or 8000, and the second
    // -32731, or 8025.
    for (int n = 0; n < 4000; ++n) parole << (n * 37) % 65536 - 32768;
    EXPECT_EQ(ScrivoFileMappa(immagine(parole), base()), kFileMappaScritto);
    const QStringList r = righe();
    // 4000 words at 40 to a record make 100 data records, plus the header and the end record.
    ASSERT_EQ(r.size(), 102);
    for (int i = 1; i <= 100; ++i) {
        // S2, two count digits, six of address, 160 of data and two of checksum make 172. Each
        // record moves the address on by 0x50, its 80 bytes.
        EXPECT_EQ(r[i].size(), 172);
        EXPECT_EQ(r[i].mid(4, 6), QStringLiteral("%1").arg(0xE0000 + 0x50 * (i - 1), 6, 16, QLatin1Char('0')).toUpper());
    }
    EXPECT_EQ(r[100].mid(4, 6), QStringLiteral("0E1EF0"));
    // The words in order, high byte first.
    EXPECT_EQ(r[1].mid(10, 8), QStringLiteral("80008025"));
    bool presente = false;
    const QString info = test::SrecInfo(folder.file(QStringLiteral("USER_MAPS/LPG/PROVA.FSR")), presente);
    if (!presente) GTEST_SKIP() << "srec_info is not installed";
    EXPECT_TRUE(info.contains(QLatin1String("0E0000 - 0E1F3F"))) << info.toStdString();
}

TEST_F(FileMappaTest, PartialRecordEmptyImageAndEdgeWords) {
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
    // One word more than a record holds: the last goes alone to 0E0050, with a count of 06 for
    // three address bytes, two data bytes and the checksum.
    QList<int> parole(41, 1);
    EXPECT_EQ(ScrivoFileMappa(immagine(parole), base()), kFileMappaScritto);
    QStringList r = righe();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[2], test::RigaS2(0x0E0050, QStringLiteral("0001")));
    EXPECT_EQ(r[2].mid(2, 2), QStringLiteral("06"));

    EXPECT_EQ(ScrivoFileMappa(immagine({}), base()), kFileMappaScritto);
    // An empty image is no error: the header and the end record are still written.
    EXPECT_EQ(righe().size(), 2);

    // An empty line follows the second word. The record ends with a third word of 0000, and the
    // 032767 behind it does not appear as 7FFF.
    folder.write(QStringLiteral("CDXMAPPA.TMP"), "-32768\r\n000000\r\n\r\n032767\r\n");
    EXPECT_EQ(ScrivoFileMappa(folder.file(QStringLiteral("CDXMAPPA.TMP")), base()), kFileMappaScritto);
    EXPECT_EQ(righe()[1], test::RigaS2(0x0E0000, QStringLiteral("800000000000")));
    nessunAppoggio();
}

TEST_F(FileMappaTest, FailuresLeaveTheOldFile) {
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
    folder.write(QStringLiteral("USER_MAPS/LPG/PROVA.FSR"), "old\r\n");
    struct Caso {
        const char* nome;
        QByteArray immagine;
        int16_t esito;
    } casi[] = {
        {"letters", "000001\r\n00A001\r\n", kFileMappaErroreRecord},
        {"star line", "*00001\r\n000001\r\n", kFileMappaErroreRecord},
    };
    // Whether the bad line comes first or after a good one, the outcome is the same: the record
    // error, the old target intact and nothing left over.
    for (const Caso& c : casi) {
        folder.write(QStringLiteral("CDXMAPPA.TMP"), c.immagine);
        EXPECT_EQ(ScrivoFileMappa(folder.file(QStringLiteral("CDXMAPPA.TMP")), base()), c.esito) << c.nome;
        EXPECT_EQ(folder.read(QStringLiteral("USER_MAPS/LPG/PROVA.FSR")), QStringLiteral("old\r\n")) << c.nome;
        nessunAppoggio();
    }
    // An image that cannot be found has its own code, apart from the one for a bad line.
    EXPECT_EQ(ScrivoFileMappa(folder.file(QStringLiteral("NONE.TMP")), base()), kFileMappaErrore);
    // The image is never changed.
    EXPECT_EQ(folder.read(QStringLiteral("CDXMAPPA.TMP")), QStringLiteral("*00001\r\n000001\r\n"));
}

TEST_F(FileMappaTest, ReplacesAnExistingTargetButNotAReadOnlyOne) {
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
    const QString target = folder.file(QStringLiteral("USER_MAPS/LPG/PROVA.FSR"));
    folder.write(QStringLiteral("USER_MAPS/LPG/PROVA.FSR"), "old\r\n");
    EXPECT_EQ(ScrivoFileMappa(immagine({5}), base()), kFileMappaScritto);
    EXPECT_EQ(righe()[1], test::RigaS2(0x0E0000, QStringLiteral("0005")));

    // On Unix a rename can replace a read-only file, as it needs rights on the folder only; the
    // refusal must therefore come from the target's own permissions.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(ScrivoFileMappa(immagine({6}), base()), kFileMappaErrore);
    EXPECT_EQ(righe()[1], test::RigaS2(0x0E0000, QStringLiteral("0005")));
    nessunAppoggio();
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FileMappaTest, MissingFolderIsAFailureWithoutLeftovers) {
    // Any result but success will do here; which failure code comes back is left open.
    EXPECT_NE(ScrivoFileMappa(immagine({1}), folder.file(QStringLiteral("NOFOLDER/PROVA"))), kFileMappaScritto);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("NOFOLDER/PROVA.FSR"))));
}

}  // namespace
}  // namespace cadrix
