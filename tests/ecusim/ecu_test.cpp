// The test ECU on the in-process line: initialisations, services and faults.
#include "Bench.h"

#include <gtest/gtest.h>

namespace cadrix::ecusim::test {
namespace {

// Plays the tester against the simulated ECU on an in-process line, with a fake clock that makes
// pulse widths and time limits exact. Each bench starts with a sleeping ECU, so a test first wakes
// it, by a fast or a 5-baud initialisation, and then compares replies byte by byte. The line
// echoes what is sent; ask() strips that echo and checks the frame, while exchange() and rx keep
// the raw bytes for tests of noise, damaged frames and silence. Faults are set after the wake-up,
// so they strike the requests under test and not the initialisation.
TEST(EcuFastInit, StartCommunicationAnsweredOnlyAfterAWakeUpPulse) {
    struct Case {
        const char* name;
        int64_t lowUs, highUs;
        bool answered;
    } cases[] = {
        {"1/37 s low, 1/37 s high", 27027, 27027, true},
        {"25 ms low", 25000, 25000, true},
        {"low too short", 10000, 27027, false},
        {"low too long", 60000, 27027, false},
        {"frame right after the release", 27027, 2000, false},
        {"frame long after the pulse", 27027, 2000000, false},
    };
    for (const Case& c : cases) {
        PairBench b;
        b.wakeUp(c.lowUs, c.highUs);
        const QByteArray got = b.exchange(H("81"));
        const QByteArray echo = H("8191f18184");
        EXPECT_TRUE(got.startsWith(echo)) << c.name;  // the line echoes in any case
        // The whole frame is compared: 83 is 80 plus three service bytes, f1 the tester, 91 the
        // ECU, c1 e9 8f the reply with its key bytes, and 3e the low byte of their sum, 43E.
        EXPECT_EQ(got.mid(echo.size()) == H("83f191c1e98f3e"), c.answered) << c.name;
        EXPECT_EQ(b.ecu.awake(), c.answered) << c.name;
    }
}

TEST(EcuFastInit, NothingButStartCommunicationWakesIt) {
    PairBench b;
    EXPECT_TRUE(b.ask(H("3e")).isEmpty());  // asleep: echo only
    EXPECT_EQ(b.t.rx, TesterFrame(H("3e")));
    b.wakeUp();
    EXPECT_TRUE(b.ask(H("3e")).isEmpty());  // a wake-up must be followed by 81
    ASSERT_TRUE(b.fastInit());
    EXPECT_EQ(b.ask(H("3e")), H("7e00"));
    // Two pulses were sent, but the one followed by 3e does not count as an initialisation.
    EXPECT_EQ(b.ecu.fastInits(), 1);
}

TEST(EcuFastInit, RequestsKeepItAwakeAndSilenceLetsItSleep) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    for (int i = 0; i < 20; ++i) {  // TesterPresent every 500 ms for 10 s
        // The steps add up to 10 s, twice the idle limit, so the loop passes only if each request
        // starts the limit anew.
        clock::Advance(500000);
        ASSERT_EQ(b.ask(H("3e")), H("7e00")) << i;
    }
    clock::Advance(5000000);
    EXPECT_EQ(b.ask(H("3e")), H("7e00"));  // just within the limit
    // One microsecond beyond the limit, where exactly 5 s still got an answer.
    clock::Advance(5000001);
    EXPECT_TRUE(b.ask(H("3e")).isEmpty());
    EXPECT_FALSE(b.ecu.awake());
    ASSERT_TRUE(b.fastInit());
}

// The tester's side of the 5-baud initialisation, driven on the fake clock.
struct FiveBaud {
    PairBench& b;
    int64_t stopBit = 0;

