/*
 * Checks the writing of a calibration file from the working image: 4000 text records of eight
 * bytes become an S0 header with the date, 100 S2 records of 40 words and a closing S8. A test
 * writes an image through the fixture, calls ScrivoFileMappa with a target name that has no
 * extension, then reads the result back as lines. The failure tests start from an old target file,
 * which must survive unchanged with no staging file beside it. ScrivoRecordS2 is also called
 * alone, for a record shorter than 40 words. The header's date comes from the fixture's fake
 * clock.
 */
#include "pages/programming/FileMappa.h"

#include "base/Stato.h"
#include "pages/programming/RigheSRecord.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace cadrix {
namespace {

class FileMappaTest : public test::ProgramFolderTest {
protected:
    // base() carries no extension; the writer takes it from this global, so it has to be set
    // before a write.
    void SetUp() override { EstensioneFileMappa = QStringLiteral(".FSR"); }
    QString immagine(const QList<int>& parole) {
        QByteArray b;
        for (int v : parole) {
            // Six characters whatever the sign, then CR LF: -1 gives -00001 and 100 gives 000100.
            // The fixed eight bytes let the tests cut or damage an image at n * 8.
            const QString t = v < 0 ? QStringLiteral("-%1").arg(-v, 5, 10, QLatin1Char('0'))
                                    : QStringLiteral("%1").arg(v, 6, 10, QLatin1Char('0'));
            b += t.toLatin1() + "\r\n";
        }
        folder.write(QStringLiteral("CDXMAPPA.TMP"), b);
        return folder.file(QStringLiteral("CDXMAPPA.TMP"));
    }
    QString base() const { return folder.file(QStringLiteral("USER_MAPS/LPG/PROVA")); }
    // The old calibration file in place; an image of 4000 records of 1.
    QByteArray VecchioFile() {
        QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
        folder.write(QStringLiteral("USER_MAPS/LPG/PROVA.FSR"), "old\r\n");
        QByteArray whole;
        for (int n = 0; n < 4000; ++n) whole += "000001\r\n";
        return whole;
    }
    // `img` as the working image makes no calibration file (the write says
    // `esito`, or any failure): the old one stays, no staging file is left.
    void Rifiutata(const QByteArray& img, std::optional<int16_t> esito, const char* nome) {
        SCOPED_TRACE(nome);
        folder.write(QStringLiteral("CDXMAPPA.TMP"), img);
        const int16_t e = ScrivoFileMappa(folder.file(QStringLiteral("CDXMAPPA.TMP")), base());
        if (esito) EXPECT_EQ(e, *esito);
        else EXPECT_NE(e, kFileMappaScritto);
        EXPECT_EQ(folder.read(QStringLiteral("USER_MAPS/LPG/PROVA.FSR")), QStringLiteral("old\r\n"));
        nessunAppoggio();
    }
    QStringList righe() const {
        QString t = folder.read(QStringLiteral("USER_MAPS/LPG/PROVA.FSR"));
        // The last line must end in CR LF too; it is cut before the split, which would otherwise
        // add an empty line to the count.
        EXPECT_TRUE(t.endsWith(QLatin1String("\r\n")));
        t.chop(2);
        return t.split(QStringLiteral("\r\n"));
    }
    void nessunAppoggio() const {
        const QStringList resti = QDir(folder.file(QStringLiteral("USER_MAPS/LPG"))).entryList({"PROVA.AP*", "*.PART"});
        EXPECT_TRUE(resti.isEmpty()) << resti.join(' ').toStdString();
    }
    test::FakeClock orologio{QDateTime(QDate(2009, 3, 5), QTime(12, 0))};
};

// A whole image of 4000 words: the first ones given, the rest 0.
QList<int> intera(const QList<int>& primi) {
    // An image of fewer words is refused, so a test that cares about three of them still has to
    // fill up the 4000.
    QList<int> parole = primi;
    while (parole.size() < 4000) parole << 0;
    return parole;
}

TEST_F(FileMappaTest, ByteExactFirstAndLastRecords) {
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
    EXPECT_EQ(ScrivoFileMappa(immagine(intera({0, -1, 100})), base()), kFileMappaScritto);
    const QStringList r = righe();
    ASSERT_EQ(r.size(), 102);
    // After the count 10 and the address 0000 come four 30, the date 05032009 and five 30. The
    // bytes add up to 1F1, and the complement of F1 is the checksum 0E.
    EXPECT_EQ(r[0], QStringLiteral("S0100000303030300503200930303030300E"));
    EXPECT_EQ(r[1], test::RigaS2(0x0E0000, QStringLiteral("0000FFFF0064") + QString(148, QLatin1Char('0'))));
    EXPECT_EQ(r[101], QStringLiteral("S804000000FB"));
    nessunAppoggio();
    clock::SetFakeDate(QDate(2010, 1, 9));
    EXPECT_EQ(ScrivoFileMappa(immagine(intera({0})), base()), kFileMappaScritto);
    // The date digits follow S0, the count, the address and the four 30: 2 + 2 + 4 + 8 = 16.
    EXPECT_EQ(righe()[0].mid(16, 8), QStringLiteral("09012010"));
}

TEST_F(FileMappaTest, FullImageReadBySrecInfo) {
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
    QList<int> parole;
    // Word 0 is -32768 and the step of 37 wraps past 65535 before the end, so the image holds
    // words of both signs.
    for (int n = 0; n < 4000; ++n) parole << (n * 37) % 65536 - 32768;
    EXPECT_EQ(ScrivoFileMappa(immagine(parole), base()), kFileMappaScritto);
    const QStringList r = righe();
    ASSERT_EQ(r.size(), 102);
    for (int i = 1; i <= 100; ++i) {
        // 2 characters for S2, 2 for the count, 6 of address, 160 of data and 2 of checksum.
        EXPECT_EQ(r[i].size(), 172);
        EXPECT_EQ(r[i].mid(4, 6), QStringLiteral("%1").arg(0xE0000 + 0x50 * (i - 1), 6, 16, QLatin1Char('0')).toUpper());
    }
    // 99 records of 0x50 bytes lie before it: 99 * 80 = 7920 = 0x1EF0. Its 80 bytes end at 0E1F3F,
    // the limit srec_info reports below.
    EXPECT_EQ(r[100].mid(4, 6), QStringLiteral("0E1EF0"));
    // The words in order, high byte first.
    EXPECT_EQ(r[1].mid(10, 8), QStringLiteral("80008025"));
    bool presente = false;
    const QString info = test::SrecInfo(folder.file(QStringLiteral("USER_MAPS/LPG/PROVA.FSR")), presente);
    if (!presente) GTEST_SKIP() << "srec_info is not installed";
    EXPECT_TRUE(info.contains(QLatin1String("0E0000 - 0E1F3F"))) << info.toStdString();
}

TEST_F(FileMappaTest, PartialRecordAndEdgeWords) {
    // The records of 41 words: a whole one of 40, then one of a word.
    const QString img = immagine(QList<int>(41, 1));
    EXPECT_EQ(ScrivoRecordS2(img, folder.file(QStringLiteral("RECORD.AP1")), 1, 41, 0xE0000), 0);
    const QStringList r = folder.read(QStringLiteral("RECORD.AP1")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1], test::RigaS2(0x0E0050, QStringLiteral("0001")));
    // The count follows the shorter data: 3 address bytes, 2 of the single word and 1 of checksum.
    EXPECT_EQ(r[1].mid(2, 2), QStringLiteral("06"));

