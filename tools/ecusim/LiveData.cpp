/*
 * Models a running engine behind the test ECU's live-data replies. InstallLiveData puts two
 * handlers in front of the services already on the ECU: they answer the identifiers they know from
 * one shared Engine and pass other requests on. Most values follow from the time handed in, but
 * the supply state is measured against the time of the last recordA1 call, so it moves from
 * warming to gas only while A1 is being read. Commands over 0x3B change the same engine, and later
 * reads show it.
 */
#include "ecusim/LiveData.h"

#include "ecusim/Ecu.h"
#include "ecusim/Lambda.h"
#include "platform/system/Clock.h"

#include <algorithm>
#include <cmath>

namespace cadrix::ecusim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Appends the low 16 bits of v, low byte first; a negative value goes out as two's complement.
// 3000 (0x0BB8) is sent as B8 0B.
void word(QByteArray& b, int v) {
    const uint16_t u = uint16_t(v);
    b.append(char(u & 0xFF));
    b.append(char(u >> 8));
}
void byte(QByteArray& b, int v) { b.append(char(uint8_t(v))); }

// Raw temperature of the ECU: sqrt((degrees + 273) * 1024).
int temperature(double c) { return int(std::lround(std::sqrt((c + 273.0) * 1024.0))); }
// Base-1024 factor of a percentage.
int base1024(double pct) { return int(std::lround(pct * 1024.0 / 100.0 + 1024.0)); }
// ECU ticks of 8 microseconds.
int ticks(double ms) { return int(std::lround(ms * 1000.0 / 8.0)); }

double seconds() { return double(clock::PerformanceCounter()) / double(clock::PerformanceFrequency()); }

}  // namespace

Engine::Engine(LiveDataOptions options) : options_(options) {}

// Keeps bit 0 alone, so 0x03 asks for gas just as 0x01 does. The switch is dated with the time of
// the last A1 record, and repeating the same state starts the warming time again.
void Engine::setChangeover(uint8_t state) {
    changeover_ = state & 1;
    switchedAt_ = last_;
}

uint8_t Engine::supply() const {
    if (feedState >= 0 && feedState <= 0xFF) return uint8_t(feedState);
    // Gas asked: warming the gas line (12..19), then on gas (25); petrol: 5.
    if (!changeover_) return 5;
    // Changed over at 10.0 s, the model gives 15 up to an A1 record at 11.9 s and 25 from one at
    // 12.0 s.
    return last_ - switchedAt_ < 2.0 ? 15 : 25;
}

QByteArray Engine::recordA1(double t) {
    last_ = t;
    if (switchedAt_ < 0) switchedAt_ = t;
    ++records_;
    // A slow drive cycle of 40 s: idle, pull, cruise.
    const double phase = std::fmod(t, 40.0) / 40.0;
    // Raised cosine: 0 at the start of the cycle, 1 at 20 s and back to 0 at 40 s without a jump.
    // Leaving out its ripple, rpm thus runs from 850 to 3450.
    const double load = 0.5 - 0.5 * std::cos(2 * kPi * phase);
    double rpm = 850 + 2600 * load + 30 * std::sin(t * 7.3);
    const double map = 320 + 620 * load;
    const double petrolMs = 2.6 + 7.0 * load;
    const double gasMs = changeover_ ? petrolMs * 1.18 : 0;
    // Probe 1 switches between a low and a high level every 0.65 s, and probe 2 mirrors it about
    // 450 mV: 150 against 750 at zero load.
    double lambda = (std::fmod(t, 1.3) < 0.65) ? 150 + 40 * load : 780 - 30 * load;
    double lambda2 = 900 - lambda;
    if (lambdaScript) {
        // The script is applied after load has been used, so pressures and injection times still
        // follow the drive cycle.
        lambdaScript->at(t, rpm, lambda);
        lambda2 = lambda;
    }
    const double water = std::min(88.0, 35.0 + t * 0.5);
    const double gasTemp = std::min(45.0, 10.0 + t * 0.3);
    const double p1 = 1150 + 120 * load + 15 * std::sin(t * 3.1);

    // The order of the appends is the layout of the reply: 43 bytes after 61 A1. Adding, dropping
    // or resizing one shifts each field behind it.
    QByteArray b;
    word(b, sensorWord);                               // 13 sensor word
    byte(b, 0x00);                                     // 32 installation type
    byte(b, changeover_);                              // 21 changeover state
    byte(b, supply());                                 // 22 supply state
    word(b, int(std::lround(p1)));                     // 0 P1, mbar
    word(b, int(std::lround(map)));                    // 1 MAP, mbar
    word(b, temperature(water));                       // 23 water temperature
    word(b, temperature(gasTemp));                     // 2 gas temperature
    word(b, options_.tdx ? 30000 : 0);                 // 20 (TDX) or 47
    word(b, 620 + int(40 * std::sin(t * 0.05)));       // 3 gas level, mV
    word(b, ticks(petrolMs));                          // 7 petrol injection time
    word(b, ticks(gasMs));                             // 8 gas injection time
    word(b, int(std::lround(rpm)));                    // 6 rpm
    word(b, int(std::lround(lambda)));                 // 4 lambda 1, mV
    word(b, int(std::lround(lambda2)));                // 5 lambda 2, mV
    word(b, 3000 + int(80 * load));                    // 27 petrol pressure, mbar
    word(b, 13900 + int(60 * std::sin(t * 0.7)));      // 9 battery, mV
    word(b, 1024);                                     // 12 sensor supply: 5000 mV
    word(b, base1024(6 * std::sin(t * 0.4)));          // 16 correction, %
    byte(b, 0);                                        // 48
    word(b, int(std::lround(32 * (100 + 400 * load)))); // 14 QB
    byte(b, storedErrors);                             // 200 diagnosis byte
    // The remainder is taken in 64 bits before narrowing to int. At 70 s the stamp is 70000 -
    // 65536 = 4464.
    word(b, int(int64_t(std::llround(t * 1000)) % 65536));  // 202 stamp, ms, wrapping
    word(b, base1024(4 * std::sin(t * 0.9)));          // 31 flow difference, %
    return QByteArray::fromHex("61A1") + b;
}