    void address(uint8_t a) {
        // Clock ticks in a millisecond. The tick differences below go straight to Advance(), which
        // takes microseconds, so the code relies on one tick being one microsecond.
        const int64_t ms = clock::PerformanceFrequency() / 1000;
        const int64_t t0 = clock::PerformanceCounter();
        // Without receive events OnComm does not move the input into rx, and collect() can read it
        // directly. Callers set the threshold back to 1 before using ask().
        b.t.comm.setRThreshold(0);
        // The break is the start bit, held low for the first 200 ms.
        b.t.comm.SetCommBreak();
        for (int i = 0; i < 8; ++i) {
            // Bit edges are computed from t0 and not from the previous edge, so time spent in
            // between does not add up.
            clock::Advance(t0 + 200 * (i + 1) * ms - clock::PerformanceCounter());
            // Lowest bit first, and a 1 releases the line. 0x91 goes out as 1,0,0,0,1,0,0,1: bit 0
            // begins at 200 ms and bit 7 at 1600 ms.
            if (a >> i & 1)
                b.t.comm.ClearCommBreak();
            else
                b.t.comm.SetCommBreak();
        }
        // Start bit plus eight data bits of 200 ms end at 1800 ms; the line must then be released
        // for the stop bit, even when the last bit was 0.
        clock::Advance(t0 + 1800 * ms - clock::PerformanceCounter());
        b.t.comm.ClearCommBreak();
        // Empties the input before the reply is due, so that collect() begins with the sync byte
        // and not with leftovers of the breaks.
        b.t.comm.setInBufferCount(0);
        stopBit = clock::PerformanceCounter();
    }
    // Collects for up to `limitMs` of clock time, 1 ms per look.
    QByteArray collect(int count, int limitMs) {
        QByteArray got;
        // Stops early once enough bytes are in; on a timeout it returns the short or empty result,
        // which the callers compare.
        for (int i = 0; i < limitMs && got.size() < count; ++i) {
            clock::Advance(1000);
            got += b.t.comm.Input();
            Giro(2);
        }
        return got;
    }
};

TEST(EcuFiveBaud, AddressBitsThenSyncKeyBytesAndInvertedAddress) {
    PairBench b;
    FiveBaud f{b};
    f.address(0x91);
    const QByteArray sync = f.collect(3, 370);
    EXPECT_EQ(sync, H("55e98f"));
    EXPECT_LE(clock::PerformanceCounter() - f.stopBit, 370000);
    EXPECT_FALSE(b.ecu.awake());

    // 70 is the second key byte 8f inverted. The ECU wakes on this answer, not on the address, and
    // confirms with 91 inverted, 6e.
    b.t.comm.Output(H("70"));
    EXPECT_EQ(f.collect(2, 550), H("706e"));  // echo of the answer, then ~address
    EXPECT_TRUE(b.ecu.awake());
    EXPECT_EQ(b.ecu.fiveBaudInits(), 1);
    b.t.comm.setRThreshold(1);
    EXPECT_EQ(b.ask(H("108602")), H("5086"));

    // Long after, asleep again: a new initialisation wakes it for good.
    clock::Advance(20000000);
    f.address(0x91);
    ASSERT_EQ(f.collect(3, 370), H("55e98f"));
    b.t.comm.Output(H("70"));
    ASSERT_EQ(f.collect(2, 550), H("706e"));
    b.t.comm.setRThreshold(1);
    EXPECT_EQ(b.ask(H("3e")), H("7e00"));
}

TEST(EcuFiveBaud, WrongAddressOrWrongAnswerLeavesItAsleep) {
    {
        PairBench b;
        FiveBaud f{b};
        f.address(0x33);
        EXPECT_TRUE(f.collect(3, 500).isEmpty());
    }
    {
        PairBench b;
        FiveBaud f{b};
        f.address(0x91);
        ASSERT_EQ(f.collect(3, 370), H("55e98f"));
        b.t.comm.Output(H("71"));
        EXPECT_EQ(f.collect(2, 550), H("71"));  // echo only
        EXPECT_FALSE(b.ecu.awake());
    }
    {
        PairBench b;  // the answer comes too late
        FiveBaud f{b};
        f.address(0x91);
        ASSERT_EQ(f.collect(3, 370), H("55e98f"));
        // The same right answer as before, but 400 ms late, so it is only echoed.
        clock::Advance(400000);
        b.t.comm.Output(H("70"));
        EXPECT_EQ(f.collect(2, 550), H("70"));
        EXPECT_FALSE(b.ecu.awake());
    }
}

TEST(EcuServices, LinkServices) {
    PairBench b;
    // The error count comes back as the second byte of the 3e reply, 7e03 here against 7e00 in the
    // other tests.
    b.ecu.config().storedErrors = 3;
    ASSERT_TRUE(b.fastInit());
    struct Case {
        const char* request;
        const char* reply;
    } cases[] = {
        {"3e", "7e03"},
        {"108602", "5086"},
        {"108103", "5081"},
        {"1085", "5085"},
        {"109002", "7f1012"},
        {"10", "7f1013"},
        {"23", "7f2311"},  // not a service of this ECU
        {"1a82", "7f1a12"},
    };
    for (const Case& c : cases) EXPECT_EQ(b.ask(H(c.request)), H(c.reply)) << c.request;
    // The cases above ran on one bench and ended in another session, so 86 with rate code 2 is
    // asked for again before its effects are read.
    b.ask(H("108602"));
    EXPECT_EQ(b.ecu.baudCode(), 2);
    EXPECT_EQ(b.ecu.sessionRate(), 19200);
    EXPECT_EQ(b.ecu.session(), 0x86);

    // The goodbye is still answered; the ECU sleeps after that, without waiting for the idle
    // limit.
    EXPECT_EQ(b.ask(H("82")), H("c2"));
    Giro();
    EXPECT_FALSE(b.ecu.awake());
    EXPECT_TRUE(b.ask(H("3e")).isEmpty());
}

TEST(EcuServices, IdentificationRecordsFollowTheReplyLayout) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    const QByteArray r = b.ask(H("1a80"));
    ASSERT_EQ(r.size(), 100);
    // Positions count from 1, include both ends and cover the two leading bytes 5a80: at(3, 10) is
    // mid(2, 8).
    auto at = [&](int from, int to) { return r.mid(from - 1, to - from + 1); };  // 1-based
    EXPECT_EQ(at(1, 2), H("5a80"));
    EXPECT_EQ(at(3, 10), "1H393001");
    EXPECT_EQ(at(15, 25), "SWSIM000100");
    EXPECT_EQ(at(27, 37), "CALSI005001");
    EXPECT_EQ(at(38, 39), H("0001"));
    EXPECT_EQ(at(51, 60), QByteArray(10, char(0xFF)));
    EXPECT_EQ(at(61, 64), H("07da030f"));
    EXPECT_EQ(at(87, 88), H("1234"));
    EXPECT_EQ(at(89, 92), H("000005dc"));
    EXPECT_EQ(at(99, 100), H("0007"));

