// The sample ECUs' installation blocks: lengths by family, the bytes the
// Parts give, writes read back as written, and the same values in memory:
// a write of one block shows in every block and memory word that shares its records.
#include "Bench.h"

#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/SegnaleGiri.h"
#include "ecusim/Sensori.h"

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

    // The memory holds the installation records: record n at 0xE0000 + 2(n - 1).
    const Memory& m = b.ecu.memory();
    auto parola = [&m](int n) { return m.word(0xE0000 + 2 * uint32_t(n - 1)); };
    EXPECT_EQ(parola(161), 0x02);
    EXPECT_EQ(parola(166), 1600);
    EXPECT_EQ(parola(3124), 9999);
    EXPECT_EQ(parola(231), 5);
    EXPECT_EQ(parola(317), 0x85);

    // A write is acknowledged and read back as written, its records too.
    const QByteArray nuovo = H("0102030405");
    EXPECT_EQ(b.ask(H("3bc5") + nuovo), H("7bc5"));
    EXPECT_EQ(b.ask(H("21c5")), H("61c5") + nuovo);
    EXPECT_EQ(b.ask(H("3bce00")), H("7bce"));
    EXPECT_EQ(parola(161), 0x01);
    EXPECT_EQ(parola(165) & 0xFF, 0x05);
    EXPECT_EQ(parola(166), 1600);  // not in the short block: kept
}

TEST(Installation, WhatAWriteTakesEveryReadGivesBack) {
    struct Caso {
        const char* family;
        const char* scrittura;  // the write's service bytes
        const char* lettura;    // a read that shares records with it
        int da;                 // first data byte of the read compared (0: the first after 61 lid)
        const char* attesi;
    };
    // A generic MAP sensor with Turbo (MAP line F0FF 5504 2D04, sensors 0x23).
    const char* c5 = "3BC5 01 01 98 23 35 4006 04 280A 7800 3A07 0000 F0FF 5504 2D04 0000 E803 0000 10 02";
    const Caso casi[] = {
        // The installation block's MAP line and its three words, in the MAP block (line, then 163, 164, 161).
        {"S&R", c5, "21D9", 0, "F0FF 5504 2D04 98 23 01"},
        {"S&R", c5, "21C5", 0, "01 01 98 23 35 4006 04 280A 7800 3A07 0000 F0FF 5504 2D04 0000 E803 0000 10 02"},
        // ... and in the gas-calibration and TPS blocks (displacement, cylinders; the three words).
        {"S&R", c5, "21D0", 10, "4006 0400 0000 98 23 01"},
        {"S&R", c5, "21CC", 0, "01 98 23"},
        // The MAP block's line and words, in the installation block.
        {"S&R", "3BD9 1000 2000 3000 1C 2B 05 0100 0200 0300 0400", "21C5", 0, "05 01 1C 2B"},
        {"S&R", "3BD9 1000 2000 3000 1C 2B 05 0100 0200 0300 0400", "21C5", 16, "1000 2000 3000"},
        // The TPS block's words, in the installation and gas-calibration blocks.
        {"S&R", "3BCC 03 3C 23 0800 0002 B004 E204", "21C5", 0, "03 01 3C 23"},
        {"S&R", "3BCC 03 3C 23 0800 0002 B004 E204", "21D0", 16, "3C 23 03"},
        // The gas-calibration write (its own 22-byte layout) in its read layout and the installation block.
        {"VLA", "3BD0 33A30000 00FEFFFF FA00 D007 18 03 D007 7D00 4300 3901", "21D0", 0,
         "33A30000 00FEFFFF FA00 D007 0400 0000 18 03 02 D007 7D00 4300 3901 85"},
        {"VLA", "3BD0 33A30000 00FEFFFF FA00 D007 18 03 D007 7D00 4300 3901", "21C5", 2, "18 03"},
        {"VLA", "3BD0 33A30000 00FEFFFF FA00 D007 18 03 D007 7D00 4300 3901", "21C5", 5, "D007"},
        // The installation words (semi-sequential, the coil) in the RPM-signal block, and back.
        {"VLA", "3BC5 0A 02 98 23 35 4006 04 280A 7800 3A07 0000 F0FF 5504 2D04 0000 E803 0000 10 02", "21C8", 0,
         "0A 02 98 23"},
        {"VLA", "3BC8 08 01 18 03 04 F401 0600 C800 1000 C409 0300 6400 0011 2233 0000 00 0000 04 0000 0000", "21C5", 0,
         "08 01 18 03"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.scrittura) + " then " + c.lettura);
        PairBench b;
        const SampleEcu& s = *SampleOf(QLatin1String(c.family));
        UseSample(b.ecu, s);
        UseInstallation(b.ecu, s);
        InstallPressureSensors(b.ecu);
        UseRpmSignal(b.ecu, s);
        ASSERT_TRUE(b.fastInit());
        const QByteArray w = H(c.scrittura);
        ASSERT_EQ(b.ask(w), H("7B") + w.mid(1, 1));
        const QByteArray r = b.ask(H(c.lettura));
        const QByteArray attesi = H(c.attesi);
        ASSERT_GE(r.size(), 2 + c.da + attesi.size()) << r.toHex(' ').toStdString();
        EXPECT_EQ(r.mid(2 + c.da, attesi.size()).toHex(' '), attesi.toHex(' '));
    }
}

TEST(Installation, WritesOfTheBlocksGoIntoTheMemoryRecords) {
    PairBench b;
    const SampleEcu& vla = *SampleOf(QStringLiteral("VLA"));
    UseSample(b.ecu, vla);
    UseInstallation(b.ecu, vla);
    ASSERT_TRUE(b.fastInit());
    const Memory& m = b.ecu.memory();
    auto parola = [&m](int n) { return m.word(0xE0000 + 2 * uint32_t(n - 1)); };
    QByteArray b4 = H("3BB4");
    for (int i = 0; i < 51; ++i) b4 += char(i) + QByteArray(1, char(0x10));
    ASSERT_EQ(b.ask(b4), H("7BB4"));
    EXPECT_EQ(parola(3124), 0x1000);
    EXPECT_EQ(parola(3157), 0x1021);  // the last MAP breakpoint, word 34
    QByteArray c6 = H("3BC6");
    for (int i = 0; i < 22; ++i) c6 += char(i + 1) + QByteArray(1, char(0x20));
    ASSERT_EQ(b.ask(c6), H("7BC6"));
    EXPECT_EQ(parola(230), 0x2001);
    EXPECT_EQ(parola(250), 0x2015);
    EXPECT_EQ(parola(308), 0x2016);  // Phi
    QByteArray db = H("3BDB");
    for (int i = 0; i < 16; ++i) db += char(i) + QByteArray(1, char(0x04));
    db += H("00 0002");
    ASSERT_EQ(b.ask(db), H("7BDB"));
    EXPECT_EQ(parola(417), 0x0400);
    EXPECT_EQ(parola(432), 0x040F);
    EXPECT_EQ(parola(190) & 0xFF, 0x00);
    EXPECT_EQ(parola(191), 0x0200);
    ASSERT_EQ(b.ask(H("3BC5 03 01 3C 23 35 2003 06")), H("7BC5"));  // a short block: what it carries
    EXPECT_EQ(parola(161) & 0xFF, 0x03);
    EXPECT_EQ(parola(166), 800);
    EXPECT_EQ(parola(167) & 0xFF, 6);
    EXPECT_EQ(parola(251), 4100);  // not carried: kept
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
