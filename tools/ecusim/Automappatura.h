// The test ECU's automatic mapping: 21 C0 / 3B C0 (open-loop option bytes),
// 3B DC (acceleration thresholds), the live records 21 A8 (35 bytes) and
// 21 A9 (16 data bytes), and 3B D0 (22 bytes) written into the 21 D0 record
// with its read layout kept. The engine idles near 800 rpm, 400 mbar,
// 2.6 ms; 3B CE bit 7 puts the ECU into its mapping mode (channel 24 at 1),
// bit 0 selects gas (supply 192) or petrol (10). On gas the petrol time the
// ECU reports is the one at which the last written line gives the gas time
// the engine needs, so a regulation of Q converges.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace cadrix::ecusim {

class Ecu;
class Engine;

struct MappingOptions {
    double accelerateEvery = 0;  // > 0: an acceleration every so many seconds once the thresholds are set
    double needSlope = 1.0;      // the gas time the engine needs: slope over the petrol time
    double needZero = 0.8;       // and its zero crossing, ms
    double loseSupplyAfter = -1;  // >= 0: the supply reads 0 so many seconds into the mapping mode
    double loseModeAfter = -1;    // >= 0: channel 24 reads 0 so many seconds into the mapping mode
};

class Mapping {
public:
    // Test API: an acceleration from the next record on (2 s at 3000 rpm, 950 mbar, 8 ms).
    void accelerate() { pending_ = true; }
    bool supplyLost = false;   // the supply state reads 0
    bool modeLost = false;     // channel 24 reads 0 although in mapping mode
    bool mappingMode = false;  // the last 3B CE had bit 7
    bool onGas = false;        // the last 3B CE had bit 0
    uint8_t c0[3] = {0x0F, 0x20, 0x00};
    uint8_t thresholds[8] = {};
    int accelerations = 0;     // accelerations made

    QByteArray recordA8(double t, const QByteArray& d0, uint8_t injectorMask, uint8_t storedErrors);
    QByteArray recordA9() const;

    MappingOptions options;

private:
    void update(double t);
    void start(double t);
    bool pending_ = false;
    double accelerationAt_ = -1;
    double mappingSince_ = -1;
    double lastAuto_ = -1;
    double peakMap_ = 0;
    double peakTon_ = 0;
    bool peaksValid_ = false;

    friend void InstallMapping(Ecu&, std::shared_ptr<Engine>, std::shared_ptr<Mapping>);
};

void InstallMapping(Ecu& ecu, std::shared_ptr<Engine> engine, std::shared_ptr<Mapping> mapping);

}  // namespace cadrix::ecusim
