// The test ECU's vehicle behind its own OBD link: the OBD reads 21 DE (polled
// PIDs), 21 DC (link status and supported-PID bitmap), 21 DF (one record per
// polled PID) and the write 3B DE, from a small moving engine encoded by SAE
// J1979 mode 01.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

namespace cadrix::ecusim {

class Ecu;
class Engine;

struct VehicleOptions {
    int protocol = 3;           // found protocol of 21 DC (0: none, 4: no data)
    int notReadyPolls = 0;      // 21 DC answers not ready this many times first
    bool oxygen1D = false;      // 0x1D (four banks) in place of 0x13
    bool noConfiguring = false; // none of 0x4F, 0x50, 0x13, 0x1D supported
    int emptyPid = -1;          // this PID's records have L = 0
    int lengthOnePid = -1;      // this PID's records have L = 1
    int protocolDropAfter = -1; // after this many 21 DF the protocol found is 0
    std::vector<uint8_t> polled{0x0C, 0x05};  // the ECU's list at start
    uint8_t monitorStatus = 0x02;  // 0x01 byte A: stored codes, bit 7 the malfunction lamp
    uint8_t fuelStatus = 0x02;     // 0x03 byte A: fuel system 1 (0x02 closed loop)
};

class Vehicle {
public:
    explicit Vehicle(VehicleOptions options);

    // The PIDs the vehicle supports, 0x01..0x5A.
    bool supports(int pid) const;
    // The data bytes A.. of `pid` at second `t` (empty when not supported).
    QByteArray data(int pid, double t) const;
    // The physical value those bytes stand for (the J1979 quantity).
    double value(int pid, double t) const;

    QByteArray replyDE() const;
    QByteArray replyDC(uint8_t linkType);
    QByteArray replyDF(double t);
    // 3B DE n + 16 PIDs: the new list, false when malformed.
    bool write(const QByteArray& request);

    const std::vector<uint8_t>& polled() const { return polled_; }
    int writes = 0;

private:
    VehicleOptions options_;
    std::vector<uint8_t> polled_;
    int dcPolls_ = 0;
    int dfReplies_ = 0;
};

// Answers 21 DE / 21 DC / 21 DF / 3B DE on `ecu` from the vehicle; the link
// type of 21 DC is the engine's (21 E0 / 3B E0).
std::shared_ptr<Vehicle> InstallVehicle(Ecu& ecu, std::shared_ptr<Engine> engine, VehicleOptions options);

}  // namespace cadrix::ecusim
