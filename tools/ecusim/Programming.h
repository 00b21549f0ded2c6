// What the ECU does for the programming, erase and session flows: ECUReset,
// the erase (0x02) and check (0x01) routines with their results, and the
// writes of the tester identification, the programming date and the blocks.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace cadrix::ecusim {

struct Programming {
    struct Range {
        uint32_t start = 0;
        uint32_t end = 0;  // last address, included
    };
    int resets = 0;                 // 11 01 answered
    std::vector<Range> erased;      // 31 02 start end
    std::vector<Range> checked;     // 31 01 start end 00 00
    std::vector<uint16_t> blocks;   // 3B B7 block numbers, in order
    QByteArray tester;              // last 3B 98
    QByteArray date;                // last 3B 99: year (2, MSB first), month, day
    // Results asked only of a routine started since the last reset: 33 nn
    // without a 31 nn before it answers 7F 33 24 (request sequence error).
    bool routineOrder = false;
    uint8_t started = 0;            // bit n-1: routine n started since the last reset
};

class Ecu;
// Installs 0x11, 0x31 and 0x33 (the Ecu's built-in services call it).
void InstallProgramming(Ecu& ecu);
// A write of the built-in 0x3B: blocks, tester and date are logged, and the
// tester and the date go into the identification record (bytes 51-64).
void NoteWrite(Ecu& ecu, uint8_t lid, const QByteArray& data);

}  // namespace cadrix::ecusim
