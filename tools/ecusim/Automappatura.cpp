/*
 * Simulates the automatic mapping of a gas ECU by wrapping the ECU's read service 0x21 and write
 * service 0x3B. Writes set the mode, fuel, thresholds and the line in record D0. Each A8 read then
 * advances the simulation to the current time and computes the engine's answer from that state.
 * Time moves only with those reads, since no timer runs here. Requests the wrappers do not answer
 * themselves go on to the services installed before, so InstallMapping has to come after those.
 */
#include "ecusim/Automappatura.h"

#include "ecusim/Ecu.h"
#include "ecusim/Guida.h"
#include "ecusim/LiveData.h"
#include "platform/system/Clock.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace cadrix::ecusim {

namespace {

double secondi() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

constexpr double kTick = 0.008;  // ms per ECU tick

// Appends the n low bytes of v, low byte first, so 450 in two bytes becomes C2 01. Higher bits are
// dropped and negative values come out in two's complement.
void put(QByteArray& b, int64_t v, int n) {
    for (int i = 0; i < n; ++i) b.append(char(uint8_t((v >> (8 * i)) & 0xFF)));
}

// Reads n bytes, low byte first, and takes bytes past the end as 0, so a short or empty D0 record
// reads as zeros. The result is unsigned; callers cast it to int32_t to get the sign back.
int64_t campo(const QByteArray& b, int pos, int n) {
    int64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(pos + i < b.size() ? b[pos + i] : 0);
    return v;
}

// A temperature as the ECU's raw value (raw^2 / 1024 - 273).
int64_t grezzo(double celsius) { return std::lround(std::sqrt((celsius + 273) * 1024)); }

}  // namespace

void Mapping::start(double t) {
    accelerationAt_ = t;
    pending_ = false;
    ++accelerations;
}

// Runs once per A8 record, before any value is computed. A mappingSince_ of -1 means the ECU is
// outside the mapping mode, so leaving the mode restarts the delays. supplyLost and modeLost are
// only set here, never cleared.
void Mapping::update(double t) {
    if (!mappingMode) mappingSince_ = -1;
    else if (mappingSince_ < 0) mappingSince_ = t;
    if (mappingSince_ >= 0 && options.loseSupplyAfter >= 0 && t - mappingSince_ >= options.loseSupplyAfter)
        supplyLost = true;
    if (mappingSince_ >= 0 && options.loseModeAfter >= 0 && t - mappingSince_ >= options.loseModeAfter)
        modeLost = true;
    bool set = false;
    for (uint8_t b : thresholds) set = set || b != 0;
    // The automatic trigger needs one nonzero threshold byte and stops after three accelerations
    // in total, those asked for through accelerate() included.
    if (options.accelerateEvery > 0 && mappingMode && set && accelerations < 3 &&
        (lastAuto_ < 0 || t - lastAuto_ >= options.accelerateEvery)) {
        lastAuto_ = t;
        pending_ = true;
    }
    // start() clears pending_, so one request gives one acceleration, and the record being built
    // already shows it.
    if (pending_) start(t);
}

QByteArray Mapping::recordA8(double t, const QByteArray& d0, uint8_t mask, uint8_t errors) {
    update(t);
    const bool accelerating = accelerationAt_ >= 0 && t - accelerationAt_ < 2;
    const double rpm = accelerating ? 3000 : 800 + 15 * std::sin(t);
    const double map = accelerating ? 950 : 400;
    const double need = accelerating ? 8.0 : 2.6 * map / 400;  // the engine's petrol time, ms
    // The ECU's line from its 21 D0 record.
    const double m = double(int32_t(campo(d0, 0, 4))) * 1000 / kTick / 1000 / 524288;
    // m and q are signed fixed-point values: m is the raw number / 4194.304 and q the raw number /
    // 1024 in ms, so a raw 512 gives q = 0.5 ms.
    const double q = double(int32_t(campo(d0, 4, 4))) / 1024;
    double petrol = need;
    double gas = 0;
    if (onGas) {
        // Solves q + m * petrol = wanted for petrol. With the default options at idle, wanted =
        // 1.0 * (2.6 - 0.8) = 1.8 ms; with m = 1 and q = 0.3 that gives petrol 1.5 ms and gas 1.8
        // ms. A larger q lowers the petrol time. If m is zero or negative, need is used, which
        // avoids dividing by it.
        const double wanted = options.needSlope * (need - options.needZero);
        petrol = m > 0 ? std::max(0.0, (wanted - q) / m) : need;
        gas = std::max(0.0, q + m * petrol);
    }
    // After a write of the thresholds the peaks restart from the present values, not from zero.
    if (!peaksValid_) {
        peakMap_ = map;
        peakTon_ = petrol;
        peaksValid_ = true;
    }
    peakMap_ = std::max(peakMap_, map);
    peakTon_ = std::max(peakTon_, petrol);
    // Taken before the ripple is added, so neither this value nor the petrol peak wanders with it.
    const double qb = std::max(0.0, q + m * petrol);
    // ---- Fine tuning page ----
    // On gas at idle the reported petrol time wanders as a petrol ECU's does.
    if (onGas && !accelerating) petrol = std::max(0.0, petrol + IdleRipple(t));
    QByteArray b = QByteArray::fromHex("61A8");
    put(b, mappingMode && !modeLost ? 1 : 0, 1);
    put(b, onGas ? 1 : 0, 1);
    put(b, supplyLost ? 0 : onGas ? 192 : 10, 1);
    put(b, std::lround(rpm), 2);
    put(b, std::lround(map), 2);
    // Times go out in 0.008 ms ticks: 2.6 ms becomes 325.
    put(b, std::lround(petrol / kTick), 2);
    put(b, std::lround(gas / kTick), 2);
    put(b, 450, 2);   // lambda 1
    put(b, 450, 2);   // lambda 2
    put(b, 3000, 2);  // petrol pressure
    put(b, 0, 2);     // flow difference
    put(b, std::lround(peakMap_), 2);
    put(b, std::lround(peakTon_ / kTick), 2);
    put(b, 1000, 2);  // channel 40
    put(b, mask, 1);
    for (int i = 0; i < 4; ++i) put(b, 0x80, 1);
    put(b, errors, 1);
    put(b, std::lround(qb * 32), 2);
    return b;
}

