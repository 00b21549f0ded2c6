// The serial control on the in-process line, and how port numbers find devices.
#include "platform/serial/CommControl.h"
#include "platform/serial/InProcessLine.h"
#include "platform/system/Clock.h"
#include "platform/system/Program.h"
#include "support/FakeClock.h"
#include "support/EventLoop.h"
#include "support/Hex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace cadrix {
namespace {

using test::Attendo;
using test::Giro;
using test::H;

constexpr int kPort = 9;

// Opens nothing by itself: each test opens the port when it needs to, so the closed state can be
// tested too. The test drives the far end through line and the program's end through comm.
struct LineFixture : ::testing::Test {
    std::shared_ptr<InProcessLine> line = std::make_shared<InProcessLine>();
    CommControl comm;
    std::vector<int> events;
    QByteArray got;  // what the receive events handed over

    void SetUp() override {
        serial::AttachInProcess(kPort, line);
        comm.setCommPort(kPort);
        comm.OnComm = [this] {
            events.push_back(comm.CommEvent());
            // Input is taken only on a receive event; other events, such as a lost link, are just
            // recorded.
            if (comm.CommEvent() == kComEvReceive) got += comm.Input();
        };
    }
    // The port is closed before its line is detached, and the event loop then gets a turn while
    // the fixture's members still exist.
    void TearDown() override {
        comm.setPortOpen(false);
        serial::DetachInProcess(kPort);
        Giro();
    }
};

TEST(PortPath, ProgramFolderPortWinsOverSystemDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("PORTE"));
    QFile f(dir.path() + "/PORTE/COM3");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The link's target is never created, so the entry is there but leads nowhere.
    ASSERT_TRUE(QFile::link(dir.path() + "/missing", dir.path() + "/PORTE/COM4"));

    serial::SetProgramFolder(dir.path());
    EXPECT_EQ(serial::PortDevicePath(3), dir.path() + "/PORTE/COM3");
    EXPECT_EQ(serial::PortDevicePath(4), "/dev/ttyS3");   // dangling link
    // System devices count from 0 and ports from 1, so port 12 is ttyS11.
    EXPECT_EQ(serial::PortDevicePath(12), "/dev/ttyS11");

    // Unset, the program folder is the one the system layer gives.
    serial::SetProgramFolder({});
    system::SetProgramFolderForTest(dir.path());
    EXPECT_EQ(serial::PortDevicePath(3), dir.path() + "/PORTE/COM3");
    system::SetProgramFolderForTest({});
}

TEST(PortPath, MissingDeviceFailsToOpenWithAReason) {
    QTemporaryDir dir;
    serial::SetProgramFolder(dir.path());
    // The factory ignores the port number and holds dir by reference, so it must be reset before
    // dir goes out of scope. The PORTE folder is never made, which is why opening fails.
    serial::SetBackendFactory([&](int) {
        return serial::MakeDeviceBackend(dir.path() + "/PORTE/COM2");
    });
    CommControl comm;
    comm.setCommPort(2);
    EXPECT_FALSE(comm.setPortOpen(true));
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_FALSE(comm.LastError().isEmpty());
    EXPECT_FALSE(comm.Output(H("813e")));
    serial::SetBackendFactory(nullptr);
    serial::SetProgramFolder({});
}

TEST_F(LineFixture, ClosedPortRefusesEverything) {
    DeviceControlBlock dcb;
    EXPECT_FALSE(comm.Output(H("00")));
    EXPECT_FALSE(comm.GetCommState(dcb));
    EXPECT_FALSE(comm.SetCommBreak());
    EXPECT_EQ(comm.CommID(), -1);
    EXPECT_FALSE(comm.setCommPort(0));

    ASSERT_TRUE(comm.setPortOpen(true));
    // Kept past the close below to show that an old handle no longer reaches the port.
    const intptr_t h = comm.CommID();
    EXPECT_FALSE(comm.setCommPort(3));  // not while open
    EXPECT_TRUE(GetCommState(h, dcb));
    comm.setPortOpen(false);
    EXPECT_FALSE(GetCommState(h, dcb));  // stale handle
    EXPECT_FALSE(SetCommBreak(h));
}

