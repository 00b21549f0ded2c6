/*
 * Puts a simulated vehicle in front of the read and write services the ECU already has, and passes
 * on whatever it does not answer itself. One Vehicle, shared by both handlers, keeps the polled
 * list and the reply counters; a write replaces the list that the next list and record reads use.
 * Record bytes are computed from the time alone, so nothing has to be ticked between reads. The
 * physical values are decoded from those same bytes and therefore carry their rounding.
 */
#include "ecusim/Veicolo.h"

#include "ecusim/Ecu.h"
#include "ecusim/LiveData.h"
#include "platform/system/Clock.h"

#include <algorithm>
#include <cmath>

namespace cadrix::ecusim {

namespace {

// Nothing is subtracted, so t counts from the counter's own zero and not from the creation of the
// vehicle.
double now() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

// Full scales the vehicle declares with 0x4F and 0x50.
constexpr uint8_t kRatioMax = 2;     // 0x4F A: equivalence ratio
// 25 x 10 = 250 kPa at byte 255: 60 kPa is sent as 61 and decodes to 59.8.
constexpr uint8_t kMapMax = 0x19;    // 0x4F D: x 10 kPa
constexpr uint8_t kAirMax = 0x14;    // 0x50 A: x 10 g/s

// Rounds, then saturates, so a value past either end sticks there instead of wrapping in its
// bytes.
int clamp(double v, int hi) { return std::clamp(int(std::lround(v)), 0, hi); }

QByteArray one(int a) { return QByteArray(1, char(a)); }
// High byte first: 850 rpm x 4 = 3400 goes out as 0D 48.
QByteArray two(int v) {
    QByteArray b;
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
    return b;
}
// Undoes two(); d must hold two bytes. The casts keep bytes above 0x7F from counting as negative.
int wordOf(const QByteArray& d) { return 256 * uint8_t(d[0]) + uint8_t(d[1]); }

// The moving engine: speed, load and temperatures at second t.
struct Motion {
    double rpm, load, coolant, speed, intake, trim, lambda;
};
// A pure function of t, so PIDs encoded for the same t agree with each other. Load swings between
// 10 and 90 %, and coolant climbs from 20 to its ceiling of 90 at t = 280.
Motion motion(double t) {
    const double load = 0.5 + 0.4 * std::sin(t * 0.4);
    return {850 + 2600 * load + 30 * std::sin(t * 7.3), 100 * load,
            std::min(90.0, 20 + t / 4),  40 + 40 * load,
            25 + 5 * std::sin(t * 0.05), 3 * std::sin(t * 1.7),
            1.0 + 0.05 * std::sin(t * 2.1)};
}

}  // namespace

// A 3B DE request has room for 16 PIDs, so a longer starting list is cut to that.
Vehicle::Vehicle(VehicleOptions options) : options_(std::move(options)), polled_(options_.polled) {
    if (polled_.size() > 16) polled_.resize(16);
}

// The oxygen-sensor choice is exclusive: 0x1D brings 0x18 with it and drops 0x13. noConfiguring
// returns before either is reached.
bool Vehicle::supports(int pid) const {
    static const std::vector<int> base = {0x01, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0A, 0x0B, 0x0C, 0x0D,
                                          0x0E, 0x0F, 0x10, 0x11, 0x14, 0x15, 0x1F, 0x2F, 0x33, 0x3C,
                                          0x44, 0x46};
    if (std::find(base.begin(), base.end(), pid) != base.end()) return true;
    if (options_.noConfiguring) return false;
    if (pid == 0x4F || pid == 0x50) return true;
    if (options_.oxygen1D) return pid == 0x1D || pid == 0x18;
    return pid == 0x13;
}

QByteArray Vehicle::data(int pid, double t) const {
    if (!supports(pid)) return {};
    const Motion m = motion(t);
    switch (pid) {
    case 0x01: return one(options_.monitorStatus) + one(0x07) + one(0x65) + one(0x00);
    case 0x03: return one(options_.fuelStatus) + one(0x00);
    case 0x04: return one(clamp(m.load * 255 / 100, 255));
    case 0x05: return one(clamp(m.coolant + 40, 255));
    case 0x06: case 0x07: return one(clamp(m.trim * 128 / 100 + 128, 255));
    case 0x0A: return one(clamp(300.0 / 3, 255));
    case 0x0B: return one(clamp((20 + 0.8 * m.load) * 255 / (kMapMax * 10.0), 255));
    case 0x0C: return two(clamp(m.rpm * 4, 0xFFFF));
    case 0x0D: return one(clamp(m.speed, 255));
    case 0x0E: return one(clamp((5 + m.load / 5) * 2 + 128, 255));
    case 0x0F: return one(clamp(m.intake + 40, 255));
    case 0x10: return two(clamp((m.rpm / 100) * 65535 / (kAirMax * 10.0), 0xFFFF));
    case 0x11: return one(clamp(m.load * 255 / 100, 255));
    case 0x13: return one(0x03);  // bank 1 sensors 1 and 2
    case 0x1D: return one(0x11);  // bank 1 and bank 3 sensor 1
    case 0x14: case 0x15: case 0x18:
        // Rich (lambda below 1) gives 0.8 V, byte 160; otherwise 0.1 V, byte 20. The second byte,
        // 128, is zero trim.
        return one(clamp((m.lambda < 1 ? 0.8 : 0.1) / 0.005, 255)) + one(128);
    case 0x1F: return two(clamp(t, 0xFFFF));
    case 0x2F: return one(clamp(62.0 * 255 / 100, 255));
    case 0x33: return one(101);
    case 0x3C: return two(clamp((450 + 100 * m.load / 100 + 40) * 10, 0xFFFF));
    case 0x44: return two(clamp(m.lambda * 65535 / kRatioMax, 0xFFFF));
    case 0x46: return one(clamp(m.intake - 3 + 40, 255));
    case 0x4F: return one(kRatioMax) + one(0) + one(0) + one(kMapMax);
    case 0x50: return one(kAirMax) + one(0) + one(0) + one(0);
    default: return {};
    }
}

// An unsupported PID gives 0, which a caller cannot tell from a real 0; ask supports() first.
double Vehicle::value(int pid, double t) const {
    const QByteArray d = data(pid, t);
    if (d.isEmpty()) return 0;
    const double a = uint8_t(d[0]);
    switch (pid) {
    case 0x01: return a;
    case 0x03: return double(uint8_t(d[0]) & 0x1F);
    case 0x04: case 0x11: case 0x2F: return a * 100 / 255;
    case 0x05: case 0x0F: case 0x46: return a - 40;
    case 0x06: case 0x07: return (a - 128) * 100 / 128;
    case 0x0A: return a * 3;
    case 0x0B: return a * kMapMax * 10 / 255;
    case 0x0C: return wordOf(d) / 4.0;
    case 0x0D: case 0x33: return a;
    case 0x0E: return (a - 128) / 2;
    case 0x10: return wordOf(d) * kAirMax * 10.0 / 65535;
    case 0x14: case 0x15: case 0x18: return a * 0.005;
    case 0x1F: return wordOf(d);
    case 0x3C: return wordOf(d) / 10.0 - 40;
    case 0x44: return wordOf(d) * double(kRatioMax) / 65535;
    default: return a;
    }
}

QByteArray Vehicle::replyDE() const {
    QByteArray b = QByteArray::fromHex("61DE");
    b.append(char(polled_.size()));
    for (uint8_t p : polled_) b.append(char(p));
    return b;
}

QByteArray Vehicle::replyDC(uint8_t linkType) {
    QByteArray b = QByteArray::fromHex("61DC");
    b.append(char(linkType));
    // With notReadyPolls at 2, calls one and two answer 0x00 and the third 0xFF; each call counts.
    const bool ready = dcPolls_++ >= options_.notReadyPolls;
    // No OBD link set: no protocol found.
    b.append(char(linkType == 0 ? 0 : options_.protocol));
    b.append(char(ready ? 0xFF : 0x00));
    for (int i = 0; i < 12; ++i) {
        uint8_t byte = 0;
        for (int k = 0; k < 8; ++k) {
            const int pid = 1 + 8 * i + k;
            // PID 1 is the top bit of the first byte. 0x0C is i = 1, k = 3, so 0x10 in the second
            // byte.
            if (pid <= 0x5A && supports(pid)) byte |= uint8_t(0x80 >> k);
        }
        b.append(char(byte));
    }
    return b;
}

QByteArray Vehicle::replyDF(double t) {
    ++dfReplies_;
    // With protocolDropAfter at 2 the third reply is the first dropped one: its records keep their
    // PIDs but lose their data.
    const bool dropped = options_.protocolDropAfter >= 0 && dfReplies_ > options_.protocolDropAfter;
    QByteArray b = QByteArray::fromHex("61DF");
    for (uint8_t pid : polled_) {
        QByteArray record(8, char(0));
        record[1] = char(pid);
        const QByteArray d = dropped ? QByteArray() : data(pid, t);
        if (pid == options_.lengthOnePid) {
            record[0] = 1;
        } else if (!d.isEmpty() && pid != options_.emptyPid) {
            const int n = std::min<int>(int(d.size()), 6);
            // The length counts itself and the PID: two rpm bytes give 4. Unused bytes of the 8
            // stay 0.
            record[0] = char(2 + n);
            for (int i = 0; i < n; ++i) record[2 + i] = d[i];
        }
        b.append(record);
    }
    b.append(char(dropped ? 0 : options_.protocol));
    return b;
}

bool Vehicle::write(const QByteArray& r) {
    // Checked before the list is cleared, so a malformed request leaves the old one in force. A
    // count of 0 is valid and empties it.
    if (r.size() != 19 || uint8_t(r[2]) > 16) return false;
    polled_.clear();
    for (int i = 0; i < uint8_t(r[2]); ++i) polled_.push_back(uint8_t(r[3 + i]));
    ++writes;
    return true;
}

std::shared_ptr<Vehicle> InstallVehicle(Ecu& ecu, std::shared_ptr<Engine> engine, VehicleOptions options) {
    auto vehicle = std::make_shared<Vehicle>(std::move(options));
    // Fetched before setService replaces it; handlers to fall back on must therefore be installed
    // earlier.
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [vehicle, engine, read](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() >= 2) {
            switch (uint8_t(r[1])) {
            case 0xDE: return r.size() == 2 ? vehicle->replyDE() : Ecu::negative(0x21, 0x13);
            case 0xDC: {
                if (r.size() != 2) return Ecu::negative(0x21, 0x13);
                // Read at each request, so a link type changed later shows in the next reply.
                return vehicle->replyDC(engine->obdLinkType);
            }
            case 0xDF: return r.size() == 2 ? vehicle->replyDF(now()) : Ecu::negative(0x21, 0x13);
            default: break;
            }
        }
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [vehicle, write](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() >= 2 && uint8_t(r[1]) == 0xDE)
            return vehicle->write(r) ? QByteArray::fromHex("7BDE") : Ecu::negative(0x3B, 0x12);
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
    return vehicle;
}

}  // namespace cadrix::ecusim
