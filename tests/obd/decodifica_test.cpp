// PID values into the display records: every decoded PID's formula, slot and
// format, the configuring PIDs, the slot-7 choice and the oxygen-sensor slots.
#include <gtest/gtest.h>

#include "obd/DecodificaPID.h"
#include "obd/ValoriOBD.h"
#include "support/base/ProgramFolder.h"
#include "obd/Tabella.h"
#include "base/Stato.h"

#include <QHash>

namespace cadrix::test {
namespace {


// Checks how raw OBD bytes become the eight-character texts in TabellaValoriOBD, and which slot a
// PID writes to. PreparoTabella rebuilds the PID table and feeds it a support bitmap;
// AggiornoDisponibilitaOBD then settles availability, ConfiguroPIDDipendenti applies scales and
// sensor layouts, and DecodificoValoriPID writes the values. The fixture prepares one broad set of
// PIDs, while the slot 7 and oxygen-sensor tests build their own because the choice of slots
// depends on what is supported. Table, scales and language are shared state, so the order of these
// calls matters.
class Decodifica : public ProgramFolderTest {
protected:
    void SetUp() override {
        // The single-list form marks the same PIDs as both handled and supported.
        PreparoTabella({0x01, 0x03, 0x04, 0x05, 0x06, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x14, 0x15, 0x1F,
                        0x21, 0x24, 0x2D, 0x30, 0x31, 0x32, 0x33, 0x3C, 0x43, 0x44, 0x46, 0x4D, 0x53, 0x54, 0x55});
        CaricoTestiPID();
    }
    static QString valore(int slot) { return TabellaValoriOBD[size_t(slot)].Valore; }
};

TEST_F(Decodifica, EachPidWritesItsSlotWithItsFormula) {
    struct Caso {
        uint8_t pid;
        const char* dati;
        int slot;
        const char* atteso;
    };
    // Rows favour the ends of a range and the sign. 0x0C divides by 4: 0x1AF8 is 6904, giving
    // 1726. 0x06 is centred on 128, so FF gives 127 * 100 / 128 = 99.2. 0x3C is 4000 / 10 - 40 =
    // 360. 0x32 is a signed word over 4, so FFFC is -4 and gives -1.0, whereas 0x54 is signed and
    // unscaled.
    const Caso casi[] = {
        {0x0C, "1AF8", 9, "    1726"},  {0x0C, "1AFA", 9, "    1727"},   // 1726.5 rounds away from zero
        {0x06, "80", 3, "     0.0"},    {0x06, "00", 3, "  -100.0"},     {0x06, "FF", 3, "    99.2"},
        {0x55, "00", 49, "  -100.0"},   {0x10, "FFFF", 12, "  655.35"},  {0x10, "0100", 12, "    2.56"},
        {0x24, "8000", 13, "   1.000"},  {0x3C, "0FA0", 37, "     360"},  {0x32, "FFFC", 36, "    -1.0"},
        {0x32, "8000", 36, " -8192.0"},  {0x54, "8000", 48, "  -32768"},  {0x54, "7FFF", 48, "   32767"},
        {0x01, "83", 53, "     131"},   {0x03, "E2", 0, "       2"},      {0x04, "FF", 1, "   100.0"},
        {0x05, "00", 2, "     -40"},    {0x0D, "78", 10, "     120"},     {0x0E, "00", 27, "   -64.0"},
        {0x0F, "3C", 11, "      20"},   {0x14, "B4", 13, "   0.900"},     {0x15, "FF", 14, "   1.275"},
        {0x1F, "0102", 28, "     258"},  {0x21, "FFFF", 29, "   65535"},   {0x2D, "00", 31, "  -100.0"},
        {0x30, "07", 34, "       7"},   {0x31, "0010", 35, "      16"},    {0x33, "65", 25, "     101"},
        {0x43, "0100", 41, "   100.4"},  {0x44, "FFFF", 26, "   1.999"},   {0x46, "00", 43, "     -40"},
        {0x4D, "003C", 45, "      60"},  {0x53, "00C8", 47, "   1.000"},   {0x0B, "64", 8, "     100"},
    };
    for (const Caso& c : casi) {
        // Names the PID and its bytes in a failure message, since the rows share the same
        // assertions.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.pid) << " " << c.dati);
        ASSERT_TRUE(DecodificoValoriPID(c.pid, H(c.dati)));
        EXPECT_EQ(valore(c.slot), QLatin1String(c.atteso));
    }
}

TEST_F(Decodifica, AShortRecordIsAFailureAndWritesNothing) {
    // Each record is one byte short of what its formula needs: one byte of two for 0x0C and 0x44,
    // none for 0x05. The slot must keep its dashes, not show a value built from partial data.
    for (auto [pid, dati] : {std::pair{0x0C, "1A"}, {0x10, ""}, {0x05, ""}, {0x44, "80"}}) {
        SCOPED_TRACE(pid);
        const int slot = SlotDelPID(pid);
        EXPECT_FALSE(DecodificoValoriPID(uint8_t(pid), H(dati)));
        EXPECT_EQ(valore(slot), QStringLiteral("--------"));
    }
    // Not decoded here: ignored whatever its length.
    for (int pid : {0x11, 0x13, 0x1D, 0x4F, 0x50, 0x5F}) EXPECT_TRUE(DecodificoValoriPID(uint8_t(pid), {}));
}

TEST_F(Decodifica, TheConfiguringPidsSetTheScalesAndAZeroByteKeepsThem) {
    DecodificoValoriPID(0x0B, H("FF"));
    EXPECT_EQ(valore(8), QStringLiteral("     255"));
    // The last byte sets the manifold pressure maximum in tens: 0x19 is 25, so full scale is 250
    // and FF now reads 250 instead of 255.
    ASSERT_TRUE(ConfiguroPIDDipendenti(0x4F, H("00000019")));
    DecodificoValoriPID(0x0B, H("FF"));
    EXPECT_EQ(valore(8), QStringLiteral("     250"));
    // A zero byte leaves the earlier maximum in force: 0x66 is 102, and 102 * 250 / 255 = 100.
    // With the default scale it would read 102.
    ASSERT_TRUE(ConfiguroPIDDipendenti(0x4F, H("00000000")));
    DecodificoValoriPID(0x0B, H("66"));
    EXPECT_EQ(valore(8), QStringLiteral("     100"));
    // The first byte is the maximum ratio: with 4, 0x8000 is half of full scale and reads 2.000.
    ASSERT_TRUE(ConfiguroPIDDipendenti(0x4F, H("04000000")));
    DecodificoValoriPID(0x44, H("8000"));
    EXPECT_EQ(valore(26), QStringLiteral("   2.000"));
    // 0x14 is 20, in tens, so a full-scale air flow reads 200.00.
    ASSERT_TRUE(ConfiguroPIDDipendenti(0x50, H("14")));
    DecodificoValoriPID(0x10, H("FFFF"));
    EXPECT_EQ(valore(12), QStringLiteral("  200.00"));
    // Configuring records are checked for length too: 0x4F needs four bytes and 0x13 at least one.
    EXPECT_FALSE(ConfiguroPIDDipendenti(0x4F, H("040000")));
    EXPECT_FALSE(ConfiguroPIDDipendenti(0x13, {}));
    // A bitmap resets the scales.
    DecodificoPIDSupportati(Risposta(RispostaDC({0x0B})));
    EXPECT_DOUBLE_EQ(OBD_.PressioneCollettoreMassima, 25.5);
    EXPECT_DOUBLE_EQ(OBD_.PortataAriaMassima, 65.535);
}

TEST(SceltaSlot7, TheFirstSupportedFuelPressurePidWins) {
    ProgramFolder cartella;
    struct Caso {
        std::initializer_list<int> supportati;
        int pid;
        const char* formato;
        const char* valore;  // of A = 0x01, B = 0x00
    };
    // Each row drops the PID that won the row before, giving the order 0x59, 0x23, 0x22, 0x0A. The
    // bytes 01 00 are 256: times 10 is 2560, and times 0.079 is 20.2. 0x0A takes a single byte,
    // and 1 times 3 is 3.
    const Caso casi[] = {{{0x0A, 0x22, 0x23, 0x59}, 0x59, "#0", "    2560"},
                         {{0x0A, 0x22, 0x23}, 0x23, "#0", "    2560"},
                         {{0x0A, 0x22}, 0x22, "#0.0", "    20.2"},
                         {{0x0A}, 0x0A, "#0", "       3"}};
    for (const Caso& c : casi) {
        PreparoTabella(c.supportati);
        AggiornoDisponibilitaOBD();
        CaricoTestiPID();
        const RecordValoreOBD& s = TabellaValoriOBD[7];
        EXPECT_EQ(s.PID, c.pid);
        // Flags use -1 for true and 0 for false.
        EXPECT_EQ(s.Disponibile, -1);
        EXPECT_EQ(s.Formato, QLatin1String(c.formato));
        ASSERT_TRUE(DecodificoValoriPID(uint8_t(c.pid), c.pid == 0x0A ? H("01") : H("0100")));
        EXPECT_EQ(s.Valore, QLatin1String(c.valore));
    }
    // With no fuel pressure PID supported, slot 7 becomes unavailable; slot 9, fed by 0x0C, shows
    // that other slots are judged on their own.
    PreparoTabella({0x0C});
    AggiornoDisponibilitaOBD();
    EXPECT_EQ(TabellaValoriOBD[7].Disponibile, 0);
    EXPECT_EQ(TabellaValoriOBD[9].Disponibile, -1);
    EXPECT_EQ(TabellaValoriOBD[2].Disponibile, 0);
}

TEST(SensoriOssigeno, TheLayoutPidsPlaceTheSensorsInTheirSlots) {
    ProgramFolder cartella;
    // 0x13 with sensors 1 and 2, wide range by voltage.
    PreparoTabella({0x13, 0x24, 0x25, 0x14, 0x15});
    AggiornoDisponibilitaOBD();
    // 03 sets the bits of sensors 1 and 2. Both have a wide-range PID (0x24, 0x25) and a plain one
    // (0x14, 0x15) supported, and the wide-range one takes the slot.
    ASSERT_TRUE(ConfiguroPIDDipendenti(0x13, H("03")));
    EXPECT_EQ(TabellaValoriOBD[13].PID, 0x24);
    EXPECT_EQ(TabellaValoriOBD[14].PID, 0x25);
    for (int s = 15; s <= 20; ++s) EXPECT_EQ(TabellaValoriOBD[size_t(s)].PID, 0) << s;

    // 0x1D, four banks: bits 2 and 3 go to slots 17 and 18.
    PreparoTabella({0x1D, 0x14, 0x15, 0x16, 0x17});
    AggiornoDisponibilitaOBD();
    ASSERT_TRUE(ConfiguroPIDDipendenti(0x1D, H("0F")));
    // The same bit lands elsewhere under the two layouts: bit 2 means slot 17 with 0x1D but slot
    // 15 with 0x13, as the last part of this test shows.
    const int slot[] = {13, 14, 17, 18};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(TabellaValoriOBD[size_t(slot[k])].PID, 0x14 + k);
        EXPECT_EQ(TabellaValoriOBD[size_t(slot[k])].Disponibile, -1);
    }
    EXPECT_EQ(SlotDelPID(0x16), 17);
    EXPECT_EQ(SlotDelPID(0x17), 18);

