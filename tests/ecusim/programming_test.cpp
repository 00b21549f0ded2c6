// The test ECU's side of the programming flows: reset, erase and check
// routines, the logged writes, and faults aimed at one request of a service.
#include "Bench.h"

#include "ecusim/Identificazioni.h"

#include <gtest/gtest.h>

namespace cadrix::ecusim::test {
namespace {

// Sends service requests to the simulated ECU and compares its replies, its programming records
// and its memory with fixed bytes, for the steps a flashing tool goes through. A test that talks
// to the ECU makes a fresh bench and runs fastInit first, because a sleeping ECU does not answer.
// ask yields the service bytes of a single reply. Where a request may bring silence, two replies
// or a late one, exchange is used instead, and Frames splits what follows the echo.
TEST(EcuProgramming, ResetAnswersThenWaitsForANewInitialisationWithMemoryKept) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    EXPECT_EQ(b.ask(H("108603")), H("5086"));
    // Put straight into memory so that the last read can prove it outlives the reset. That read
    // sends the address low byte first (10 00 0e is 0x0E0010) and asks for one word, so A55A comes
    // back as 5a a5.
    b.ecu.memory().setWord(0xE0010, 0xA55A);
    // An unsupported sub-function (12) and a missing one (13) are refused without resetting, so
    // the count is still 0 below.
    EXPECT_EQ(b.ask(H("1102")), H("7f1112"));
    EXPECT_EQ(b.ask(H("11")), H("7f1113"));
    EXPECT_EQ(b.ecu.programming().resets, 0);

    EXPECT_EQ(b.ask(H("1101")), H("5101"));
    // The count, the sleep and the cleared session are checked after this call, once the positive
    // reply has been received.
    Giro();
    EXPECT_EQ(b.ecu.programming().resets, 1);
    EXPECT_FALSE(b.ecu.awake());
    EXPECT_EQ(b.ecu.session(), 0);
    // Requests that worked a moment ago now meet silence, not a negative reply, until the next
    // fastInit.
    EXPECT_TRUE(b.ask(H("3e")).isEmpty());
    EXPECT_TRUE(b.ask(H("108603")).isEmpty());

    ASSERT_TRUE(b.fastInit());
    EXPECT_EQ(b.ask(H("21f010000e01")), H("61f05aa5"));
}

// Routine requests carry start and end as three bytes each, high byte first: 0e1000 0e1002 is
// 0xE1000 to 0xE1002. Accepted ranges are recorded in programming(), refused ones are not.
TEST(EcuProgramming, RoutinesEraseTheRangeAndAnswerTheirResults) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    Memory& m = b.ecu.memory();
    // Five bytes from 0xE0FFF to 0xE1003 leave one marker on either side of the range, so an erase
    // one byte too wide would destroy the 11 or the 55.
    m.write(0xE0FFF, H("1122334455"));
    EXPECT_EQ(b.ask(H("31020e10000e1002")), H("710200"));
    EXPECT_EQ(m.read(0xE0FFF, 5), H("11ffffff55"));  // 0xE1000 to 0xE1002, both ends included
    ASSERT_EQ(b.ecu.programming().erased.size(), 1u);
    EXPECT_EQ(b.ecu.programming().erased[0].start, 0xE1000u);
    EXPECT_EQ(b.ecu.programming().erased[0].end, 0xE1002u);

    // The whole software and calibration region.
    EXPECT_EQ(b.ask(H("31020e00000fbff0")), H("710200"));
    // Only the two ends are sampled; the FF at 0xFBFF0 shows that the end address is erased too.
    EXPECT_EQ(m.read(0xE0000, 4), H("ffffffff"));
    EXPECT_EQ(m.read(0xFBFF0, 1), H("ff"));