    const QByteArray v = b.ask(H("1a81"));
    ASSERT_EQ(v.size(), 34);
    // Offsets from here on count from 0, unlike those given to at().
    EXPECT_EQ(v.mid(2, 11), "VFWSIM00010");
    EXPECT_EQ(v.mid(18, 11), "VSWSIM00020");

    StandardRecord shortOne;
    // The length counts the whole reply, service and identifier bytes included. A text shorter
    // than its field is filled with spaces.
    shortOne.length = 64;
    shortOne.hardware = "AB";
    b.ecu.identification().setStandard(shortOne);
    const QByteArray s = b.ask(H("1a80"));
    ASSERT_EQ(s.size(), 64);
    EXPECT_EQ(s.mid(2, 8), "AB      ");
    b.ecu.identification().remove(0x81);
    EXPECT_EQ(b.ask(H("1a81")), H("7f1a12"));
}

TEST(EcuServices, CalibrationMemoryReadAndWrite) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    Memory& m = b.ecu.memory();
    m.setWord(0xE0000, 0x1234);
    m.setWord(0xE0062, 0xBEEF);  // word 50, last of the first block

    // The address goes low byte first, 00 00 0e for 0E0000, and the count is in words: 32 hex is
    // 50 words, so 100 bytes after 61f0.
    QByteArray first = b.ask(H("21f000000e32"));
    ASSERT_EQ(first.size(), 2 + 100);
    EXPECT_EQ(first.left(4), H("61f03412"));
    EXPECT_EQ(first.right(2), H("efbe"));
    EXPECT_EQ(b.ask(H("21f064000e01")), H("61f00000"));

    // A block of memory behind a local identifier, written and read back.
    b.ecu.defineBlock(0xB6, 0xE0100, 4);
    EXPECT_EQ(b.ask(H("3bb601020304")), H("7bb6"));
    // A block read returns the bytes in memory order; the f0 read of the same addresses below
    // swaps each pair.
    EXPECT_EQ(b.ask(H("21b6")), H("61b601020304"));
    EXPECT_EQ(m.read(0xE0100, 4), H("01020304"));
    EXPECT_EQ(b.ask(H("21f000010e02")), H("61f002010403"));  // words go out low byte first
    EXPECT_EQ(b.ask(H("3bb60102030405")), H("7f3b13"));  // longer than the block

    // A record of its own (live data, say), and one made by a write.
    b.ecu.setRecord(0xA1, H("0a0b0c"));
    EXPECT_EQ(b.ask(H("21a1")), H("61a10a0b0c"));
    // Reading an identifier that was never set is refused; the write after it creates the record.
    EXPECT_EQ(b.ask(H("21c0")), H("7f2131"));
    EXPECT_EQ(b.ask(H("3bc0ff")), H("7bc0"));
    EXPECT_EQ(b.ask(H("21c0")), H("61c0ff"));

    struct Bad {
        const char* request;
        const char* reply;
    } bad[] = {
        {"21f000000e00", "7f2131"},  // no words
        {"21f000000e3f", "7f2131"},  // would not fit in a frame
        {"21f00000ff01", "7f2131"},  // outside the memory
        {"21f000000e", "7f2113"},    // address without count
    };
    // 3f asks for 63 words: 126 bytes plus 61f0 make 128, one more than a format byte of 80 plus
    // length can express.
    for (const Bad& c : bad) EXPECT_EQ(b.ask(H(c.request)), H(c.reply)) << c.request;
}