    // Edge words of a whole image, high byte first.
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
    EXPECT_EQ(ScrivoFileMappa(immagine(intera({-32768, 0, 0, 32767})), base()), kFileMappaScritto);
    EXPECT_TRUE(righe()[1].startsWith(QStringLiteral("S2540E00008000000000007FFF")));
    nessunAppoggio();
}

// An image that is not whole (a memory read cut short, a damaged file) makes
// no calibration file: the old one stays.
TEST_F(FileMappaTest, AnImageThatIsNotWholeIsRefused) {
    const QByteArray whole = VecchioFile();
    // The case with a blank line keeps the 32000 bytes of a whole image: a line end takes the
    // place of two digits at record index 100, so a check of the size alone would let it through.
    struct Caso {
        const char* nome;
        QByteArray immagine;
    } casi[] = {
        {"empty", QByteArray()},
        {"three words", "000000\r\n-00001\r\n000100\r\n"},
        {"records 1-2048", whole.left(2048 * 8)},
        {"one record short", whole.left(3999 * 8)},
        {"a short tail", whole.left(3999 * 8 + 5)},
        {"one record more", whole + "000001\r\n"},
        {"a blank line inside", whole.left(100 * 8) + "\r\n" + whole.mid(100 * 8 + 2)},
    };
    // No particular code is asked for here, just one other than kFileMappaScritto.
    for (const Caso& c : casi) Rifiutata(c.immagine, std::nullopt, c.nome);
}

TEST_F(FileMappaTest, FailuresLeaveTheOldFile) {
    const QByteArray whole = VecchioFile();
    // Both damages keep the size and touch one record, at index 1 and index 0, so they are found
    // while the records are converted.
    struct Caso {
        const char* nome;
        QByteArray immagine;
        int16_t esito;
    } casi[] = {
        {"letters", QByteArray(whole).replace(8, 8, "00A001\r\n"), kFileMappaErroreRecord},
        {"star line", QByteArray(whole).replace(0, 8, "*00001\r\n"), kFileMappaErroreRecord},
    };
    for (const Caso& c : casi) Rifiutata(c.immagine, c.esito, c.nome);
    EXPECT_EQ(ScrivoFileMappa(folder.file(QStringLiteral("NONE.TMP")), base()), kFileMappaErrore);
    // The image is never changed.
    EXPECT_EQ(folder.read(QStringLiteral("CDXMAPPA.TMP")).toLatin1(), QByteArray(whole).replace(0, 8, "*00001\r\n"));
}

TEST_F(FileMappaTest, ReplacesAnExistingTargetButNotAReadOnlyOne) {
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG")));
    const QString target = folder.file(QStringLiteral("USER_MAPS/LPG/PROVA.FSR"));
    folder.write(QStringLiteral("USER_MAPS/LPG/PROVA.FSR"), "old\r\n");
    EXPECT_EQ(ScrivoFileMappa(immagine(intera({5})), base()), kFileMappaScritto);
    EXPECT_TRUE(righe()[1].startsWith(QStringLiteral("S2540E00000005")));

    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(ScrivoFileMappa(immagine(intera({6})), base()), kFileMappaErrore);
    // The first word is still the 5 of the write before, not the 6 just refused.
    EXPECT_TRUE(righe()[1].startsWith(QStringLiteral("S2540E00000005")));
    nessunAppoggio();
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FileMappaTest, MissingFolderIsAFailureWithoutLeftovers) {
    EXPECT_NE(ScrivoFileMappa(immagine(intera({1})), folder.file(QStringLiteral("NOFOLDER/PROVA"))), kFileMappaScritto);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("NOFOLDER/PROVA.FSR"))));
}

}  // namespace
}  // namespace cadrix