    struct Case {
        const char* request;
        const char* reply;
    } cases[] = {
        {"3302", "730200"},
        {"31010e00000fbff00000", "7101"},
        {"3301", "730100"},
        {"31020e0000", "7f3113"},          // end missing
        {"31020e10000e0fff", "7f3131"},    // end before start
        {"31020e00001fffff", "7f3131"},    // outside the memory
        {"31010e00000fbff0", "7f3113"},    // check without its two zero bytes
        {"3103", "7f3112"},
        {"3303", "7f3312"},
        {"330201", "7f3313"},
    };
    // The rows run in order on the same ECU, after the two erases above.
    for (const Case& c : cases) EXPECT_EQ(b.ask(H(c.request)), H(c.reply)) << c.request;
    // The table starts the check twice, but the request without its zero bytes is refused, so a
    // single range is recorded.
    ASSERT_EQ(b.ecu.programming().checked.size(), 1u);
    EXPECT_EQ(b.ecu.programming().checked[0].end, 0xFBFF0u);
}

TEST(EcuProgramming, BlockTesterAndDateWritesAreAcknowledgedLoggedAndIdentified) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    std::vector<QString> lines;
    // Set before the writes, because the tester and date lines looked for below are logged while
    // those are handled.
    b.ecu.log = [&](const QString& s) { lines.push_back(s); };
    EXPECT_EQ(b.ask(H("3bb76c090800000000ffffffff")), H("7bb7"));
    EXPECT_EQ(b.ask(H("3bb74009080808080808080808")), H("7bb7"));
    EXPECT_EQ(b.ask(QByteArray::fromHex("3b98") + "QY STD1.00"), H("7b98"));
    EXPECT_EQ(b.ask(H("3b9907e90201")), H("7b99"));

    const Programming& p = b.ecu.programming();
    // The block number is sent low byte first: 6c 09 is 0x096C, 2412, and 40 09 is 2368. The year
    // goes the other way, 07 e9 being 2025.
    EXPECT_EQ(p.blocks, (std::vector<uint16_t>{2412, 2368}));
    EXPECT_EQ(p.tester, QByteArray("QY STD1.00"));
    EXPECT_EQ(p.date, H("07e90201"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), QStringLiteral("programmed on 2025-02-01")), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), QStringLiteral("tester QY STD1.00")), lines.end());

    // The identification shows what was written (bytes 51-60 and 61-64).
    const QByteArray r = b.ask(H("1a80"));
    // Checked before the slices. The byte numbers above count from 1, while mid counts from 0, so
    // byte 51 is index 50.
    ASSERT_EQ(r.size(), 100);
    EXPECT_EQ(r.mid(50, 10), QByteArray("QY STD1.00"));
    EXPECT_EQ(r.mid(60, 4), H("07e90201"));
}

// Replies to requests after the echo: each frame's service bytes.
std::vector<QByteArray> Frames(QByteArray bytes) {
    // A frame is a length byte (0x80 plus the number of service bytes), two address bytes, the
    // service bytes and a checksum, which is not verified here. For 82 f1 91 7e 00 82, n is 2, the
    // result is 7e 00 and 6 bytes are removed.
    std::vector<QByteArray> out;
    while (bytes.size() >= 4) {
        const int n = uint8_t(bytes[0]) - 0x80;
        // A length byte below 0x80 or an incomplete frame ends the split; the bytes left over are
        // dropped.
        if (n < 0 || bytes.size() < n + 4) break;
        out.push_back(bytes.mid(3, n));
        bytes.remove(0, n + 4);
    }
    return out;
}

