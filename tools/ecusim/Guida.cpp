/*
 * Wraps the 0x21 service the ECU already has: the earlier handler builds the reply, then selected
 * words of an A8 reply are overwritten in place. The clock sets the load, and record D0 is read
 * afresh for each such reply, so a newly written line takes effect at once.
 */
#include "ecusim/Guida.h"

#include "ecusim/Ecu.h"
#include "platform/system/Clock.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cadrix::ecusim {

namespace guida {

constexpr double kTick = 0.008;  // ms per ECU tick

double secondi() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

// Low byte first; bytes past the end count as 0, so an absent D0 record gives slope and offset 0.
uint32_t campo(const QByteArray& d, int at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | (at + i < d.size() ? uint8_t(d[at + i]) : 0);
    return v;
}

void metto(QByteArray& b, int at, long v) {
    v = std::clamp<long>(v, 0, 65535);
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

}  // namespace guida

double IdleRipple(double seconds) { return 1.5 * guida::kTick * std::sin(2 * M_PI * seconds / 0.7); }

void InstallDrive(Ecu& ecu, DriveOptions options) {
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [options, read](Ecu& e, const QByteArray& r) -> QByteArray {
        QByteArray b = read ? read(e, r) : Ecu::negative(0x21, 0x11);
        // 61 A8: mode (24), fuel (21), supply (22), rpm, MAP, petrol, gas ... QB last.
        if (r.size() != 2 || uint8_t(r[1]) != 0xA8 || b.size() < 35 || uint8_t(b[0]) != 0x61 || uint8_t(b[2]) == 1)
            return b;
        const double fase = std::sin(2 * M_PI * guida::secondi() / std::max(options.period, 1.0));
        const double map = 400 + 250 * (1 + fase);
        const double need = 2.6 * map / 400;  // the engine's petrol time, ms
        const QByteArray d0 = e.record(0xD0);
        // Slope: raw / 4194.304, so 4194 is about 1. The signed cast keeps negative values.
        const double m = double(int32_t(guida::campo(d0, 0, 4))) * 1000 / guida::kTick / 1000 / 524288;
        const double q = double(int32_t(guida::campo(d0, 4, 4))) / 1024;
        double petrol = need;
        double gas = 0;
        if (uint8_t(b[3]) & 1) {
            const double wanted = options.needSlope * (need - options.needZero);
            // Solves q + m * petrol = wanted. With need 2.6 and default options wanted is 1.8; m
            // 1.2 and q 0.3 give petrol 1.25 ms, 156 ticks. A slope of 0 or less falls back to
            // need, avoiding the division.
            petrol = m > 0 ? std::max(0.0, (wanted - q) / m) : need;
            gas = std::max(0.0, q + m * petrol);
        }
        guida::metto(b, 5, std::lround(800 + 1200 * (1 + fase)));
        guida::metto(b, 7, std::lround(map));
        guida::metto(b, 9, std::lround(petrol / guida::kTick));
        guida::metto(b, 11, std::lround(gas / guida::kTick));
        // Computed from the line again because gas stays 0 on petrol, while QB follows the line on
        // either fuel.
        guida::metto(b, int(b.size()) - 2, std::lround(std::max(0.0, q + m * petrol) * 32));
        return b;
    });
}

}  // namespace cadrix::ecusim
