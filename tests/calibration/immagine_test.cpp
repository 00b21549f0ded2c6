// The working image: record texts, values, writes that keep the line end,
// gaps of whole records, and no image made by a read or a write.
#include "calibration/ImmagineMappa.h"

#include "support/base/ProgramFolder.h"

#include <QFile>
#include <cmath>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace cadrix {
namespace {

using test::ProgramFolderTest;

class Immagine : public ProgramFolderTest {};

TEST_F(Immagine, RecordTextsReadAsTheirIntegerOrZero) {
    // Seven whole records of eight bytes, six characters and a two-byte line end, then a tail of
    // four characters. The tail is not counted by NumeroRecord, yet record 8 still reads as 1.
    // Records are numbered from 1, so 0 and 9 fall outside and read as 0.
    folder.write("CDXMAPPA.TMP", QByteArray("000123\r\n") + "-01234\r\n" + "00-012\r\n" + "00 012\r\n" +
                                         "00A012\r\n" + "065535\r\n" + "      \r\n" + "0001");
    FileImmagine f;
    ASSERT_TRUE(f.Apro(PercorsoImmagineMappa(), true));
    EXPECT_EQ(f.NumeroRecord(), 7);
    struct Caso {
        int32_t record;
        double valore;
    } casi[] = {{1, 123}, {2, -1234}, {3, -12}, {4, 0}, {5, 0}, {6, 65535}, {7, 0}, {8, 1}, {9, 0}, {0, 0}};
    for (const Caso& c : casi) EXPECT_EQ(f.Valore(c.record), c.valore) << c.record;
    EXPECT_EQ(f.Testo(2), "-01234");
    EXPECT_EQ(f.Testo(9), "");
}

TEST_F(Immagine, AWriteReplacesSixCharactersAndKeepsTheLineEnd) {
    // Record 2 has its line end reversed, which shows whether a write leaves those two bytes alone
    // or puts its own.
    folder.write("CDXMAPPA.TMP", QByteArray("000001\r\n") + "000002\n\r" + "000003\r\n");
    const QString p = PercorsoImmagineMappa();
    struct Caso {
        int32_t record;
        double valore;
        const char* riga;
    } casi[] = {
        {2, 123.5, "000124\n\r"},
        {1, -1, "-00001\r\n"},
        {3, -32768, "-32768\r\n"},
        {2, 65535, "065535\n\r"},
        {1, 256 * 'A' + 'B', "016706\r\n"},
    };
    // The cases run in order on one file, and records 1 and 2 are written twice, so the final
    // comparison sees their later values. A half rounds away from zero: 123.5 becomes 124.
    for (const Caso& c : casi) {
        ASSERT_TRUE(ScrivoValoreImmagine(p, c.record, c.valore));
        FileImmagine f;
        ASSERT_TRUE(f.Apro(p, true));
        // Only the six characters are compared here; the line ends are checked on the whole file
        // after the loop.
        EXPECT_EQ(f.Testo(c.record), QString::fromLatin1(c.riga).left(6));
        EXPECT_EQ(f.Valore(c.record), std::round(c.valore));
    }
    EXPECT_EQ(folder.read("CDXMAPPA.TMP").toLatin1(), QByteArray("016706\r\n") + "065535\n\r" + "-32768\r\n");
}

TEST_F(Immagine, AWritePastTheEndFillsTheGapWithWholeZeroRecords) {
    folder.write("CDXDIAGNOSI.TMP", QByteArray("000001\r\n") + "0000");  // a short tail
    FileImmagine f;
    ASSERT_TRUE(f.Apro(PercorsoImmagineDiagnosi()));
    // Record 5 starts at byte 32 but the file has only 12, so the write must complete record 2 and
    // add records 3 and 4 as zeros, for 40 bytes in all.
    ASSERT_TRUE(f.Scrivo(5, 42));
    EXPECT_EQ(f.NumeroRecord(), 5);
    f.Chiudo();
    const QString testo = folder.read("CDXDIAGNOSI.TMP");
    EXPECT_EQ(testo, "000001\r\n000000\r\n000000\r\n000000\r\n000042\r\n");
    // Line by line, as the line readers see it: whole records only.
    EXPECT_EQ(testo.split("\r\n", Qt::SkipEmptyParts).size(), 5);
}

TEST_F(Immagine, ReadingOrWritingAMissingImageMakesNone) {
    const QString p = PercorsoImmagineMappa();
    EXPECT_EQ(LeggoValoreImmagine(p, 1), 0);
    EXPECT_FALSE(ScrivoValoreImmagine(p, 1, 5));
    FileImmagine f;
    EXPECT_FALSE(f.Apro(p));
    // The object whose opening failed must refuse the write too, not create the file on demand.
    EXPECT_FALSE(f.Scrivo(1, 5));
    EXPECT_FALSE(QFileInfo::exists(p));

    ASSERT_TRUE(f.Creo(p));  // only a writer of a whole image makes one
    EXPECT_TRUE(f.ScrivoRiga(1, RigaImmagineMappa(-32767)));
    f.Chiudo();
    EXPECT_EQ(folder.read("CDXMAPPA.TMP"), "-32767\r\n");
    FileImmagine sola;
    ASSERT_TRUE(sola.Apro(p, true));
    // Record 1 exists, so the refusal comes from the read-only opening and not from the record
    // number.
    EXPECT_FALSE(sola.Scrivo(1, 0));
}

}  // namespace
}  // namespace cadrix