// A rule counts only the requests that match its service and sub-function: with B7 and 2, the 3b98
// in between is passed over and the second block write goes unanswered. A sub-function of -1
// matches whichever comes, and -1 as the number of times never runs out.
TEST(EcuProgramming, FaultsStrikeTheNthRequestOfAServiceAndSubFunction) {
    struct Case {
        const char* name;
        FaultRule rule;
        std::vector<const char*> requests;
        // An empty inner list means silence.
        std::vector<std::vector<const char*>> replies;  // per request, after the echo
    } cases[] = {
        {"second block write silent, other identifiers not counted",
         FaultRule::Silent(0x3B).at(0xB7, 2),
         {"3bb70100", "3b98", "3bb70200", "3bb70300"},
         {{"7bb7"}, {"7b98"}, {}, {"7bb7"}}},
        {"first seed refused, the key request untouched",
         FaultRule::Negative(0x22, 0x27).at(0x01),
         {"2702", "2701", "2701"},
         {{"7f2735"}, {"7f2722"}, {"67013c910e57"}}},
        {"repeated reply",
         FaultRule::Repeat(0x31).at(0x02),
         {"31020e10000e1001"},
         {{"710200", "710200"}}},
        {"erase result other than 00, twice",
         FaultRule::Result(0x05, 0x33, 2).at(0x02),
         {"3302", "3301", "3302", "3302"},
         {{"730205"}, {"730100"}, {"730205"}, {"730200"}}},
        {"routine start without a status gets one",
         FaultRule::Result(0x01, 0x31).at(0x01),
         {"31010e00000fbff00000"},
         {{"710101"}}},
        {"seed cut short every time",
         FaultRule::Cut(3, 0x27, -1).at(0x01),
         {"2701", "2701"},
         {{"67013c"}, {"67013c"}}},
        {"any sub-function, third request",
         FaultRule::Negative(0x78, 0x33).at(-1, 3),
         {"3301", "3302", "3301", "3301"},
         {{"730100"}, {"730200"}, {"7f3378"}, {"730100"}}},
    };
    for (const Case& c : cases) {
        // A new ECU for each case, so that no count or unspent fault carries over.
        PairBench b;
        ASSERT_TRUE(b.fastInit());
        InstallSecurityAccess(b.ecu, QStringLiteral("S&R"));
        b.ecu.addFault(c.rule);
        for (size_t i = 0; i < c.requests.size(); ++i) {
            const QByteArray request = H(c.requests[i]);
            const QByteArray got = b.exchange(request);
            const QByteArray echo = TesterFrame(request);
            // The echo comes back even when the ECU stays silent, so its absence means the request
            // never went out properly.
            ASSERT_TRUE(got.startsWith(echo)) << c.name << " " << i;
            std::vector<QByteArray> want;
            for (const char* r : c.replies[i]) want.push_back(H(r));
            EXPECT_EQ(Frames(got.mid(echo.size())), want) << c.name << " " << i;
        }
    }
}

