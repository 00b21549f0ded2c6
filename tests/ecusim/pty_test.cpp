// The serial control and the test ECU over a real pty, and the ecusim program.
#include "Bench.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace cadrix::ecusim::test {
namespace {

// Runs the serial control against the simulated ECU through a real pseudo-terminal, first with the
// ECU inside the test process and then with the separate ecusim program. Bytes the tester sends
// return as an echo ahead of the reply, so expected strings begin with the request frame. Since
// data arrives in pieces and at its own time, the tests wait on a condition with Attendo before
// they compare. COM1 is found as a link in the PORTE folder of a temporary directory.
const QByteArray kStartComm = H("8191f18184");
// Seven bytes, the last being the low byte of the sum of the others (0x43e gives 3e). With the
// five of the request they make the 12 awaited after StartCommunication.
const QByteArray kStartReply = H("83f191c1e98f3e");

TEST(EcuPty, OpenWriteReceiveAndFollowTheRate) {
    PtyBench b;
    ASSERT_TRUE(b.line->ok()) << qPrintable(b.line->error());
    ASSERT_TRUE(b.t.open(1)) << qPrintable(b.t.comm.LastError());
    ASSERT_TRUE(b.t.setRate(19200));
    // The ECU's end sees the rate set on the tester's end, which is how each request can be
    // recorded with its rate below.
    EXPECT_EQ(b.line->testerRate(), 19200);

    // No break on a pty: StartCommunication alone wakes the ECU.
    b.t.comm.SetCommBreak();
    b.t.comm.ClearCommBreak();
    EXPECT_EQ(b.exchange(H("81"), 12), kStartComm + kStartReply);
    EXPECT_GE(b.t.receiveEvents, 1);

    ASSERT_TRUE(b.t.setRate(10400));
    EXPECT_EQ(b.exchange(H("108601"), 12), H("8391f11086019c82f1915086da"));
    ASSERT_TRUE(b.t.setRate(38400));
    EXPECT_EQ(b.exchange(H("3e"), 11), H("8191f13e41") + H("82f1917e0082"));

    const auto& r = b.ecu->requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].rate, 19200);
    EXPECT_EQ(r[1].rate, 10400);
    EXPECT_EQ(r[2].rate, 38400);

    // A reply in two writes arrives in two receive events and in order.
    b.ecu->addFault(FaultRule::Split());
    // The counter runs on from the earlier exchanges, so only the difference tells how many events
    // this reply took.
    const int before = b.t.receiveEvents;
    EXPECT_EQ(b.exchange(H("3e"), 11), H("8191f13e41") + H("82f1917e0082"));
    EXPECT_GE(b.t.receiveEvents - before, 2);
}

TEST(EcuPty, DiscardAndReopenDropOldBytes) {
    PtyBench b;
    ASSERT_TRUE(b.t.open(1));
    // With a threshold of 0 no receive event is raised, so the bytes stay in the buffer to be
    // counted and discarded.
    b.t.comm.setRThreshold(0);
    b.line->write(H("0102"));
    ASSERT_TRUE(Attendo([&] { return b.t.comm.InBufferCount() == 2; }));
    b.t.comm.setInBufferCount(0);
    // Sent only after the discard; reading 03 alone proves that 01 02 are gone.
    b.line->write(H("03"));
    ASSERT_TRUE(Attendo([&] { return b.t.comm.InBufferCount() > 0; }));
    EXPECT_EQ(b.t.comm.Input(), H("03"));

    // Close and open again, as the session start does: the pty stays usable.
    b.t.comm.setPortOpen(false);
    ASSERT_TRUE(b.t.open(1));
    EXPECT_EQ(b.exchange(H("81"), 12), kStartComm + kStartReply);
}

// The handler closes and reopens the port that is calling it. The ECU stays awake meanwhile, so 3e
// is answered at the new rate without another StartCommunication.
TEST(EcuPty, PortReopenedInsideItsReceiveEventAtANewRate) {
    PtyBench b;
    ASSERT_TRUE(b.t.open(1));
    ASSERT_TRUE(b.t.setRate(19200));
    bool switched = false;
    b.t.comm.OnComm = [&] {
        b.t.rx += b.t.comm.Input();
        // The reply may be spread over several events, so the collected bytes are tested, not the
        // latest piece. The flag keeps the switch from happening twice.
        if (!switched && b.t.rx.endsWith(kStartReply)) {  // as the session start does
            switched = true;
            b.t.comm.setPortOpen(false);
            ASSERT_TRUE(b.t.comm.setPortOpen(true));
            b.t.comm.setRThreshold(1);
            ASSERT_TRUE(b.t.setRate(38400));
            b.t.comm.setInBufferCount(0);
        }
    };
    b.t.comm.Output(kStartComm);
    ASSERT_TRUE(Attendo([&] { return switched; }));
    EXPECT_EQ(b.exchange(H("3e"), 11), H("8191f13e41") + H("82f1917e0082"));
    EXPECT_EQ(b.ecu->requests().back().rate, 38400);
}

