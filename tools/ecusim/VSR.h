// The test ECU's VSR blocks beside 0xD3 (which the changeover blocks answer),
// from its calibration memory (record n is the word at 0xE0000 + 2(n - 1)):
//   21 B5 7r (r 0-3) -> 61 B5 7r and the 8 words of records 3366 + 8r ...;
//                       a row above 3 -> 7F 21 31; other rows passed on;
//   3B B5 7r + 16 bytes -> stored, 7B B5;
//   3B 9D -> 7B 9D, the QB VSR accumulation (N, S) back to 0;
//   21 AA -> 61 AA and 33 bytes from the engine model: rpm, MAP, the working
//            cell IX, IY over the table's breakpoints, faults, changeover and
//            supply state, 4 cylinders, rotating injector bits, both TON,
//            both lambdas, petrol pressure (tenths of a bar for TDX), QB,
//            DELTAPORTATA, CORREZPERC, TONVSR, N and S growing.
#pragma once

#include <memory>

namespace cadrix::ecusim {

class Ecu;
class Engine;

struct VsrOptions {
    int record = 35;     // the length of 61 AA: 35, 33, 31, 29 or 27
    bool ix4 = false;    // IX reads 4 (outside the table)
    bool tdx = false;    // petrol pressure in tenths of a bar
    bool seed = true;    // working values into the VSR records first
    int flags = 0x01;    // the seeded VSR flags (record 3350): bit 0 the strategy on
};

void InstallVsr(Ecu& ecu, std::shared_ptr<Engine> engine, VsrOptions options = {});

}  // namespace cadrix::ecusim
