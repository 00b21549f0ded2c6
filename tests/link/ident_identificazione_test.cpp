// Decoding of the identification reply 0x5A 0x80 from recorded replies.
#include <gtest/gtest.h>

#include "link/Identificazione.h"
#include "link/Stato.h"

namespace cadrix {
namespace {

// A recorded 100-byte reply, field by field.
const QByteArray kRisposta = QByteArray::fromHex(
    "5A80"
    "3748333933303130" "4232" "0000"    // 3-10 hardware 7H393010, 11-12 "B2", 13-14
    "5357434458303031303032" "00"       // 15-25 software SWCDX001002, 26
    "43534E52413031323030 31"           // 27-37 calibration CSNRA012001
    "0005" "423031202020" "012C" "000000"  // 38-39 5, 40-45 "B01   ", 46-47 300, 48-50
    "54535430303030303031"              // 51-60 tester TST0000001
    "07DA030F"                          // 61-64 2010-03-15
    "554E49543030303030343258"          // 65-76 UNIT0000042X
    "41423132"                          // 77-80 AB12
    "07E60B02"                          // 81-84 2022-11-02
    "515A" "0A3F"                       // 85-86 QZ, 87-88 micro
    "000005DC" "00010000" "0003" "FFFE");  // 89-92, 93-96, 97-98, 99-100

// Positions count from 1, like the byte numbers beside kRisposta, hence the minus one:
// conByte(kRisposta, 11, "2020") overwrites offsets 10 and 11. As many bytes are replaced as are
// put in, so a patch that ends inside the reply keeps its length, and with it the length class
// that the decoder sees. The reply is taken by value, so the shared constant stays as recorded.
QByteArray conByte(QByteArray r, int posizione, const char* esadecimale) {
    const QByteArray b = QByteArray::fromHex(esadecimale);
    r.replace(posizione - 1, b.size(), b);
    return r;
}

struct Decodifica {
    RecordIdentificazione id;
    // Neither 12 nor 0, the versions the tests expect, so a decode that leaves the version
    // unwritten shows up.
    int16_t versione = -7;
    bool completa = false;
};

// Each call starts from a new record, so a field the decoder does not reach keeps its initial
// blanks or -1 and nothing carries over from an earlier case.
Decodifica decodifico(const QByteArray& risposta) {
    Decodifica d;
    d.completa = DecodificoIdentificazione(risposta, d.id, d.versione);
    return d;
}

TEST(IdentDecodifica, FullReplyFillsEveryField) {
    // Guards the hand-written hex: a byte too many or too few would shift every later position and
    // put the reply in another length class.
    ASSERT_EQ(kRisposta.size(), 100);
    const Decodifica d = decodifico(kRisposta);
    ASSERT_TRUE(d.completa);
    const RecordIdentificazione& id = d.id;
    // Eight characters, a dash, the two-character suffix and blanks up to 14; the two zero bytes
    // 13-14 do not appear.
    EXPECT_EQ(id.CodiceHardware, "7H393010-B2   ");
    EXPECT_EQ(id.CodiceSoftware, "SWCDX001002");
    EXPECT_EQ(id.CodiceCalibrazione, "CSNRA012001");
    // The version is characters 6-8 of the calibration code: CSNRA012001 gives "012", so 12.
    EXPECT_EQ(d.versione, 12);
    // Numbers become decimal text padded to a fixed width: 0x0005 is "5" in 8 characters, and
    // 0x012C below is "300" in 5.
    EXPECT_EQ(id.InfoC6, "5       ");
    EXPECT_EQ(id.VersioneBeta, "B01   ");
    EXPECT_EQ(id.InfoC5, "300  ");
    EXPECT_EQ(id.IdentificazioneTester, "TST0000001");
    EXPECT_EQ(id.DataProgrammazione[0], "15/03/2010");
    // The reply carries twelve bytes here but the record keeps eleven, so the final X is dropped.
    EXPECT_EQ(id.InfoC11, "UNIT0000042");
    EXPECT_EQ(id.InfoC12, "AB12");
    EXPECT_EQ(id.DataProgrammazione[1], "02/11/2022");
    EXPECT_EQ(id.InfoC13, "QZ   ");
    EXPECT_EQ(id.CodiceMicroprocessore, "0A3F");
    EXPECT_EQ(id.InfoC14, 1500);
    EXPECT_EQ(id.InfoC15, 65536);
    EXPECT_EQ(id.InfoC16A, 3);
    // 0xFFFE is read unsigned as 65534 and not as -2; negative values stay free for -1, which
    // marks a field that was not filled.
    EXPECT_EQ(id.InfoC16B, 65534);
}

// A field is filled only when the reply reaches the end of its group. Blanks of full width, or -1
// for numbers, mean that the reply was too short for it.
TEST(IdentDecodifica, LengthClassesFillOnlyWhatTheyHold) {
    struct Caso {
        int lunghezza;
        const char* c11;
        const char* c12;
        const char* data2;
        const char* c13;
        const char* micro;
        double c14, c16a;
    };
    // The rows sit on and next to the limits. With 75 bytes the eleven characters kept for InfoC11
    // are all there, yet the field stays blank because its group ends at byte 76. With 99 bytes
    // the pair at 97-98 is complete, but InfoC16A still waits for byte 100.
    const Caso casi[] = {
        {64, "           ", "    ", "          ", "     ", "    ", -1, -1},
        {75, "           ", "    ", "          ", "     ", "    ", -1, -1},
        {76, "UNIT0000042", "    ", "          ", "     ", "    ", -1, -1},
        {80, "UNIT0000042", "AB12", "          ", "     ", "    ", -1, -1},
        {84, "UNIT0000042", "AB12", "02/11/2022", "     ", "    ", -1, -1},
        {86, "UNIT0000042", "AB12", "02/11/2022", "QZ   ", "    ", -1, -1},
        {88, "UNIT0000042", "AB12", "02/11/2022", "QZ   ", "0A3F", -1, -1},
        {96, "UNIT0000042", "AB12", "02/11/2022", "QZ   ", "0A3F", 1500, -1},
        {99, "UNIT0000042", "AB12", "02/11/2022", "QZ   ", "0A3F", 1500, -1},
        {100, "UNIT0000042", "AB12", "02/11/2022", "QZ   ", "0A3F", 1500, 3},
        {120, "UNIT0000042", "AB12", "02/11/2022", "QZ   ", "0A3F", 1500, 3},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.lunghezza);
        // Up to 100 the recorded reply is cut; above that it is extended with 0x55 filler, which
        // must change nothing. qMax keeps the filler count from going negative for the short rows.
        const QByteArray r = kRisposta.left(c.lunghezza) + QByteArray(qMax(0, c.lunghezza - 100), '\x55');
        const Decodifica d = decodifico(r);
        ASSERT_TRUE(d.completa);
        EXPECT_EQ(d.id.DataProgrammazione[0], "15/03/2010");
        EXPECT_EQ(d.id.InfoC11, c.c11);
        EXPECT_EQ(d.id.InfoC12, c.c12);
        EXPECT_EQ(d.id.DataProgrammazione[1], c.data2);
        EXPECT_EQ(d.id.InfoC13, c.c13);
        EXPECT_EQ(d.id.CodiceMicroprocessore, c.micro);
        EXPECT_EQ(d.id.InfoC14, c.c14);
        // InfoC15 has no column of its own because it arrives together with InfoC14, at 96 bytes.
        EXPECT_EQ(d.id.InfoC15, c.c14 < 0 ? -1 : 65536);
        EXPECT_EQ(d.id.InfoC16A, c.c16a);
        EXPECT_EQ(d.id.InfoC16B, c.c16a < 0 ? -1 : 65534);
    }
}

TEST(IdentDecodifica, ShortReplyStopsAfterTheCalibrationCode) {
    Decodifica d;
    // A value the reply does not contain, so that a decoder writing this field, even with blanks,
    // would be noticed.
    d.id.InfoC6 = TestoFisso("77", 8);
    // 63 bytes is one short of the smallest complete reply, 64. The decoder reports false but
    // leaves the codes and the version it has already stored.
    d.completa = DecodificoIdentificazione(kRisposta.left(63), d.id, d.versione);
    EXPECT_FALSE(d.completa);
    EXPECT_EQ(d.id.CodiceHardware, "7H393010-B2   ");
    EXPECT_EQ(d.id.CodiceSoftware, "SWCDX001002");
    EXPECT_EQ(d.versione, 12);
    EXPECT_EQ(d.id.InfoC6, "77      ");  // not reached
    EXPECT_FALSE(DecodificoIdentificazione(QByteArray::fromHex("5A80"), d.id, d.versione));
}

TEST(IdentDecodifica, SpecialValuesBlankTheirFields) {
    struct Caso {
        const char* nome;
        int posizione;
        const char* byte;
        // A pointer to member lets each row name the field that its patch should change.
        QString RecordIdentificazione::*campo;
        QString atteso;
    };
    using R = RecordIdentificazione;
    // All FF means no value, but a neighbouring value is data: FFFF blanks InfoC6 while FFFE gives
    // 65534. A blank suffix takes its dash away too. 395001 is rewritten to 000001 only behind the
    // two leading characters: 1H395001 becomes 1H000001, while 39500100 stays. The NUL row passes
    // its length, 14, because the text would otherwise end at the first NUL.
    const Caso casi[] = {
        {"blank suffix", 11, "2020", &R::CodiceHardware, "7H393010      "},
        {"NUL suffix is not blank", 11, "0000", &R::CodiceHardware, QString::fromLatin1("7H393010-\0\0   ", 14)},
        {"395001 rewritten", 3, "3148333935303031", &R::CodiceHardware, "1H000001-B2   "},
        {"395001 elsewhere kept", 3, "3339353030313030", &R::CodiceHardware, "39500100-B2   "},
        {"calibration all FF", 27, "FFFFFFFFFFFFFFFFFFFFFF", &R::CodiceCalibrazione, "           "},
        {"InfoC6 FFFF", 38, "FFFF", &R::InfoC6, "        "},
        {"InfoC6 FFFE", 38, "FFFE", &R::InfoC6, "65534   "},
        {"beta all NUL", 40, "000000000000", &R::VersioneBeta, "      "},
        {"InfoC5 FFFF", 46, "FFFF", &R::InfoC5, "     "},
        {"tester all FF", 51, "FFFFFFFFFFFFFFFFFFFF", &R::IdentificazioneTester, "          "},
        {"unit all FF", 65, "FFFFFFFFFFFFFFFFFFFFFF", &R::InfoC11, "           "},
        {"unit 2 all FF", 77, "FFFFFFFF", &R::InfoC12, "    "},
        {"two chars FF", 85, "FFFF", &R::InfoC13, "     "},
        {"micro leading zeros", 87, "0005", &R::CodiceMicroprocessore, "0005"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const Decodifica d = decodifico(conByte(kRisposta, c.posizione, c.byte));
        ASSERT_TRUE(d.completa);
        EXPECT_EQ(d.id.*c.campo, c.atteso);
    }
}

TEST(IdentDecodifica, CalibrationVersionAndDates) {
    // Without three digits at characters 6-8 the version is written as 0, not left at its earlier
    // value.
    EXPECT_EQ(decodifico(conByte(kRisposta, 27, "FFFFFFFFFFFFFFFFFFFFFF")).versione, 0);
    EXPECT_EQ(decodifico(conByte(kRisposta, 32, "414243")).versione, 0);  // "ABC"
    // A first date of zeros is shown; a second one with day 0 is blanked.
    const Decodifica zeri = decodifico(conByte(conByte(kRisposta, 61, "00000000"), 81, "00000000"));
    EXPECT_EQ(zeri.id.DataProgrammazione[0], "00/00/0000");
    EXPECT_EQ(zeri.id.DataProgrammazione[1], "          ");
    const Decodifica vuote = decodifico(conByte(conByte(kRisposta, 61, "FFFFFFFF"), 81, "FFFFFFFF"));
    EXPECT_EQ(vuote.id.DataProgrammazione[0], "          ");
    EXPECT_EQ(vuote.id.DataProgrammazione[1], "          ");

    // The bytes are a big-endian year, then month and day: 07DA is 2010, 03 is March and 0F is 15.
    EXPECT_EQ(ConvertoDataCentralina(QByteArray::fromHex("07DA030F")), "15/03/2010");
    // The conversion itself returns an empty text; the record shows the same date as ten blanks.
    EXPECT_EQ(ConvertoDataCentralina(QByteArray::fromHex("FFFFFFFF")), "");
    // One byte other than FF is enough for the date to be formatted as it stands: 01 is the day,
    // FF is 255 and FFFF is 65535.
    EXPECT_EQ(ConvertoDataCentralina(QByteArray::fromHex("FFFFFF01")), "01/255/65535");
}

}  // namespace
}  // namespace cadrix