QByteArray Engine::alpha(double t) const {
    const int v = 940 + int(60 * std::sin(t * 0.5));
    const int h = 0;
    QByteArray b = QByteArray::fromHex("6120");
    // The zero word goes first. With v = 940 (0x03AC) the data is 00 00 03 AC for marevo and 00 00
    // AC 03 otherwise.
    for (int w : {h, v}) {
        if (options_.marevo) {
            b.append(char(uint8_t(w >> 8)));
            b.append(char(uint8_t(w & 0xFF)));
        } else {
            word(b, w);
        }
    }
    return b;
}

bool Engine::locked(double t) const {
    if (lock >= 0) return lock != 0;
    // The window includes its start and excludes its end: 10 to 20 locks at 10.0 s and no longer
    // at 20.0 s.
    return options_.lockFrom >= 0 && t >= options_.lockFrom && (options_.lockUntil < 0 || t < options_.lockUntil);
}

QByteArray Engine::recordA6(double t) const {
    QByteArray b = QByteArray::fromHex("61A6");
    byte(b, supply());
    byte(b, locked(t) ? 0x01 : 0x00);
    word(b, 2150);  // P1
    word(b, 1630);  // MAP
    word(b, 2480);  // water temperature
    if (!options_.shortA6) {
        word(b, 1900);  // petrol pressure
        word(b, 512);   // pump PWM
    }
    return b;
}

QByteArray Engine::statusA7() const {
    QByteArray b = QByteArray::fromHex("61A7");
    for (int v : {int(supply()), int(changeover_), 0, 0, 0, int(injectorMask), int(storedErrors)}) byte(b, v);
    return b;
}

QByteArray Engine::statusCE() const {
    QByteArray b = QByteArray::fromHex("61CE");
    for (int v : {int(supply()), int(changeover_), 0, int(injectorMask)}) byte(b, v);
    return b;
}

QByteArray Engine::obdDE() const { return QByteArray::fromHex("61DE00"); }

// The link type set (that of 21 E0); no protocol found, or with obdNotReady
// protocol 1 found and not ready.
QByteArray Engine::obdDC() const {
    QByteArray b = QByteArray::fromHex("61DC");
    b.append(char(obdLinkType));
    // Not ready sends two bytes, 01 00; otherwise a single 00 follows the link type, so the reply
    // lengths differ.
    b.append(options_.obdNotReady ? QByteArray::fromHex("0100") : QByteArray(1, '\0'));
    return b;
}

std::shared_ptr<Engine> InstallLiveData(Ecu& ecu, LiveDataOptions options) {
    auto engine = std::make_shared<Engine>(options);
    engine->storedErrors = ecu.config().storedErrors;
    // The handler in place now is kept as the fallback, so a service this one has to defer to must
    // be installed before this call.
    Ecu::Service read = ecu.service(0x21);
    ecu.setService(0x21, [engine, read](Ecu& e, const QByteArray& r) -> QByteArray {
        // The status records carry the fault count the ECU holds now (a clear changes it).
        engine->storedErrors = e.config().storedErrors;
        if (r.size() >= 2) {
            const uint8_t lid = uint8_t(r[1]);
            switch (lid) {
            case 0xA1: return r.size() == 2 ? engine->recordA1(seconds()) : Ecu::negative(0x21, 0x13);
            case 0x20:
                // The whole request has to match; another tail gets 0x31 (request out of range).
                return r == QByteArray::fromHex("2120290204") ? engine->alpha(seconds()) : Ecu::negative(0x21, 0x31);
            case 0xA6: return r.size() == 2 ? engine->recordA6(seconds()) : Ecu::negative(0x21, 0x13);
            case 0xA7: return engine->statusA7();
            case 0xCE: return engine->statusCE();
            case 0xDE: return engine->obdDE();
            case 0xDC: return engine->obdDC();
            case 0xE0: {
                if (r.size() != 2) return Ecu::negative(0x21, 0x13);
                QByteArray b = QByteArray::fromHex("61E0");
                b.append(char(engine->obdLinkType));
                b.append(char(engine->obdMode6));
                return b;
            }
            default: break;
            }
        }
        return read ? read(e, r) : Ecu::negative(0x21, 0x11);
    });
    Ecu::Service write = ecu.service(0x3B);
    ecu.setService(0x3B, [engine, write](Ecu& e, const QByteArray& r) -> QByteArray {
        if (r.size() >= 2 && uint8_t(r[1]) == 0xCE) {
            if (r.size() != 3) return Ecu::negative(0x3B, 0x13);
            engine->setChangeover(uint8_t(r[2]));
            return QByteArray::fromHex("7BCE");
        }
        if (r.size() >= 2 && uint8_t(r[1]) == 0xE0) {
            if (r.size() != 4) return Ecu::negative(0x3B, 0x13);
            engine->obdLinkType = uint8_t(r[2]);
            engine->obdMode6 = uint8_t(r[3]);
            return QByteArray::fromHex("7BE0");
        }
        return write ? write(e, r) : Ecu::negative(0x3B, 0x11);
    });
    return engine;
}

}  // namespace cadrix::ecusim