TEST(EcuServices, MemoryHoldsHighBytesAtEvenAddressesAndRepliesSwapEachWord) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    Memory& m = b.ecu.memory();
    m.write(0xE0000, H("1234"));
    EXPECT_EQ(m.word(0xE0000), 0x1234);
    // Word 4000 counted from 1: 0E0000 + 2 * 3999 = 0E1F3E.
    m.setWord(0xE1F3E, 0xABCD);  // the last word of the calibration area
    EXPECT_EQ(m.read(0xE1F3E, 2), H("abcd"));
    m.write(0xE0002, H("91f1f191"));  // the address pair both ways inside the data
    // In memory the pairs are 91f1 f191; swapped, they go out as f191 91f1. Address bytes inside
    // the data must not be taken for the start of a frame.
    EXPECT_EQ(b.ask(H("21f000000e03")), H("61f03412f191 91f1"));
    EXPECT_EQ(b.ask(H("21f03e1f0e01")), H("61f0cdab"));

    // The sample the executable starts with.
    FillSample(m);
    EXPECT_EQ(m.word(0xE0000 + 2 * 199), 0xFFFF);  // record 200
    EXPECT_EQ(m.word(0xE0000 + 2 * 480), 0x8000);  // record 481
    EXPECT_EQ(m.read(0xE0000 + 2 * 203, 4), H("91f1f191"));
    EXPECT_EQ(m.read(0xE0004, 12), "ECUSIM CAL01");
}

TEST(EcuFaults, AMemoryReadFaultStrikesTheReadItIsAimedAt) {
    struct Caso {
        MemoryReadFault fault;
        const char* reply;  // of read 2; "" none
    } casi[] = {
        {{MemoryReadFault::WrongCount, 2, 1}, "61f00000"},
        {{MemoryReadFault::Silent, 2}, ""},
        {{MemoryReadFault::Negative, 2, 0, 0x22}, "7f2122"},
        {{MemoryReadFault::BadChecksum, 2}, ""},
        {{MemoryReadFault::Drop, 2}, ""},
    };
    // The second field of each fault is the number of the read it strikes, counted from the start
    // of the bench. A damaged checksum gives "" because ask() rejects the frame, though bytes did
    // arrive.
    for (const Caso& c : casi) {
        PairBench b;
        ASSERT_TRUE(b.fastInit());
        b.ecu.failMemoryRead(c.fault);
        const QByteArray whole = H("61f0") + QByteArray(4, '\0');
        EXPECT_EQ(b.ask(H("21f000000e02")), whole) << c.fault.kind;
        EXPECT_EQ(b.ask(H("21f004000e02")), H(c.reply)) << c.fault.kind;
        // The spoiled read counts too, even when nothing was sent back.
        EXPECT_EQ(b.ecu.memoryReads(), 2);
        // Read 3 is whole again, after a new initialisation when the link dropped.
        if (c.fault.kind == MemoryReadFault::Drop) {
            EXPECT_TRUE(b.ask(H("21f008000e02")).isEmpty());
            ASSERT_TRUE(b.fastInit());
        }
        EXPECT_EQ(b.ask(H("21f008000e02")), whole) << c.fault.kind;
    }
}

TEST(EcuServices, AddedServiceIsAnswered) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    // The handler gets the service bytes without the frame. The size check covers a request of the
    // service byte alone, which has no second byte to return.
    b.ecu.setService(0x11, [](Ecu&, const QByteArray& r) { return Bytes({0x51, r.size() > 1 ? uint8_t(r[1]) : 0}); });
    EXPECT_EQ(b.ask(H("1101")), H("5101"));
    b.ecu.removeService(0x11);
    EXPECT_EQ(b.ask(H("1101")), H("7f1111"));
}

