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

}  // namespace cadrix::ecusim
