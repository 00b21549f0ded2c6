#include <gtest/gtest.h>

#include "link/Risposte.h"
#include "support/Hex.h"

namespace cadrix {
namespace {

using test::H;

QByteArray conChecksum(QByteArray t) {
    unsigned s = 0;
    for (char c : t) s += uint8_t(c);
    return t.append(char(s & 0xFF));
}

// Echo of TesterPresent and two replies, ECU address 0x91.
constexpr const char* kEco = "8191F13E41";
constexpr const char* kTp = "82F1917E0385";
constexpr const char* kTp0 = "82F1917E0082";

TEST(Estrazione, CutsOneReplyAndDropsEchoAndNoise) {
    struct Caso {
        const char* nome;
        QByteArray buffer;
        const char* risposta;  // nullptr: none
        QByteArray resto;
    };
    const QByteArray eco = H(kEco), tp = H(kTp), tp0 = H(kTp0);
    const Caso casi[] = {
        {"empty", {}, nullptr, {}},
        {"echo and reply in one chunk", eco + tp, kTp, {}},
        {"reply without echo", tp, kTp, {}},
        {"echo complete, reply partial", eco + tp.left(3), nullptr, tp.left(3)},
        {"echo alone", eco, nullptr, {}},
        {"partial echo waits", eco.left(4), nullptr, eco.left(4)},
        {"garbage before the echo goes with it", H("0012FF") + eco + tp, kTp, {}},
        {"two replies: the second waits", eco + tp + tp0, kTp, tp0},
        {"echo with a bad checksum goes with the reply", H("8191F13E42") + tp, kTp, {}},
        // A candidate that cannot be a frame does not hide a good one behind it.
        {"reply with a bad checksum, then a good one", H("82F1917E0386") + tp0, kTp0, {}},
        {"byte before the pair is no format byte", H("05F1917E") + tp, kTp, {}},
        {"noise that looks like a header", eco + H("0083F191") + tp, kTp, {}},
        {"echo-like noise before the echo", H("0091F1") + eco + tp, kTp, {}},
        {"echo-like noise between echo and reply", H("0091F1") + tp, kTp, {}},
        {"echo with a bad checksum, then the echo", H("8191F13E42") + eco + tp, kTp, {}},
        // With no good frame the buffer waits for the time-out's recovery.
        {"reply with a bad checksum alone blocks", H("82F1917E0386") + tp0.left(4), nullptr,
         H("82F1917E0386") + tp0.left(4)},
        {"no format byte alone blocks", H("05F1917E") + tp.left(5), nullptr, H("05F1917E") + tp.left(5)},
        {"echo-like noise alone waits", H("0091F1"), nullptr, H("0091F1")},
        // An incomplete candidate may still become a frame: what lies inside it waits.
        {"incomplete candidate hides what follows", H("8FF191") + tp, nullptr, H("8FF191") + tp},
        {"pair at the very first position is skipped", H("F191") + tp, kTp, {}},
        {"over-long format byte waits", H("FFF1917E00"), nullptr, H("FFF1917E00")},
    };
    for (const Caso& c : casi) {
        QByteArray b = c.buffer;
        const auto r = EstraggoRisposta(b, 0x91);
        if (c.risposta) {
            ASSERT_TRUE(r.has_value()) << c.nome;
            EXPECT_EQ(r->toHex().toUpper(), QByteArray(c.risposta)) << c.nome;
        } else {
            EXPECT_FALSE(r.has_value()) << c.nome;
        }
        EXPECT_EQ(b.toHex(), c.resto.toHex()) << c.nome;
    }
}

TEST(Estrazione, ReplyDataHoldingTheEchoHeaderIsStillAReply) {
    // 61 20 91 F1: the data carry the ECU address and 0xF1 behind a byte that
    // is no format byte; the reply before them is complete and good.
    const QByteArray r = conChecksum(H("84F191612091F1"));
    QByteArray b = H(kEco) + r;
    const auto got = EstraggoRisposta(b, 0x91);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, r);
    EXPECT_TRUE(b.isEmpty());
}

TEST(Estrazione, SplitReplyIsReassembled) {
    const QByteArray flusso = H(kEco) + H(kTp);
    QByteArray b;
    std::optional<QByteArray> r;
    for (char c : flusso) {
        ASSERT_FALSE(r.has_value());
        b.append(c);
        r = EstraggoRisposta(b, 0x91);
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, H(kTp));
    EXPECT_TRUE(b.isEmpty());
}

TEST(Estrazione, NoisyLineGivesEveryReplyInAnyChunking) {
    // Each cycle: echo, noise, reply, as a line with noise before every reply
    // delivers them; fed in chunks of every size from 1 to 7 bytes.
    for (const char* rumore : {"0083F191", "0091F1", "00F191", "8391F1"}) {
        QByteArray flusso;
        for (int i = 0; i < 6; ++i) flusso += H(kEco) + H(rumore) + H(i % 2 ? kTp : kTp0);
        for (int pezzo = 1; pezzo <= 7; ++pezzo) {
            QByteArray b;
            int risposte = 0;
            for (qsizetype i = 0; i < flusso.size(); i += pezzo) {
                b += flusso.mid(i, pezzo);
                while (const auto r = EstraggoRisposta(b, 0x91)) {
                    EXPECT_EQ(*r, H(risposte % 2 ? kTp : kTp0)) << rumore << " " << pezzo;
                    ++risposte;
                }
            }
            EXPECT_EQ(risposte, 6) << rumore << " chunks of " << pezzo;
        }
    }
}

}  // namespace
}  // namespace cadrix