TEST(EcuProgramming, FaultTextsOfTheExecutable) {
    // The text form is kind:service/sub@nth*times=value. Left out, sub is -1 and nth and times are
    // 1. A value of -1 here marks a kind without one, and it is not compared.
    struct Good {
        const char* text;
        Fault kind;
        int sid, sub, nth, times, value;
    } good[] = {
        {"silent:0x27/0x01@2", Fault::Silent, 0x27, 0x01, 2, 1, -1},
        {"negative:0x27/1*3=0x35", Fault::Negative, 0x27, 0x01, 1, 3, 0x35},
        {"negative:0x3b", Fault::Negative, 0x3B, -1, 1, 1, 0x22},
        {"repeat:0x7b", Fault::Repeat, 0x7B, -1, 1, 1, -1},
        {"result:0x33/2", Fault::Result, 0x33, 0x02, 1, 1, 0x01},
        {"result:0x33/0x01@2*-1=0x80", Fault::Result, 0x33, 0x01, 2, -1, 0x80},
        {"short:0x27/1*-1", Fault::Cut, 0x27, 0x01, 1, -1, 2},
        {"checksum:0x21@40", Fault::BadChecksum, 0x21, -1, 40, 1, -1},
        {"pending:0x33/0x02=2000", Fault::Pending, 0x33, 0x02, 1, 1, 2000},
        {"pending:0x33/1", Fault::Pending, 0x33, 0x01, 1, 1, 1000},
    };
    for (const Good& g : good) {
        FaultRule r;
        ASSERT_TRUE(FaultRule::Parse(QString::fromLatin1(g.text), r)) << g.text;
        EXPECT_EQ(r.kind, g.kind) << g.text;
        EXPECT_EQ(r.sid, g.sid) << g.text;
        EXPECT_EQ(r.sub, g.sub) << g.text;
        EXPECT_EQ(r.nth, g.nth) << g.text;
        EXPECT_EQ(r.times, g.times) << g.text;
        // The one value of the text lands in a different field by kind: code, keep or delayMs.
        // Left out, it is 0x22 for negative, 0x01 for result, 2 for short and 1000 for pending.
        if (g.kind == Fault::Negative || g.kind == Fault::Result) {
            EXPECT_EQ(r.code, g.value) << g.text;
        }
        if (g.kind == Fault::Cut) {
            EXPECT_EQ(r.keep, g.value) << g.text;
        }
        if (g.kind == Fault::Pending) {
            EXPECT_EQ(r.delayMs, g.value) << g.text;
        }
    }
    // Refused are unknown kinds, numbers too large for a byte (0x127, 0x100, 300), a zero count or
    // position, a value on a kind that takes none, and too long a delay.
    for (const char* bad : {"", "silent", "loud:0x27", "silent:0x127", "silent:0x27@0", "negative:0x27=0x100",
                            "silent:0x27=1", "negative:0x27*0", "negative:zz", "result:0x33/0x100",
                            "pending:0x33=60001", "negative:0x27=300"}) {
        FaultRule r;
        EXPECT_FALSE(FaultRule::Parse(QString::fromLatin1(bad), r)) << bad;
    }
}

// Response pending: 7F 33 78 at once, the result on its own later, the next
// request answered as usual. With the routine order kept, results are given
// only for a routine started since the last reset.
TEST(EcuProgramming, APendingResultFollowsUnaskedAndResultsWaitForTheirRoutine) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    b.ecu.addFault(FaultRule::Pending(30, 0x33).at(0x02));
    const QByteArray echo = TesterFrame(H("3302"));
    const QByteArray got = b.exchange(H("3302"));
    ASSERT_TRUE(got.startsWith(echo));
    EXPECT_EQ(Frames(got.mid(echo.size())), std::vector<QByteArray>{H("7f3378")});
    // Emptied so that what arrives next can only be the late reply. No request precedes it, hence
    // no echo to cut off.
    b.t.rx.clear();
    ASSERT_TRUE(cadrix::test::Attendo([&] { return !b.t.rx.isEmpty(); }, 5000));
    EXPECT_EQ(Frames(b.t.rx), std::vector<QByteArray>{H("730200")});
    // The fault is spent, so the result comes at once. No erase was started on this bench, which
    // is allowed while routineOrder is off.
    EXPECT_EQ(b.ask(H("3302")), H("730200"));

    b.ecu.programming().routineOrder = true;
    EXPECT_EQ(b.ask(H("3302")), H("7f3324"));
    EXPECT_EQ(b.ask(H("31020e10000e1002")), H("710200"));
    EXPECT_EQ(b.ask(H("3302")), H("730200"));
    // Each result needs its own routine: the erase just done does not open the check result.
    EXPECT_EQ(b.ask(H("3301")), H("7f3324"));
    EXPECT_EQ(b.ask(H("31010e00000fbff00000")), H("7101"));
    EXPECT_EQ(b.ask(H("3301")), H("730100"));
    EXPECT_EQ(b.ask(H("1101")), H("5101"));
    Giro();
    ASSERT_TRUE(b.fastInit());
    EXPECT_EQ(b.ask(H("3302")), H("7f3324"));  // the reset forgot the routines
    EXPECT_EQ(b.ask(H("3301")), H("7f3324"));
}

}  // namespace
}  // namespace cadrix::ecusim::test