TEST_F(LineFixture, RateAndFrameGoToTheOpenPortThroughItsHandle) {
    ASSERT_TRUE(comm.setPortOpen(true));
    DeviceControlBlock dcb;
    ASSERT_TRUE(GetCommState(comm.CommID(), dcb));
    EXPECT_EQ(dcb.BaudRate, 9600);
    // Differs from the 9600 set on opening, so finding it on the line proves that the block went
    // through.
    dcb.BaudRate = 10400;
    dcb.ByteSize = 8;
    dcb.Parity = 0;
    ASSERT_TRUE(SetCommState(comm.CommID(), dcb));
    EXPECT_EQ(line->testerRate(), 10400);
    EXPECT_EQ(line->testerState().ByteSize, 8);

    // Only ByteSize differs from the block accepted above, so the refusal can come from nothing
    // else.
    DeviceControlBlock bad = dcb;
    bad.ByteSize = 9;
    EXPECT_FALSE(comm.SetCommState(bad));
    EXPECT_EQ(line->testerRate(), 10400);
}

TEST_F(LineFixture, ReceiveEventFollowsThresholdAndBytesArriveOnlyLater) {
    ASSERT_TRUE(comm.setPortOpen(true));
    comm.setRThreshold(1);
    line->ecuWrite(H("83f19150"));
    EXPECT_TRUE(events.empty());  // never inside the sender's call
    Giro();
    // Four bytes sent together give one event, not four: the threshold is a minimum, not a count
    // per event.
    EXPECT_EQ(events, std::vector<int>{kComEvReceive});
    EXPECT_EQ(got, H("83f19150"));

    // Threshold 0: no events, the bytes wait in the buffer.
    comm.setRThreshold(0);
    line->ecuWrite(H("55"));
    line->ecuWrite(H("e98f"));
    Giro();
    EXPECT_EQ(events.size(), 1u);
    // The two writes add up, 1 + 2 bytes, and a single Input call takes them all.
    EXPECT_EQ(comm.InBufferCount(), 3);
    EXPECT_EQ(comm.Input(), H("55e98f"));
    EXPECT_EQ(comm.InBufferCount(), 0);
}

TEST_F(LineFixture, DiscardDropsBufferedAndInFlightBytes) {
    ASSERT_TRUE(comm.setPortOpen(true));
    line->ecuWrite(H("0102"));
    Giro();
    line->ecuWrite(H("0304"));  // not yet delivered
    // Setting the count to 0 drops the two bytes already buffered and also the two still on their
    // way, which would otherwise appear at the next turn of the loop.
    comm.setInBufferCount(0);
    Giro();
    EXPECT_EQ(comm.InBufferCount(), 0);
    line->ecuWrite(H("05"));
    Giro();
    EXPECT_EQ(comm.Input(), H("05"));
}

TEST_F(LineFixture, TesterWritesReachTheEcuSideWithTheirTime) {
    test::FakeClock fake;
    std::vector<std::pair<QByteArray, int64_t>> seen;
    line->onTesterBytes = [&](const QByteArray& b, int64_t at) { seen.push_back({b, at}); };
    ASSERT_TRUE(comm.setPortOpen(true));
    clock::Advance(5000);
    ASSERT_TRUE(comm.Output(H("8191f18184")));
    EXPECT_TRUE(seen.empty());
    Giro();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, H("8191f18184"));
    // The fake counter starts at 0, so after the one Advance the write is stamped 5000.
    EXPECT_EQ(seen[0].second, 5000);
    EXPECT_EQ(line->testerWritten(), H("8191f18184"));
}

TEST_F(LineFixture, BreakCallsAreRecordedWithTheCounter) {
    test::FakeClock fake;
    ASSERT_TRUE(comm.setPortOpen(true));
    const int64_t t0 = clock::PerformanceCounter();
    comm.SetCommBreak();
    clock::Advance(200000);
    comm.SetCommBreak();  // same level again: a call, not an edge
    clock::Advance(200000);
    comm.ClearCommBreak();
    EXPECT_FALSE(line->breakOn());

    const auto& calls = line->breakCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].on);
    EXPECT_EQ(calls[0].counter, t0);
    EXPECT_EQ(calls[1].counter - t0, 200000);
    EXPECT_EQ(calls[2].counter - t0, 400000);
    // Three calls make two edges: on at 0, no change at 200000, off at 400000.
    const auto edges = line->breakEdges();
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[1].counter - edges[0].counter, 400000);

    // Closing clears a break left on.
    comm.SetCommBreak();
    comm.setPortOpen(false);
    EXPECT_FALSE(line->breakOn());
    // The clearing done by the close is recorded as a call like the others.
    EXPECT_FALSE(line->breakCalls().back().on);
}

