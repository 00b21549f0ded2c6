// The transients page's live record 0x61 0xA3: the walk over its 30
// channels into the cells of the channel value table, the derived channels
// QIST, DELTAP and DCINJG, and the air-temperature signal state.
#pragma once
#include <cstdint>

namespace cadrix {

class Risposta;

inline constexpr int kLunghezzaMinimaA3 = 39;

// The cells from the record; false (nothing written) when it is shorter
// than 39 bytes. `conIndici`: the record holds the map indices (byte 44).
bool DecodificoRecordTranRil(const Risposta& r, bool& conIndici);

// The page's RecordLive row: 0xA3 decoded, shown, then the changeover step
// under 309; another record frees the scheduler.
bool RecordLiveTranRil(const Risposta& r);

}  // namespace cadrix
