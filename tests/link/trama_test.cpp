/*
 * Checks the pure functions that build a request frame, sum it and format it for the trace,
 * comparing results with fixed bytes and text, with no port or window involved. Only the decimal
 * separator is shared state: the trace tests set it before formatting and hand back a null QChar
 * at the end.
 */
#include <gtest/gtest.h>

#include "link/Trama.h"
#include "platform/basic/Basic.h"
#include "support/Hex.h"

namespace cadrix {
namespace {

using test::H;

TEST(Trama, FramesOfKnownRequests) {
    struct Caso { const char* servizio; const char* trama; };
    // For 3E: 0x80 plus one service byte gives 81, then 91 and F1; 81+91+F1+3E = 0x241, so the
    // checksum is 41.
    const Caso casi[] = {
        {"3E", "8191F13E41"},
        {"81", "8191F18184"},
        {"1A80", "8291F11A809E"},
        {"21B6", "8291F121B6DB"},
        {"108602", "8391F11086029D"},
        {"", "8091F102"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(CostruiscoTrama(H(c.servizio), 0x91).toHex().toUpper(), QByteArray(c.trama)) << c.servizio;
}

TEST(Trama, FormatByteCarriesTheWholeCount) {
    EXPECT_EQ(uint8_t(CostruiscoTrama(QByteArray(63, 1), 0x91)[0]), 0xBF);
    // A count of 64 runs into bit 6 of the format byte instead of being masked to zero.
    EXPECT_EQ(uint8_t(CostruiscoTrama(QByteArray(64, 1), 0x91)[0]), 0xC0);
    const QByteArray lunga = CostruiscoTrama(QByteArray(127, 1), 0x91);
    EXPECT_EQ(uint8_t(lunga[0]), 0xFF);
    // Three header bytes, 127 service bytes and the checksum.
    EXPECT_EQ(lunga.size(), 131);
    // 0x80 + 128 no longer fits one byte, so no frame is built.
    EXPECT_TRUE(CostruiscoTrama(QByteArray(128, 1), 0x91).isEmpty());
}

TEST(Trama, ChecksumWrapsModulo256) {
    // 0xFF + 0xFF + 0x43 = 0x241
    EXPECT_EQ(CalcoloChecksum(H("FFFF43")), H("41"));
    EXPECT_EQ(CalcoloChecksum(QByteArray()), H("00"));
}

TEST(Trama, TraceLine) {
    basic::SetDecimalSeparator('.');
    EXPECT_EQ(RigaTraccia(H("8291F121B6DB"), 45297.125), "45297.125 - 8291F121B6DB");
    EXPECT_EQ(RigaTraccia(H("83F1917E0052"), 0.5), "0.500 - 83F1917E0052");
    basic::SetDecimalSeparator(',');
    EXPECT_EQ(RigaTraccia(H("8291F121B6DB"), 45297.125), "45297,125 - 8291F121B6DB");
    basic::SetDecimalSeparator(QChar());
}

TEST(Trama, TraceHidesSeedAndKey) {
    basic::SetDecimalSeparator('.');
    // Seed request: nothing secret in it.
    EXPECT_EQ(RigaTraccia(H("8291F12701B4"), 1), "1.000 - 8291F12701B4");
    // Seed reply and key request: every byte after the sub-function, and the
    // checksum that would give their sum away.
    EXPECT_EQ(RigaTraccia(H("84F1916701ABCD00"), 1), "1.000 - 84F1916701******");
    // Six asterisks cover three bytes: 12, 34 and the checksum.
    EXPECT_EQ(RigaTraccia(H("8491F12702123400"), 1), "1.000 - 8491F12702******");
    // A refusal of SecurityAccess is shown in full.
    EXPECT_EQ(RigaTraccia(H("83F1917F2735DF"), 1), "1.000 - 83F1917F2735DF");
    basic::SetDecimalSeparator(QChar());
}

}  // namespace
}  // namespace cadrix
