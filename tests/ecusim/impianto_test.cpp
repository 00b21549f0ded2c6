// The sample ECUs' installation blocks: lengths by family, the bytes the
// Parts give, writes read back as written, and the same values in memory.
#include "Bench.h"

#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"

#include <gtest/gtest.h>

namespace cadrix::ecusim::test {
namespace {

struct Lunghezze {
    const char* family;
    int c5, c6;
};

TEST(Installation, EachFamilyAnswersItsBlocksWithTheirLengths) {
    const Lunghezze casi[] = {
        {"S&R", 30, 42}, {"VLS", 35, 42}, {"VLA", 35, 42}, {"VLN", 35, 44}, {"VLX", 30, 42},
        {"Q31MY07", 30, 42}, {"Q31MY10", 30, 42}, {"TDX", 30, 42}, {"BRX", 31, 42}, {"Q31", 30, 42}, {"", 30, 42},
    };
    for (const Lunghezze& c : casi) {
        SCOPED_TRACE(c.family);
        PairBench b;
        const SampleEcu* s = SampleOf(QLatin1String(c.family));
        ASSERT_NE(s, nullptr);
        UseSample(b.ecu, *s);
        UseInstallation(b.ecu, *s);
        ASSERT_TRUE(b.fastInit());
        const std::pair<uint8_t, int> blocchi[] = {{0xC5, c.c5}, {0xB4, 102}, {0xC6, c.c6},
                                                   {0xD0, 28},   {0xDB, 35},  {0xCC, 11}};
        for (auto [lid, n] : blocchi) {
            const QByteArray r = b.ask(Bytes({0x21, lid}));
            ASSERT_EQ(r.size(), 2 + n) << std::hex << int(lid);
            EXPECT_EQ(uint8_t(r[0]), 0x61);
            EXPECT_EQ(uint8_t(r[1]), lid);
        }
    }
}

TEST(Installation, TheBlocksHoldTheSampleValuesAndWritesAreReadBack) {
    PairBench b;
    const SampleEcu& vla = *SampleOf(QStringLiteral("VLA"));
    UseSample(b.ecu, vla);
    UseInstallation(b.ecu, vla);
    ASSERT_TRUE(b.fastInit());
    const QByteArray c5 = b.ask(H("21c5"));
    ASSERT_EQ(c5.size(), 37);
    EXPECT_EQ(uint8_t(c5[2]), 0x02);                 // CNG, aspirated
    EXPECT_EQ(c5.mid(7, 2), H("4006"));            // 1600 cm3
    EXPECT_EQ(uint8_t(c5[32]), 0x85);                // MAF byte: kind 2, low bits 5
    EXPECT_EQ(c5.mid(33, 4), H("44000000"));       // ignition words
    const QByteArray b4 = b.ask(H("21b4"));
    EXPECT_EQ(b4.mid(2, 2), H("0f27"));            // software 11: centre form (9999)
    EXPECT_EQ(b4.right(34), QByteArray(34, char(0xFF)));
    const QByteArray c6 = b.ask(H("21c6"));
    EXPECT_EQ(c6.mid(2, 4), H("4a010500"));        // AlphaInjG 330, QInjG 5
    EXPECT_EQ(c6.mid(32, 2), H("3801"));           // SpeedUpMax 2.5 ms as 312 ticks

    // A write is acknowledged and read back as written.
    const QByteArray nuovo = H("0102030405");
    EXPECT_EQ(b.ask(H("3bc5") + nuovo), H("7bc5"));
    EXPECT_EQ(b.ask(H("21c5")), H("61c5") + nuovo);
    EXPECT_EQ(b.ask(H("3bce00")), H("7bce"));

    // The memory holds the installation records: record n at 0xE0000 + 2(n - 1).
    const Memory& m = b.ecu.memory();
    auto parola = [&m](int n) { return m.word(0xE0000 + 2 * uint32_t(n - 1)); };
    EXPECT_EQ(parola(161), 0x02);
    EXPECT_EQ(parola(166), 1600);
    EXPECT_EQ(parola(3124), 9999);
    EXPECT_EQ(parola(231), 5);
    EXPECT_EQ(parola(317), 0x85);
}

TEST(Installation, OlderSoftwareKeepsTheBoundForm) {
    const SampleInstallation tdx = InstallationOf(*SampleOf(QStringLiteral("TDX")));
    EXPECT_EQ(tdx.limitiGiri[0], 500);
    EXPECT_EQ(tdx.limitiMAP[16], 200 + 150 * 16);  // turbo
    EXPECT_EQ(tdx.obd, 0);                          // no EOBD
    const QByteArray b4 = BlockB4(tdx);
    EXPECT_EQ(b4.left(4), H("f4018403"));         // 500, 900
}

}  // namespace
}  // namespace cadrix::ecusim::test