TEST_F(LineFixture, VanishedDeviceIsALostLinkNotACrash) {
    ASSERT_TRUE(comm.setPortOpen(true));
    comm.setRThreshold(1);
    line->hangUp();
    EXPECT_TRUE(comm.PortOpen());  // reported from the event loop
    Giro();
    EXPECT_EQ(events, std::vector<int>{kComEventLinkLost});
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_TRUE(comm.LinkLost());
    EXPECT_FALSE(comm.Output(H("00")));

    EXPECT_FALSE(comm.setPortOpen(true));  // still gone
    line->restore();
    ASSERT_TRUE(comm.setPortOpen(true));
    EXPECT_FALSE(comm.LinkLost());
    // No new setRThreshold is needed: got is filled only by receive events, so the threshold of 1
    // has outlived the hang-up and the reopening.
    line->ecuWrite(H("aa"));
    Giro();
    EXPECT_EQ(got, H("aa"));
}

TEST_F(LineFixture, PortCanBeReopenedFromInsideItsReceiveEvent) {
    ASSERT_TRUE(comm.setPortOpen(true));
    comm.setRThreshold(1);
    int reopened = 0;
    // Replaces the fixture's handler. Input is taken before the port is closed, and the counter
    // limits the reopening to the first event, so the second reply arrives on the reopened port.
    comm.OnComm = [&] {
        got += comm.Input();
        if (reopened++ == 0) {  // as the session start does
            comm.setPortOpen(false);
            ASSERT_TRUE(comm.setPortOpen(true));
            comm.setRThreshold(1);
            comm.setInBufferCount(0);
        }
    };
    line->ecuWrite(H("8250"));
    Giro();
    line->ecuWrite(H("817e"));
    Giro();
    EXPECT_EQ(got, H("8250817e"));
    EXPECT_EQ(line->rateHistory().size(), 2u);  // each open sets 9600 8N1
}

// A reply that reaches the port after its time-out ran out is still taken when
// it comes within 100 ms (adapters and loaded machines hand bytes on late);
// one that comes later is not waited for.
TEST(LateReply, BytesWithin100MsOfTheTimeOutAreTakenLaterOnesAreNot) {
    // A pseudo-terminal stands in for the cable: the test writes to the master as the ECU, and the
    // port opens the slave as a real device. It must be granted and unlocked before the slave can
    // be opened.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    serial::SetBackendFactory([&](int) { return serial::MakeDeviceBackend(slave); });
    CommControl comm;
    comm.setCommPort(5);
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.LastError().toStdString();
    comm.setRThreshold(1);
    QByteArray got;
    comm.OnComm = [&] {
        if (comm.CommEvent() == kComEvReceive) got += comm.Input();
    };
    struct Caso {
        int ritardo;  // ms after the time-out
        bool preso;
    };
    // One delay well inside the 100 ms and one well past it, which leaves room for a slow machine.
    for (const Caso c : {Caso{20, true}, Caso{400, false}}) {
        SCOPED_TRACE(c.ritardo);
        got.clear();
        // Writes from its own thread because ReceiveUnread blocks this one while it waits.
        std::thread ecu([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.ritardo));
            ASSERT_EQ(::write(master, "\x83\xF1\x91", 3), 3);
        });
        const auto inizio = std::chrono::steady_clock::now();
        comm.ReceiveUnread();  // as the time-out handler does first
        const auto attesa = std::chrono::steady_clock::now() - inizio;
        // Joined before the checks, so in the late case the bytes have already been written; got
        // is still empty because the event loop has not run since.
        ecu.join();
        if (c.preso) {
            // No turn of the loop comes before this check, so ReceiveUnread itself must have
            // raised the receive event.
            EXPECT_EQ(got, H("83f191"));
        } else {
            EXPECT_TRUE(got.isEmpty());
            EXPECT_GE(attesa, std::chrono::milliseconds(100));
            // Returning before 400 ms shows that the wait ended without the late bytes.
            EXPECT_LT(attesa, std::chrono::milliseconds(400));
            // What comes later is an ordinary reception.
            Attendo([&] { return got.size() >= 3; });
            comm.Input();
        }
    }
    comm.setPortOpen(false);
    serial::SetBackendFactory(nullptr);
    ::close(master);
}

}  // namespace
}  // namespace cadrix
