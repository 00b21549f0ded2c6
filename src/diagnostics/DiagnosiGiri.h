// The RPM-signal diagnosis (code P1335) switched off in the working image.
#pragma once
#include <cstdint>

namespace cadrix {

class FileImmagine;

inline constexpr int16_t kCodiceDiagnosiGiri = 34;  // P1335 in the diagnostic table
inline constexpr int32_t kRecordDiagnosiGiri = 483;
inline constexpr int32_t kBitDiagnosiGiri = 0x04;

// Clears bit 2 of record 483 in the open image when the code applies
// (offline always; online when the code is foreseen and the ECU's software
// version reaches the code's minimum); the other bits, the sign included,
// stay. False when the record is not a whole number (it stays as it was) or
// cannot be written; true otherwise, also when the code does not apply.
bool DisabilitoDiagnosiGiri(FileImmagine& immagine);

}  // namespace cadrix