TEST(EcuPty, VanishedDeviceIsReportedAsALostLink) {
    PtyBench b;
    ASSERT_TRUE(b.t.open(1));
    b.ecu->hangUp();
    // The link is gone as soon as hangUp returns, while the control notices the loss later,
    // through an event.
    EXPECT_FALSE(QFileInfo::exists(b.dir.path() + "/PORTE/COM1"));
    ASSERT_TRUE(Attendo([&] { return !b.t.otherEvents.empty(); }));
    // Exactly one event is expected; after it the port is closed and Output fails instead of
    // writing to a dead device.
    EXPECT_EQ(b.t.otherEvents, std::vector<int>{kComEventLinkLost});
    EXPECT_FALSE(b.t.comm.PortOpen());
    EXPECT_TRUE(b.t.comm.LinkLost());
    EXPECT_FALSE(b.t.comm.Output(kStartComm));
}

TEST(EcuProgram, LinksAPtyAndAnswersUntilStopped) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("PORTE");
    const QString link = dir.path() + "/PORTE/COM1";
    const QString program = QCoreApplication::applicationDirPath() + "/ecusim";
    // The program is looked for beside the test binary; a build without it skips the test.
    if (!QFileInfo::exists(program)) GTEST_SKIP() << "ecusim not built";
    QProcess sim;
    sim.start(program, {"--link", link, "--quiet"});
    ASSERT_TRUE(sim.waitForStarted(60000));
    // A started process may not have made its pty yet, and opening COM1 needs the link.
    ASSERT_TRUE(Attendo([&] { return QFileInfo::exists(link); }, 60000));

    serial::SetProgramFolder(dir.path());
    Tester t;
    ASSERT_TRUE(t.open(1)) << qPrintable(t.comm.LastError());
    t.comm.Output(kStartComm);
    EXPECT_TRUE(Attendo([&] { return t.rx.size() >= 12; }));
    EXPECT_EQ(t.rx, kStartComm + kStartReply);
    t.comm.setPortOpen(false);
    // This folder is global to the process, so it is cleared before the temporary directory
    // disappears.
    serial::SetProgramFolder({});

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(60000));
    // Being told to terminate must count as a normal end: exit code 0 and the link removed.
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(link));
}

TEST(EcuProgram, FaultOptionsStrikeTheRequestsTheyName) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("PORTE");
    const QString link = dir.path() + "/PORTE/COM1";
    const QString program = QCoreApplication::applicationDirPath() + "/ecusim";
    if (!QFileInfo::exists(program)) GTEST_SKIP() << "ecusim not built";
    {
        QProcess bad;
        // An unreadable fault text ends the program with code 2 instead of being ignored.
        bad.start(program, {"--link", link, "--quiet", "--fault", "loud:0x27"});
        ASSERT_TRUE(bad.waitForFinished(60000));
        EXPECT_EQ(bad.exitCode(), 2);
    }
    QProcess sim;
    sim.start(program, {"--link", link, "--quiet", "--fault", "negative:0x3e@2=0x21", "--fault", "repeat:0x11/1"});
    ASSERT_TRUE(sim.waitForStarted(60000));
    ASSERT_TRUE(Attendo([&] { return QFileInfo::exists(link); }, 60000));

    serial::SetProgramFolder(dir.path());
    Tester t;
    ASSERT_TRUE(t.open(1)) << qPrintable(t.comm.LastError());
    // Returns what follows the echo, though bytes counts the echo as well: 5 + 7 for
    // StartCommunication.
    auto exchange = [&](const QByteArray& service, int bytes) {
        t.rx.clear();
        t.comm.Output(TesterFrame(service));
        Attendo([&] { return t.rx.size() >= bytes; });
        return t.rx.mid(TesterFrame(service).size());
    };
    EXPECT_EQ(exchange(H("81"), 12), kStartReply);
    // The first 3e is answered normally, as the rule names the second; StartCommunication does not
    // count towards it.
    EXPECT_EQ(exchange(H("3e"), 11), H("82f1917e0082"));
    EXPECT_EQ(exchange(H("3e"), 12), ReplyFrame(0x91, H("7f3e21")));
    EXPECT_EQ(exchange(H("1101"), 5 + 10), ReplyFrame(0x91, H("5101")) + ReplyFrame(0x91, H("5101")));
    t.comm.setPortOpen(false);
    serial::SetProgramFolder({});
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(60000));
}

}  // namespace
}  // namespace cadrix::ecusim::test
