// The test ECU's live data: the live-data window's record 0xA1 from a small
// engine model that moves with the program clock, the "Alpha" read 0x20, the
// status words 0xA7 / 0xCE, the changeover command 0x3B 0xCE, the OBD
// link reads 0xDE / 0xDC of an ECU without a vehicle OBD link and its OBD
// link settings 0xE0 (read 21 E0, written 3B E0 t m and kept).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace cadrix::ecusim {

class Ecu;
class LambdaScript;

struct LiveDataOptions {
    bool marevo = false;       // Alpha words with their high byte first
    bool obdNotReady = false;  // 0xDC: protocol 1 found, not ready
    bool tdx = false;          // petrol pressure estimate of family TDX in the 9th channel
    bool shortA6 = false;      // 0xA6 ends after the water-temperature value
    // The installation lock (0xA6 byte 4 bit 0) from program-clock second
    // lockFrom (negative: never) until lockUntil (negative: for ever).
    double lockFrom = -1;
    double lockUntil = -1;
};

// The engine the records describe.
class Engine {
public:
    explicit Engine(LiveDataOptions options = {});

    // The record at program-clock second `t` (also moves the model there).
    QByteArray recordA1(double t);
    // 61 A6 supply lock P1 MAP water [petrol-pressure pump-PWM]: electrical
    // values in mV (PWM in 1/1000), two bytes each, low byte first.
    QByteArray recordA6(double t) const;
    bool locked(double t) const;
    // Test API: the lock bit held on (1) or off (0) whatever the times; -1 by the times.
    int lock = -1;
    QByteArray alpha(double t) const;
    QByteArray statusA7() const;
    QByteArray statusCE() const;
    QByteArray obdDE() const;
    QByteArray obdDC() const;

    void setChangeover(uint8_t state);
    uint8_t changeover() const { return changeover_; }
    uint8_t supply() const;
    uint8_t storedErrors = 0;
    uint16_t sensorWord = 0x0138;  // lambda 1 and 2, petrol pressure, water
    int feedState = -1;            // 0..255: the supply state of 0xA7 / 0xCE fixed; -1 the model's
    uint8_t injectorMask = 0x0F;   // status word 5: the gas injectors switched on (3B CD)
    // The vehicle OBD link settings of 21 E0 / 3B E0: link type, MEMORY 6 mode.
    uint8_t obdLinkType = 0x10;
    uint8_t obdMode6 = 0x11;
    // The engine speed and both probe signals from a script instead of the model.
    std::shared_ptr<LambdaScript> lambdaScript;
    int recordsSent() const { return records_; }

private:
    LiveDataOptions options_;
    uint8_t changeover_ = 0;
    double switchedAt_ = -1;
    double last_ = 0;
    int records_ = 0;
};

// Answers those requests on `ecu` (before its other 0x21 and 0x3B services)
// from one engine, which it returns.
std::shared_ptr<Engine> InstallLiveData(Ecu& ecu, LiveDataOptions options = {});

}  // namespace cadrix::ecusim
