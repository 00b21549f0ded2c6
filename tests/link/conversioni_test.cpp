/*
 * Pins down the conversions between numbers, texts, raw bytes and ECU units, mostly with tables of
 * inputs and expected results. The functions do not share one rounding rule: halves go up, away
 * from zero or to the even number depending on the function, so each rule has its own cases. Most
 * calls depend on their arguments alone. The ECU units also use the time base from the settings,
 * supplied by a ProgramFolder, and the global FamigliaCentralina, which the test changes and then
 * clears.
 */
#include "base/Conversioni.h"

#include "base/Stato.h"
#include "link/Stato.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace cadrix;

namespace {

// Takes int values because 0xFF in a braced list of char would be a narrowing error where char is
// signed.
QByteArray bytes(std::initializer_list<int> b) {
    QByteArray out;
    for (int x : b) out.append(static_cast<char>(x));
    return out;
}

}  // namespace

// Words above 32767 have 65536 taken off, so 32768 becomes -32768 and 65535 becomes -1. Values
// already negative pass through unchanged.
TEST(Conversioni, SignedAndUnsignedWords) {
    const struct {
        double in, out;
    } signedCases[] = {{32767, 32767}, {32768, -32768}, {32769, -32767}, {65535, -1}, {0, 0}, {-5, -5}};
    for (const auto& c : signedCases) EXPECT_EQ(ConvertoInteroConSegno(c.in), c.out) << c.in;
    EXPECT_EQ(ConvertoInteroSenzaSegno(-1), 65535);
    EXPECT_EQ(ConvertoInteroSenzaSegno(-32768), 32768);
    EXPECT_EQ(ConvertoInteroSenzaSegno(5), 5);
    // ASSERT stops at the first bad word instead of reporting up to 65536 of them.
    for (double w = 0; w <= 65535; w += 1)  // a word survives the round trip
        ASSERT_EQ(ConvertoInteroSenzaSegno(ConvertoInteroConSegno(w)), w);
}

TEST(Conversioni, BytePacking) {
    // 258 is 0x0102. The low byte comes first unless the third argument is -1, and a width of one
    // byte keeps only the low 0x02.
    EXPECT_EQ(ConvertoNumeroInByte(258, 2, 0), bytes({0x02, 0x01}));
    EXPECT_EQ(ConvertoNumeroInByte(258, 2, -1), bytes({0x01, 0x02}));
    EXPECT_EQ(ConvertoNumeroInByte(258, 2, 1), bytes({0x02, 0x01}));  // only -1 is true
    EXPECT_EQ(ConvertoNumeroInByte(258, 1, 0), bytes({0x02}));
    // The value is rounded before it is packed, so 2.5 gives 3.
    EXPECT_EQ(ConvertoNumeroInByte(2.5, 1, 0), bytes({0x03}));
    EXPECT_EQ(ConvertoNumeroInByte(-1, 2, 0), bytes({0xFF, 0xFF}));
    // Negative numbers are packed in two's complement: -2 is 0xFFFE, low byte first.
    EXPECT_EQ(ConvertoNumeroInByte(-2, 2, 0), bytes({0xFE, 0xFF}));
    EXPECT_EQ(ConvertoNumeroInByte(0x123456, 4, -1), bytes({0x00, 0x12, 0x34, 0x56}));
    // Reads the low byte first: 2 + 1 * 256 = 258.
    EXPECT_EQ(ConvertoByteInNumero(bytes({0x02, 0x01})), 258);
    EXPECT_EQ(ConvertoByteInNumero(bytes({0xFF})), 255);
    EXPECT_EQ(ConvertoByteInNumero(QByteArray()), 0);
    // Positions count from 1, so 2 skips the leading 0x61 byte.
    EXPECT_EQ(PrendoTestoDaRisposta(QByteArray("\x61Q73AA\xe9", 7), 2, 5), "Q73AA");
    // Only one byte is left at position 7, so the length of 3 is cut short. Bytes above 0x7F
    // become the character with the same code.
    EXPECT_EQ(PrendoTestoDaRisposta(QByteArray("\x61Q73AA\xe9", 7), 7, 3), QString(QChar(0xE9)));
    EXPECT_EQ(PrendoTestoDaRisposta("abc", 2, 0), "");
    EXPECT_EQ(PrendoTestoDaRisposta("abc", 9, 2), "");
}

