// The diagnosis of a lambda probe switched off in the working image: code
// P1130 (probe 0, bit 3 of record 481) or P1150 (any other probe, bit 5).
#pragma once
#include <cstdint>

namespace cadrix {

class FileImmagine;

inline constexpr int16_t kCodiceSonda0 = 3;  // P1130 in the diagnostic table
inline constexpr int16_t kCodiceSonda1 = 5;  // P1150

// On the open image: offline always; online when the code is provided for
// the ECU's family and NumeroVersioneCentralina reaches its minimum version.
// Every other bit of the record keeps its value. False, and the record
// untouched, when it is no whole number or cannot be written.
bool DisabilitoDiagnosiSonda(FileImmagine& immagine, int16_t sonda);

}  // namespace cadrix
