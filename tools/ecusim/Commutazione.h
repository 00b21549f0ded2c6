// The test ECU's changeover blocks, from its calibration memory (record n is
// the word at 0xE0000 + 2(n - 1)):
//   21 C3 -> 61 C3 and parameter i (record 160 + its offset, low byte first)
//            for the first `count` parameters, with `oddByte` one byte more;
//   3B C3 + 2n bytes (n up to `count`) -> those records written, 7B C3;
//   21 D3 -> 61 D3 and the words of records 3350-3365; 3B D3 + 32 -> written.
#pragma once

namespace cadrix::ecusim {

class Ecu;

struct ChangeoverBlock {
    int count = 26;        // parameters 61 C3 carries (19, 23 or 26)
    bool oddByte = false;  // one byte more after them
};

void InstallChangeover(Ecu& ecu, ChangeoverBlock block = {});

class Memory;

// Changeover rules a technician would find in a fitted car, over the sample
// fill (whose words are out of every range): 10 pulses; 20.3 / 33.3 degC
// after 30 / 10 s; 1200-6000 RPM under 1500 mbar; rail 1.0 s; back to
// petrol at 50 % flow, gas again after 10 s, petrol after 2.0 s, DeltaP 800,
// 1.5 consumption, 4000 RPM / 1200 mbar, 800, -20.0 degC, DC 120; overlaps
// 2 ms 30 % and 1 ms 20 %; LED word 0; high power from 4500 RPM and
// 1800 mbar. The VSR block: compensation off, limit 80 %, its axes rising,
// 1 ms minimum, 1500 RPM.
void UseChangeoverSample(Memory& memory);

}  // namespace cadrix::ecusim