TEST(EcuFrames, TesterGarbageAndBadFramesAreSkipped) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    struct Case {
        const char* name;
        QByteArray sent;
        bool answered;
    } cases[] = {
        {"noise before the frame", H("0012ff") + TesterFrame(H("3e")), true},
        {"partial header before the frame", H("8291f1") + TesterFrame(H("3e")), true},
        {"bad checksum", H("8191f13e42"), false},
        {"another ECU's address", TesterFrame(H("3e"), 0x33), false},
    };
    // The bytes go out raw, since ask() would wrap them in a good frame. The partial header 8291f1
    // announces two service bytes, so the ECU has to find the real frame behind it; 42 is one more
    // than the true sum, 41.
    for (const Case& c : cases) {
        b.t.rx.clear();
        b.t.comm.Output(c.sent);
        Giro();
        ASSERT_TRUE(b.t.rx.startsWith(c.sent)) << c.name;
        EXPECT_EQ(b.t.rx.mid(c.sent.size()) == H("82f1917e0082"), c.answered) << c.name;
    }
    // A frame split over two writes is put together.
    b.t.rx.clear();
    // The first half must be kept across the event loop turn until the rest arrives.
    b.t.comm.Output(H("8191"));
    Giro();
    b.t.comm.Output(H("f13e41"));
    Giro();
    EXPECT_EQ(b.t.rx, H("8191f13e41") + H("82f1917e0082"));
}

TEST(EcuFaults, EachFaultSpoilsOneReplyAsTold) {
    const QByteArray good = H("82f1917e0082");
    struct Case {
        const char* name;
        FaultRule rule;
        QByteArray first;
        int events;  // receive events for the reply
    } cases[] = {
        {"silent", FaultRule::Silent(), {}, 0},
        {"bad checksum", FaultRule::BadChecksum(), H("82f1917e0083"), 1},
        {"negative", FaultRule::Negative(0x21), H("83f1917f3e21e3"), 1},
        {"cut short", FaultRule::Truncate(4), H("82f1917e"), 1},
        {"noise", FaultRule::Noise(H("00ff13")), H("00ff13") + good, 1},
        {"split", FaultRule::Split(), good, 2},
        {"other service only", FaultRule::Silent(0x21), good, 1},
    };
    const QByteArray echo = TesterFrame(H("3e"));
    for (const Case& c : cases) {
        PairBench b;
        ASSERT_TRUE(b.fastInit());
        // Added after the initialisation, whose reply would otherwise use up a rule that strikes
        // once.
        b.ecu.addFault(c.rule);
        const int before = b.t.receiveEvents;
        b.t.rx.clear();
        b.t.comm.Output(echo);
        Giro();
        ASSERT_TRUE(b.t.rx.startsWith(echo)) << c.name;
        EXPECT_EQ(b.t.rx.mid(echo.size()), c.first) << c.name;
        // The echo makes one receive event of its own. Only the split reply arrives in two, which
        // shows that the tester joins the parts.
        EXPECT_EQ(b.t.receiveEvents - before - 1, c.events) << c.name;  // less the echo's
        EXPECT_EQ(b.exchange(H("3e")), echo + good) << c.name;  // the next one is sound
    }
}

TEST(EcuFaults, LastingFaultStaysUntilCleared) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    // The arguments are the response code, the service it applies to and how often; -1 means until
    // clearFaults().
    b.ecu.addFault(FaultRule::Negative(0x78, 0x3E, -1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.ask(H("3e")), H("7f3e78"));
    b.ecu.clearFaults();
    EXPECT_EQ(b.ask(H("3e")), H("7e00"));
}

TEST(EcuFaults, SilenceAndDroppedLink) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    b.ecu.setSilent(true);
    EXPECT_TRUE(b.ask(H("3e")).isEmpty());
    EXPECT_EQ(b.t.rx, TesterFrame(H("3e")));  // the line still echoes
    b.ecu.setSilent(false);
    EXPECT_EQ(b.ask(H("3e")), H("7e00"));

    // Replies are counted whatever the service: 3e and 21 use up the two, and the third request
    // finds the link gone.
    b.ecu.dropLinkAfter(2);
    EXPECT_EQ(b.ask(H("3e")), H("7e00"));
    EXPECT_EQ(b.ask(H("21f000000e01")), H("61f00000"));
    EXPECT_TRUE(b.ask(H("3e")).isEmpty());
    EXPECT_FALSE(b.ecu.awake());
    EXPECT_TRUE(b.ask(H("3e")).isEmpty());
    ASSERT_TRUE(b.fastInit());  // a new initialisation brings it back
    EXPECT_EQ(b.ask(H("3e")), H("7e00"));
}

TEST(EcuFaults, VanishedDeviceReachesTheTesterAsALostLink) {
    PairBench b;
    ASSERT_TRUE(b.fastInit());
    b.ecu.hangUp();
    Giro();
    // Comparing the whole list also proves that the loss is reported once and that no other event
    // comes with it; the control has closed its port by then.
    EXPECT_EQ(b.t.otherEvents, std::vector<int>{kComEventLinkLost});
    EXPECT_FALSE(b.t.comm.PortOpen());
}

}  // namespace
}  // namespace cadrix::ecusim::test