    // A set bit with no supported PID clears its slot and drops the group's slots.
    PreparoTabella({0x13, 0x14});
    // Set to shown beforehand, so that the 0 found afterwards proves the layout cleared it.
    TabellaValoriOBD[15].Visualizzato = -1;
    ASSERT_TRUE(ConfiguroPIDDipendenti(0x13, H("04")));
    EXPECT_EQ(TabellaValoriOBD[15].Visualizzato, 0);
    EXPECT_EQ(TabellaValoriOBD[15].Disponibile, 0);
    // The three PIDs that could serve the third sensor all lose their slot, not only the plain
    // one.
    for (int p : {0x16, 0x26, 0x36}) EXPECT_EQ(SlotDelPID(p), -1);
    // A PID without a slot still decodes successfully, but its value is written nowhere and slot
    // 15 keeps its dashes.
    ASSERT_TRUE(DecodificoValoriPID(0x16, H("10")));
    EXPECT_EQ(TabellaValoriOBD[15].Valore, QStringLiteral("--------"));
}

// Every slot has a name of its own, whatever oxygen sensors the vehicle has,
// in every language: the recording header names no column twice.
TEST(SensoriOssigeno, EverySlotHasANameOfItsOwn) {
    ProgramFolder cartella;
    // The language is a global, so it is saved here and put back at the end for the tests that
    // follow.
    const QString prima = LinguaCorrente;
    struct Caso {
        const char* nome;
        int disposizione;  // 0x13, 0x1D or none
        const char* sensori;
    };
    const Caso casi[] = {{"none", 0, ""}, {"two banks", 0x13, "FF"}, {"four banks", 0x1D, "FF"}};
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        LinguaCorrente = QLatin1String(lingua);
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(lingua) + " " + c.nome);
            if (c.disposizione) {
                PreparoTabella({c.disposizione, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B});
                AggiornoDisponibilitaOBD();
                ASSERT_TRUE(ConfiguroPIDDipendenti(uint8_t(c.disposizione), H(c.sensori)));
            } else {
                PreparoTabella({0x01, 0x05});
            }
            // Names depend on both the language and the sensor layout, so the texts are loaded
            // after the two are set.
            CaricoTestiPID();
            QHash<QString, int> visti;
            for (int i = 0; i < kSlotOBD; ++i) {
                // Trimmed, so two names that differ only in padding count as the same.
                const QString n = TabellaValoriOBD[size_t(i)].Nome.trimmed();
                EXPECT_FALSE(n.isEmpty()) << i;
                EXPECT_FALSE(visti.contains(n)) << "slots " << visti.value(n) << " and " << i << ": " << n.toStdString();
                // Stores the slot with the name, which lets a duplicate be reported with both slot
                // numbers.
                visti.insert(n, i);
            }
        }
    }
    LinguaCorrente = prima;
}

}  // namespace
}  // namespace cadrix::test
