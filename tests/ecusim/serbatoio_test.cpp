// The test ECU's tank and changeover blocks: read from the memory at their
// records, written back and read again, the level script, the options.
#include "Bench.h"

#include "ecusim/Commutazione.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Serbatoio.h"

#include <gtest/gtest.h>

namespace cadrix::ecusim::test {
namespace {

// Words are planted at numbered records, the blocks are read through requests, overwritten and
// read again. The tank test also follows a level script that moves on with each request, and the
// changeover test repeats one sequence for three block layouts. Both start from the same sample
// ECU, and words travel low byte first.
void Parola(Ecu& ecu, int record, uint16_t v) { ecu.memory().setWord(0xE0000 + 2 * uint32_t(record - 1), v); }

TEST(TankBlocks, ReadFromMemoryWrittenBackAndTheLevelScript) {
    PairBench b;
    UseSample(b.ecu, *SampleOf(QStringLiteral("VLA")));
    auto tank = InstallTank(b.ecu, {1200, 1300});
    const std::pair<int, uint16_t> parole[] = {{367, 45}, {368, 990}, {362, 7}, {363, 26}, {364, 45}, {365, 63},
                                               {366, 85}, {360, 0x8000}, {163, 0x1202}, {164, 3}, {161, 6}};
    for (auto [n, v] : parole) Parola(b.ecu, n, v);
    ASSERT_TRUE(b.fastInit());
    // Eight words, then the low bytes of records 163, 164 and 161: 990 is 0x03DE, sent as DE03.
    EXPECT_EQ(b.ask(H("21B6")), H("61B62D00DE0307001A002D003F00550000800203" "06"));
    // The write has 18 data bytes against the 19 read: the last one, from record 161, is not
    // written and still reads 06 afterwards.
    EXPECT_EQ(b.ask(H("3BB62E00DF0308001B002E00400056000100FF04")), H("7BB6"));
    EXPECT_EQ(b.ask(H("21B6")), H("61B62E00DF0308001B002E00400056000100FF0406"));
    EXPECT_EQ(b.ecu.memory().word(0xE0000 + 2 * (163 - 1)), 0x12FF);  // its high byte stays
    EXPECT_EQ(uint8_t(b.ask(H("3BB6")).at(0)), 0x7F);                  // short
    // 1200 is 0x04B0 and 1300 is 0x0514; the third request wraps to the first level.
    EXPECT_EQ(b.ask(H("2137")), H("6137B004"));
    EXPECT_EQ(b.ask(H("2137")), H("61371405"));
    EXPECT_EQ(b.ask(H("2137")), H("6137B004"));
    EXPECT_EQ(DefaultTankScript().front(), 400);
    std::vector<uint16_t> s;
    EXPECT_TRUE(ParseTankScript(QStringLiteral("10, 20,0x30"), s));
    // Blanks around a number and hexadecimal are accepted; an empty item or a value above 65535
    // fails the whole text.
    EXPECT_EQ(s, (std::vector<uint16_t>{10, 20, 48}));
    EXPECT_FALSE(ParseTankScript(QStringLiteral("10,,20"), s));
    EXPECT_FALSE(ParseTankScript(QStringLiteral("70000"), s));
}

TEST(ChangeoverBlocks, ParametersAtTheirRecordsByCountAndTheVsrWords) {
    struct Caso {
        ChangeoverBlock block;
        int dati;
    } casi[] = {{{26, false}, 52}, {{19, false}, 38}, {{23, true}, 47}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.dati);
        PairBench b;
        UseSample(b.ecu, *SampleOf(QStringLiteral("VLA")));
        InstallChangeover(b.ecu, c.block);
        Parola(b.ecu, 201, 0x0102);
        Parola(b.ecu, 385, 0x0200);  // parameter 20
        Parola(b.ecu, 3350, 0x0081);
        ASSERT_TRUE(b.fastInit());
        const QByteArray r = b.ask(H("21C3"));
        ASSERT_EQ(r.size(), 2 + c.dati);
        EXPECT_EQ(r.mid(2, 2), H("0201"));
        // Parameter 20 sits at data offset 2 * 19 = 38 plus the two reply bytes, and its record
        // does not follow on from 201.
        if (c.block.count > 20) {
            EXPECT_EQ(r.mid(2 + 40, 2), H("0002"));
        }
        // Only the parameters are written; the flag's extra byte is left out.
        const QByteArray scritta = QByteArray::fromHex("3BC3") + QByteArray(2 * c.block.count, '\x11');
        EXPECT_EQ(b.ask(scritta), H("7BC3"));
        EXPECT_EQ(b.ask(H("21C3")).mid(2, 2 * c.block.count), QByteArray(2 * c.block.count, '\x11'));
        EXPECT_EQ(uint8_t(b.ask(scritta + H("1111")).at(0)), 0x7F);  // more than it has
        const QByteArray d3 = b.ask(H("21D3"));
        // Two reply bytes and 16 words, the first from record 3350.
        ASSERT_EQ(d3.size(), 34);
        EXPECT_EQ(d3.mid(2, 2), H("8100"));
        EXPECT_EQ(b.ask(QByteArray::fromHex("3BD3") + QByteArray(32, '\x22')), H("7BD3"));
        EXPECT_EQ(b.ask(H("21D3")).mid(2), QByteArray(32, '\x22'));
    }
}

}  // namespace
}  // namespace cadrix::ecusim::test
