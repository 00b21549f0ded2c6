// A serial control talking to the test ECU, on the in-process line (fake
// clock, break visible) or on a pty (the QSerialPort path).
#pragma once

#include "ecusim/Ecu.h"
#include "ecusim/Line.h"
#include "platform/serial/CommControl.h"
#include "platform/system/Clock.h"
#include "support/FakeClock.h"
#include "support/EventLoop.h"
#include "support/Hex.h"
#include "support/link/EcuProva.h"

#include <QTemporaryDir>

namespace cadrix::ecusim::test {

using cadrix::test::Attendo;
using cadrix::test::Giro;
using cadrix::test::H;

// A request frame as the tester sends it.
inline QByteArray TesterFrame(const QByteArray& service, uint8_t address = 0x91) {
    QByteArray f;
    f.append(char(0x80 + service.size()));
    f.append(char(address));
    f.append(char(kTester));
    f.append(service);
    f.append(char(Checksum(f)));
    return f;
}

struct Tester {
    CommControl comm;
    QByteArray rx;
    int receiveEvents = 0;
    std::vector<int> otherEvents;

    Tester() {
        comm.OnComm = [this] {
            if (comm.CommEvent() == kComEvReceive) {
                ++receiveEvents;
                rx += comm.Input();
            } else {
                otherEvents.push_back(comm.CommEvent());
            }
        };
    }
    bool open(int port) {
        comm.setCommPort(int16_t(port));
        if (!comm.setPortOpen(true)) return false;
        comm.setRThreshold(1);
        return true;
    }
    bool setRate(int32_t rate) {
        DeviceControlBlock dcb;
        if (!comm.GetCommState(dcb)) return false;
        dcb.BaudRate = rate;
        dcb.ByteSize = 8;
        dcb.Parity = 0;
        return comm.SetCommState(dcb);
    }
    // What followed the echo of `frame` in rx: the reply's service bytes when
    // it is one well-formed frame, else empty.
    static QByteArray ServiceOf(const QByteArray& afterEcho, uint8_t address = 0x91) {
        if (afterEcho.size() < 4) return {};
        const int n = uint8_t(afterEcho[0]) - 0x80;
        if (n < 0 || afterEcho.size() != n + 4 || uint8_t(afterEcho[1]) != kTester ||
            uint8_t(afterEcho[2]) != address || Checksum(afterEcho.left(n + 3)) != uint8_t(afterEcho.back()))
            return {};
        return afterEcho.mid(3, n);
    }
};

// The ECU on an in-process line attached to port 5, under the fake clock.
struct PairBench {
    static constexpr int kPort = 5;
    cadrix::test::FakeClock fake;
    cadrix::test::EcuInLinea suLinea{kPort};
    std::shared_ptr<InProcessLine>& line = suLinea.linea;
    Ecu& ecu = suLinea.ecu;
    Tester t;

    PairBench() {
        t.open(kPort);
        t.setRate(10400);
    }
    ~PairBench() {
        t.comm.setPortOpen(false);
        Giro();
    }
    // Wake-up pattern: low 1/37 s, high 1/37 s.
    void wakeUp(int64_t lowUs = 27027, int64_t highUs = 27027) {
        t.comm.SetCommBreak();
        clock::Advance(lowUs);
        t.comm.ClearCommBreak();
        clock::Advance(highUs);
    }
    // Sends one request and returns everything that came back.
    QByteArray exchange(const QByteArray& service) {
        t.rx.clear();
        t.comm.Output(TesterFrame(service));
        Giro();
        return t.rx;
    }
    // The reply's service bytes (the echo must come first), empty if none.
    QByteArray ask(const QByteArray& service) {
        const QByteArray frame = TesterFrame(service);
        const QByteArray got = exchange(service);
        if (!got.startsWith(frame)) return {};
        return Tester::ServiceOf(got.mid(frame.size()));
    }
    bool fastInit() {
        wakeUp();
        return ask(H("81")) == H("c1e98f");
    }
};

// The ECU on a pty linked from <folder>/PORTE/COM1; the tester opens COM1.
struct PtyBench {
    QTemporaryDir dir;
    cadrix::test::EcuSuPty suPty{dir.path()};
    std::unique_ptr<PtyLine>& line = suPty.linea;
    std::unique_ptr<Ecu>& ecu = suPty.ecu;
    Tester t;

    PtyBench() { serial::SetProgramFolder(dir.path()); }
    ~PtyBench() {
        t.comm.setPortOpen(false);
        serial::SetProgramFolder({});
        Giro();
    }
    // Sends and waits until `bytes` more bytes came back.
    QByteArray exchange(const QByteArray& service, int bytes) {
        t.rx.clear();
        t.comm.Output(TesterFrame(service));
        Attendo([&] { return t.rx.size() >= bytes; });
        return t.rx;
    }
};

}  // namespace cadrix::ecusim::test
