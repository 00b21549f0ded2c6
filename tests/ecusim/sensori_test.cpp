// The pressure-sensor blocks of the test ECU: read from the memory records,
// written back into them, and the scripted live record 0xC7.
#include "Bench.h"

#include "ecusim/Sensori.h"

#include <gtest/gtest.h>

namespace cadrix::ecusim::test {
namespace {

// Memory is filled record by record, then read and rewritten through requests on a simulated link,
// with replies compared byte for byte. Record n is the 16-bit word at 0xE0000 + 2 * (n - 1), so
// numbering starts at 1. Replies carry words low byte first. The second test takes its values from
// a script instead of records.
void Record(Memory& m, int n, uint16_t v) { m.setWord(0xE0000 + 2 * uint32_t(n - 1), v); }
uint16_t Record(const Memory& m, int n) { return m.word(0xE0000 + 2 * uint32_t(n - 1)); }

TEST(PressureSensors, BlocksComeFromTheirRecordsAndWritesGoBack) {
    PairBench b;
    InstallPressureSensors(b.ecu);
    Memory& m = b.ecu.memory();
    const std::pair<int, uint16_t> valori[] = {{119, 0xFFF0}, {120, 1109}, {121, 1069}, {163, 0x1238}, {164, 0x23},
                                               {161, 0x0100}, {408, 200},  {410, 350},  {409, 800},   {411, 1000},
                                               {149, 1},      {150, 2},    {151, 3},    {412, 4},     {414, 5},
                                               {413, 6},      {415, 7}};
    for (auto [n, v] : valori) Record(m, n, v);
    ASSERT_TRUE(b.fastInit());
    // Records 163, 164 and 161 give one byte each, their low one: 0x1238 answers 38. The last
    // words come in the order 408, 410, 409, 411.
    EXPECT_EQ(b.ask(H("21D9")), H("61D9 F0FF 5504 2D04 38 23 00 C800 5E01 2003 E803"));
    EXPECT_EQ(b.ask(H("21DA")), H("61DA 0100 0200 0300 38 23 00 0400 0500 0600 0700"));

    // 17 bytes, the exact length of the block; 000F lands in record 150 as 0x0F00.
    const QByteArray scritto = H("0000 000F 983A 08 00 01 2C01 B80B BC02 9411");
    EXPECT_EQ(b.ask(H("3BDA") + scritto), H("7BDA"));
    EXPECT_EQ(b.ask(H("21DA")), H("61DA") + scritto);
    EXPECT_EQ(Record(m, 150), 0x0F00);
    EXPECT_EQ(Record(m, 163), 0x1208);  // the low byte only
    EXPECT_EQ(Record(m, 415), 4500);
    EXPECT_EQ(b.ask(H("3BD9") + scritto.left(16)), H("7F3B13"));  // 16 bytes: refused
}

TEST(PressureSensors, LiveRecordFollowsTheScript) {
    PressureScript s;
    ASSERT_TRUE(PressureScript::Parse(QStringLiteral("5:200:300:850:1,5:800:700:0:0:1"), s));
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.at(2).map, 200);
    EXPECT_EQ(s.at(7).map, 800);
    // The two steps last 5 each, so 12 wraps to 2, inside the first.
    EXPECT_EQ(s.at(12).rpm, 850);  // cyclic
    EXPECT_EQ(RecordC7(s.at(7)), H("61C7 2003 BC02 0000 00 01 00"));
    // Too few fields, a zero duration, a word above 65535 and a byte above 255 are each refused.
    for (const char* cattivo : {"", "5:200:300", "0:1:2:3:4", "5:70000:1:1:1", "5:1:1:1:300"}) {
        PressureScript x;
        EXPECT_FALSE(PressureScript::Parse(QLatin1String(cattivo), x)) << cattivo;
    }

    PairBench b;
    auto script = InstallPressureSensors(b.ecu);
    script->hold({10, 512, 640, 2500, 1, 0, 41});
    ASSERT_TRUE(b.fastInit());
    EXPECT_EQ(b.ask(H("21C7")), H("61C7 0002 8002 C409 01 00 29"));
    // A new hold replaces the values while the link stays up.
    script->hold({10, 513, 640, 0, 2, 1, 0});
    EXPECT_EQ(b.ask(H("21C7")), H("61C7 0102 8002 0000 02 01 00"));
}

}  // namespace
}  // namespace cadrix::ecusim::test
