// The test ECU's live data: the window's 43-byte record moving with the
// clock, its stamp wrapping, the Alpha words in both byte orders, the status
// words following the changeover command, the OBD link reads.
#include "Bench.h"

#include "ecusim/Iniettori.h"
#include "ecusim/LiveData.h"

#include <gtest/gtest.h>

namespace cadrix::ecusim::test {
namespace {

uint16_t Word(const QByteArray& b, int pos) { return uint16_t(uint8_t(b[pos]) | uint8_t(b[pos + 1]) << 8); }

TEST(EcuLive, TheWindowRecordMovesAndItsStampWraps) {
    PairBench b;
    b.ecu.config().storedErrors = 2;
    b.ecu.config().p3Max = 0;  // long pauses below: it stays awake
    InstallLiveData(b.ecu);
    ASSERT_TRUE(b.fastInit());
    const QByteArray r1 = b.ask(H("21a1"));
    ASSERT_EQ(r1.size(), 2 + 43);
    EXPECT_EQ(r1.left(2), H("61a1"));
    // Data bytes from reply byte 3: rpm (channel 6) at data bytes 22-23, the
    // diagnosis byte at 39, the stamp at 40-41 (indexes from 0 here).
    const int giri = 2 + 21, diagnosi = 2 + 38, timbro = 2 + 39;
    EXPECT_EQ(uint8_t(r1[diagnosi]), 2);
    const uint16_t giri1 = Word(r1, giri);
    EXPECT_GE(giri1, 800);
    EXPECT_LE(giri1, 3600);
    clock::Advance(7'000'000);
    const QByteArray r2 = b.ask(H("21a1"));
    ASSERT_EQ(r2.size(), 45);
    EXPECT_NE(Word(r2, giri), giri1);
    EXPECT_EQ(uint16_t(Word(r2, timbro) - Word(r1, timbro)) / 100, 70);  // ~7000 ms on
    // A 16-bit millisecond stamp: 66 s later it has wrapped.
    clock::Advance(66'000'000);
    const QByteArray r3 = b.ask(H("21a1"));
    ASSERT_EQ(r3.size(), 45);
    EXPECT_LT(Word(r3, timbro), Word(r2, timbro) + 1000);
    EXPECT_EQ(b.ask(H("21a100")), H("7f2113"));
}

TEST(EcuLive, AlphaWordsLowByteFirstOrHighByteFirst) {
    for (bool marevo : {false, true}) {
        PairBench b;
        LiveDataOptions o;
        o.marevo = marevo;
        InstallLiveData(b.ecu, o);
        ASSERT_TRUE(b.fastInit());
        const QByteArray r = b.ask(H("2120290204"));
        ASSERT_EQ(r.size(), 6);
        const int v = marevo ? (uint8_t(r[4]) << 8 | uint8_t(r[5])) : Word(r, 4);
        EXPECT_GE(v, 880) << marevo;
        EXPECT_LE(v, 1000) << marevo;
        EXPECT_EQ(r.mid(2, 2), H("0000"));
        EXPECT_EQ(b.ask(H("21200000")), H("7f2131"));
    }
}

TEST(EcuLive, TheChangeoverCommandMovesTheStatusWordsAndTheRecord) {
    PairBench b;
    auto motore = InstallLiveData(b.ecu);
    ASSERT_TRUE(b.fastInit());
    EXPECT_EQ(b.ask(H("21a7")), H("61a705000000000f00"));
    EXPECT_EQ(b.ask(H("21ce")), H("61ce0500000f"));
    EXPECT_EQ(b.ask(H("3bce01")), H("7bce"));
    EXPECT_EQ(motore->changeover(), 1);
    const QByteArray r = b.ask(H("21a1"));
    ASSERT_EQ(r.size(), 45);
    EXPECT_EQ(uint8_t(r[2 + 3]), 1);   // channel 21
    EXPECT_EQ(uint8_t(r[2 + 4]), 15);  // channel 22: gas line warming
    clock::Advance(3'000'000);
    EXPECT_EQ(b.ask(H("21a1")).mid(2 + 4, 1), H("19"));
    EXPECT_EQ(b.ask(H("21a7")).mid(2, 2), H("1901"));
    EXPECT_EQ(b.ask(H("3bce")), H("7f3b13"));
    // Other writes still reach the memory blocks and records.
    EXPECT_EQ(b.ask(H("3bb60102")), H("7bb6"));
    EXPECT_EQ(b.ask(H("21b6")), H("61b60102"));
}

TEST(EcuLive, ObdLinkReadsOfAnEcuWithoutVehicleLink) {
    for (bool pronto : {true, false}) {
        PairBench b;
        LiveDataOptions o;
        o.obdNotReady = !pronto;
        InstallLiveData(b.ecu, o);
        ASSERT_TRUE(b.fastInit());
        EXPECT_EQ(b.ask(H("21de")), H("61de00"));
        // The status carries the link type set, as 21 E0 gives it.
        EXPECT_EQ(b.ask(H("21dc")), pronto ? H("61dc1000") : H("61dc100100"));
        EXPECT_EQ(b.ask(H("21e0")), H("61e01011"));
        EXPECT_EQ(b.ask(H("3be00f11")), H("7be0"));
        EXPECT_EQ(b.ask(H("3be000")), H("7f3b13"));
        EXPECT_EQ(b.ask(H("21e0")), H("61e00f11"));
        EXPECT_EQ(b.ask(H("21dc")), pronto ? H("61dc0f00") : H("61dc0f0100"));
    }
}

TEST(EcuLive, InjectorBlockReadWrittenAndShownInStatusWordFive) {
    PairBench b;
    auto motore = InstallLiveData(b.ecu);
    InstallInjectors(b.ecu, motore, {.count = 6, .delay = 3});
    ASSERT_TRUE(b.fastInit());
    EXPECT_EQ(b.ask(H("21cd")), H("61cd0603"));
    EXPECT_EQ(b.ask(H("21cd00")), H("7f2113"));
    EXPECT_EQ(b.ask(H("3bcd0d")), H("7f3b13"));
    EXPECT_EQ(b.ask(H("3bcd0d05")), H("7bcd"));
    EXPECT_EQ(b.ask(H("21cd")), H("61cd0605"));  // the count stays, the delay is the written one
    EXPECT_EQ(uint8_t(b.ask(H("21a7"))[2 + 5]), 0x0D);
    EXPECT_EQ(uint8_t(b.ask(H("21ce"))[2 + 3]), 0x0D);
}

}  // namespace
}  // namespace cadrix::ecusim::test
