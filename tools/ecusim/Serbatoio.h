// The test ECU's tank-level blocks, from its calibration memory (record n is
// the word at 0xE0000 + 2(n - 1)):
//   21 B6 -> 61 B6, words of records 367, 368, 362-366, 360 (low byte first),
//            then the low bytes of records 163, 164, 161;
//   3B B6 + 18 bytes -> the same records written (161 stays), 7B B6;
//   3B B7 + 17 bytes -> kept for the test, then answered by the block writes;
//   21 37 -> 61 37 and the tank level (channel 3, low byte first), the next
//            value of a script at each read, round and round.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace cadrix::ecusim {

class Ecu;

struct TankLevel {
    // The levels 21 37 answers in turn (mV).
    std::vector<uint16_t> script;
    size_t next = 0;
    // The last second block written (3B B7 and its 17 bytes), empty until one.
    QByteArray secondBlock;
};

// A level that climbs from 400 to 3600 mV and falls back, 200 mV a read.
std::vector<uint16_t> DefaultTankScript();
// "v1,v2,..." (0..65535 each); false on anything else.
bool ParseTankScript(const QString& text, std::vector<uint16_t>& out);

std::shared_ptr<TankLevel> InstallTank(Ecu& ecu, std::vector<uint16_t> script = DefaultTankScript());

}  // namespace cadrix::ecusim