// Fixed values that depend on no state; 85 degrees, for instance, goes out as raw 605.
QByteArray Mapping::recordA9() const {
    QByteArray b = QByteArray::fromHex("61A9");
    put(b, grezzo(85), 2);
    put(b, grezzo(40), 2);
    put(b, 300, 2);
    put(b, 120, 2);
    put(b, 900, 2);
    put(b, 500, 2);
    put(b, grezzo(35), 2);
    put(b, grezzo(10), 2);
    return b;
}

void InstallMapping(Ecu& ecu, std::shared_ptr<Engine> engine, std::shared_ptr<Mapping> mapping) {
    // The present handler is kept by value, so the new one can still call it after replacing it.
    // The lambdas also share ownership of mapping and engine, which live as long as the handlers
    // do.
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [mapping, engine, read](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() >= 2) {
            const uint8_t lid = uint8_t(r[1]);
            if (lid == 0xA8 || lid == 0xA9 || lid == 0xC0) {
                if (r.size() != 2) return Ecu::negative(0x21, 0x13);
                if (lid == 0xA9) return mapping->recordA9();
                if (lid == 0xA8) return mapping->recordA8(secondi(), e.record(0xD0), engine->injectorMask,
                                                          uint8_t(e.config().storedErrors));
                // A C0 write stores three bytes, while this answer carries the first two.
                QByteArray b = QByteArray::fromHex("61C0");
                b.append(char(mapping->c0[0]));
                b.append(char(mapping->c0[1]));
                return b;
            }
        }
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [mapping, write](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() < 2) return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
        switch (uint8_t(r[1])) {
        case 0xC0:
            if (r.size() != 5) return Ecu::negative(0x3B, 0x13);
            for (int i = 0; i < 3; ++i) mapping->c0[i] = uint8_t(r[2 + i]);
            return QByteArray::fromHex("7BC0");
        case 0xDC:
            if (r.size() != 10) return Ecu::negative(0x3B, 0x13);
            for (int i = 0; i < 8; ++i) mapping->thresholds[i] = uint8_t(r[2 + i]);
            mapping->peaksValid_ = false;  // the peaks start again
            return QByteArray::fromHex("7BDC");
        case 0xD0: {
            // 22 bytes: M, Q, TOnMinGas, displacement, the two words, Kd, Tb0, MAP0, TOn cut-off.
            if (r.size() != 24) return Ecu::negative(0x3B, 0x13);
            QByteArray d = e.record(0xD0);
            // Padding to 28 bytes keeps the replacements below in range, the last of which ends at
            // byte 26. Each replacement has equal length, so the bytes between them keep their
            // positions and values.
            if (d.size() < 28) d.resize(28, '\0');
            const QByteArray w = r.mid(2);
            d.replace(0, 10, w.mid(0, 10));   // M, Q, TOnMinGas
            d.replace(10, 2, w.mid(10, 2));   // displacement; cylinders and the spare word stay
            d.replace(16, 2, w.mid(12, 2));   // the two installation words; the type stays
            d.replace(19, 8, w.mid(14, 8));   // Kd, Tb0, MAP0, TOn cut-off; the options stay
            e.setRecord(0xD0, d);
            return QByteArray::fromHex("7BD0");
        }
        case 0xCE:
            // Only notes the two bits, then leaves the switch so that the earlier write handler
            // still processes the request and gives the answer.
            if (r.size() == 3) {
                mapping->mappingMode = (uint8_t(r[2]) & 0x80) != 0;
                mapping->onGas = (uint8_t(r[2]) & 0x01) != 0;
            }
            break;
        default:
            break;
        }
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
}

}  // namespace cadrix::ecusim