// Arrotondo sends halves upwards, also below zero: -1.25 becomes -1.2 and -2.5 becomes -2.
TEST(Conversioni, Rounding) {
    EXPECT_DOUBLE_EQ(Arrotondo(1.25, 1), 1.3);
    EXPECT_DOUBLE_EQ(Arrotondo(-1.25, 1), -1.2);
    EXPECT_DOUBLE_EQ(Arrotondo(1234.5, 0), 1235);
    EXPECT_DOUBLE_EQ(Arrotondo(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(Arrotondo(-2.5, 0), -2);
    const struct {
        int32_t part, total;
        int16_t out;
    } pct[] = {{1, 0, 0}, {5, 4, 100}, {1, 200, 0}, {3, 200, 2}, {-1, 5, 0}, {1, 3, 33}, {50, 100, 50}};
    for (const auto& c : pct) EXPECT_EQ(CalcoloPercentuale(c.part, c.total), c.out) << c.part << "/" << c.total;
}

TEST(Conversioni, RecordTexts) {
    // One minus sign is accepted anywhere and moved to the front, and leading zeros go. An empty
    // text or a lone minus reads as 0, while a text with a second minus or another character gives
    // an empty result.
    const struct {
        const char* in;
        const char* out;
    } integers[] = {{"", "0"},         {"-", "0"},      {"-00123", "-123"}, {"000045", "45"},
                    {"12-3", "-123"},  {"--5", ""},     {"1.5", ""},        {" 12", ""},
                    {"+5", ""},        {"065535", "65535"}, {"1,5", ""},    {"abc", ""}};
    for (const auto& c : integers)
        EXPECT_EQ(ControlloTestoIntero(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // A record is six characters wide with the sign included, and longer numbers keep their last
    // six digits. Here halves go away from zero, so -2.5 becomes -3.
    const struct {
        double in;
        const char* out;
    } records[] = {{0, "000000"},      {-1, "-00001"},     {32767, "032767"}, {5, "000005"},
                   {65535, "065535"},  {-5, "-00005"},     {-32768, "-32768"}, {2.5, "000003"},
                   {-2.5, "-00003"},   {1234567, "234567"}};
    for (const auto& c : records) EXPECT_EQ(ConvertoNumeroInTestoRecord(c.in), c.out) << c.in;
}

TEST(Conversioni, TextsAndNumbers) {
    // A comma counts as a decimal point. Reading stops at the first character that does not fit,
    // so "1,234,5" gives 1.234 and the unit after "7,25" is ignored.
    const struct {
        const char* in;
        double out;
    } numbers[] = {{"", 0}, {"12,5", 12.5}, {"12.5", 12.5}, {"1,234,5", 1.234}, {"abc", 0},
                   {"  7,25 mm", 7.25}, {"-3,5", -3.5}};
    for (const auto& c : numbers) EXPECT_DOUBLE_EQ(ConvertoTestoInNumero(QString::fromUtf8(c.in)), c.out) << c.in;
    EXPECT_EQ(ContaDecimali("#0.000"), 3);
    EXPECT_EQ(ContaDecimali("#0.0"), 1);
    EXPECT_EQ(ContaDecimali("#0"), 0);
    EXPECT_EQ(ContaDecimali(""), 0);
    // Each & is removed, even a doubled one, which leaves two blanks between the words.
    EXPECT_EQ(TolgoAcceleratore("&Salva && E&sci"), "Salva  Esci");
    // 1500 minutes are 1440 + 60, one day and one hour.
    EXPECT_EQ(ConvertoMinutiInGiorniOre(1500), "1-01:00");
    EXPECT_EQ(ConvertoMinutiInGiorniOre(59), "0-00:59");
    EXPECT_EQ(ConvertoMinutiInGiorniOre(2 * 1440 + 23 * 60 + 7), "2-23:07");
}

TEST(Conversioni, TroubleCodesAndSoftwareNames) {
    // The letter sets the top two bits: P adds nothing, C 0x4000, B 0x8000 and U 0xC000, so C1234
    // is 0x4000 + 0x1234 = 0x5234. Lower case is not recognised and adds nothing.
    const struct {
        const char* code;
        double value;
    } dtc[] = {{"P0123", 0x0123}, {"C1234", 0x5234}, {"U0100", 0xC100}, {"B0001", 0x8001},
               {"b0001", 0x0001}, {"P3FFF", 0x3FFF}};
    for (const auto& c : dtc) EXPECT_EQ(ConvertoCodiceDTC(QString::fromUtf8(c.code)), c.value) << c.code;

    // A name is five characters of type, three of version and three of suffix. Type and suffix
    // must match, ignoring case and outer blanks, and the first version must not be above the
    // second: 001 against 003 passes, the reverse fails.
    EXPECT_TRUE(ConfrontoVersioniSoftware("Q73AA001002", "q73aa003002"));
    EXPECT_TRUE(ConfrontoVersioniSoftware(" Q73AA001002 ", "Q73AA001002"));
    EXPECT_FALSE(ConfrontoVersioniSoftware("q73aa003002", "Q73AA001002"));
    EXPECT_FALSE(ConfrontoVersioniSoftware("Q73AB001002", "Q73AA003002"));  // fifth character
    EXPECT_FALSE(ConfrontoVersioniSoftware("Q73AA001003", "Q73AA003002"));  // suffix
    EXPECT_FALSE(ConfrontoVersioniSoftware("Q73AA00100", "Q73AA003002"));
    EXPECT_FALSE(ConfrontoVersioniSoftware("Q73AA003002", "Q73AA00300"));
    EXPECT_FALSE(ConfrontoVersioniSoftware("Q73AAX01002", "Q73AA003002"));  // version not a number
}

TEST(Conversioni, ListLookUps) {
    const QStringList list{" 9600", "10400 ", "ABC", "19200", "abc"};
    // The search ignores case and outer blanks and returns the first match from the start index,
    // so "ABC" at 2 is found before "abc" at 4.
    EXPECT_EQ(CercoTestoInElenco("abc", list, 0, -1), 2);
    EXPECT_EQ(CercoTestoInElenco("abc", list, 3, -1), 4);
    EXPECT_EQ(CercoTestoInElenco(" 10400", list, 0, -1), 1);
    EXPECT_EQ(CercoTestoInElenco("abc", list, 5, 7), 7);  // first index past the end
    EXPECT_EQ(CercoValoreInElenco(10400, list), 1);
    EXPECT_EQ(CercoValoreInElenco(0, list), 2);  // "ABC" reads as 0
    EXPECT_EQ(CercoValoreInElenco(1, QStringList()), -1);

    // Shows that the same look-ups work on any type with these two methods, not only on a
    // QStringList.
    struct FakeList {  // the list controls offer ListCount() and List(i)
        QStringList items;
        int ListCount() const { return static_cast<int>(items.size()); }
        QString List(int i) const { return items[i]; }
    } control{{"1,5", "2.5"}};
    EXPECT_EQ(CercoValoreInElenco(2.5, control), 1);
    EXPECT_EQ(CercoTestoInElenco("1,5", control, 0, -1), 0);
}

TEST(Conversioni, EcuUnits) {
    test::ProgramFolder folder;  // BaseTempiCentralina 8.0
    // One tick is 8 microseconds, so 125 ticks make 1 ms.
    EXPECT_DOUBLE_EQ(ConvertoTickInMillisecondi(125), 1);
    EXPECT_EQ(ConvertoMillisecondiInTick(1), 125);
    EXPECT_EQ(ConvertoMillisecondiInTick(0.02), 2);   // 2.5 ticks: halves to even
    EXPECT_EQ(ConvertoMillisecondiInTick(0.028), 4);  // 3.5 ticks
    EXPECT_DOUBLE_EQ(ConvertoGrezzoInTemperatura(547.75), 547.75 * 547.75 / 1024 - 273);
    // The inverse is the square root of (20 + 273) * 1024 = 300032, about 547.75.
    EXPECT_NEAR(ConvertoTemperaturaInGrezzo(20), 547.75, 0.01);
    EXPECT_DOUBLE_EQ(ConvertoGrezzoInTemperatura(ConvertoTemperaturaInGrezzo(20)), 20);
    // -300 lies below -273, so the root is taken of a negative number and the result is NaN.
    EXPECT_TRUE(std::isnan(ConvertoTemperaturaInGrezzo(-300)));
    // 1024 stands for 0 %: 1536 / 1024 = 1.5 gives +50, and -25 gives 0.75 * 1024 = 768.
    EXPECT_DOUBLE_EQ(ConvertoBase1024InPercentuale(1536), 50);
    EXPECT_DOUBLE_EQ(ConvertoPercentualeInBase1024(-25), 768);
    FamigliaCentralina = "TDX";
    // The family TDX has its values divided by 10; MY07 leaves them as they are.
    EXPECT_DOUBLE_EQ(ScaloValoreFamiglia(125), 12.5);
    FamigliaCentralina = "MY07";
    EXPECT_DOUBLE_EQ(ScaloValoreFamiglia(125), 125);
    FamigliaCentralina.clear();
    // Duty cycle: 6 ms at 3000 rpm is 15 % sequential, 30 % semi-sequential (bit 3).
    EXPECT_DOUBLE_EQ(CalcoloDCIniettori(0x00, 6, 3000), 15);
    EXPECT_DOUBLE_EQ(CalcoloDCIniettori(0x08, 6, 3000), 30);
    // 0xF7 has all bits but bit 3 set, so the other bits must not count.
    EXPECT_DOUBLE_EQ(CalcoloDCIniettori(0xF7, 6, 3000), 15);
}

TEST(Conversioni, RisingBreakpointVectors) {
    auto vector = [](std::vector<double> values) {
        std::vector<RecordParametro> v(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            v[i].Valore = values[i];
            // ValoreLetto differs from Valore by 1, so a check that wrote to both would be
            // noticed.
            v[i].ValoreLetto = values[i] + 1;
            v[i].NumByte = 2;
        }
        return v;
    };
    auto values = [](const std::vector<RecordParametro>& v) {
        std::vector<double> out;
        for (const auto& r : v) out.push_back(r.Valore);
        return out;
    };
    std::vector<double> rising;
    for (int i = 1; i <= 17; ++i) rising.push_back(500.0 * i);

    auto v = vector(rising);
    ControlloVettoreCrescente(v);
    EXPECT_EQ(values(v), rising);

    // A leading 9999 is a mark, not a breakpoint: it is kept and left out of the comparison. The
    // falling values behind it are all replaced by -1.
    std::vector<double> marked{9999};
    for (int i = 16; i >= 1; --i) marked.push_back(100.0 * i);
    v = vector(marked);
    ControlloVettoreCrescente(v);
    std::vector<double> expected(17, -1);
    expected[0] = 9999;
    EXPECT_EQ(values(v), expected);
    EXPECT_EQ(v[5].ValoreLetto, marked[5] + 1);  // copies and widths stay
    EXPECT_EQ(v[5].NumByte, 2);

    v = vector(std::vector<double>(17, 1000));  // flat: last not above first
    ControlloVettoreCrescente(v);
    EXPECT_EQ(values(v), std::vector<double>(17, -1));

    // 9999 is above the 500 that follows, but as a mark it does not make the vector count as
    // falling.
    std::vector<double> markedRising{9999};
    for (int i = 1; i <= 16; ++i) markedRising.push_back(500.0 * i);
    v = vector(markedRising);
    ControlloVettoreCrescente(v);
    EXPECT_EQ(values(v), markedRising);

    std::vector<double> dip = rising;
    // The vector still rises from 500 to 8500 overall; only comparing neighbours finds 3999 after
    // 4000. One such step discards all the values.
    dip[8] = dip[7] - 1;  // one step down
    v = vector(dip);
    ControlloVettoreCrescente(v);
    EXPECT_EQ(values(v), std::vector<double>(17, -1));
}
