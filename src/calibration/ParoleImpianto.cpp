/*
 * Converts words held as doubles to 32-bit integers and back so that single bits can be tested or
 * changed; FaseIniettori combines two such tests.
 */
#include "calibration/ParoleImpianto.h"

#include <cmath>
#include <limits>

namespace cadrix {

int32_t InteroParola(double valore) {
    if (std::isnan(valore)) return 0;
    const double n = std::nearbyint(valore);
    // The limits are applied before the cast because casting a double outside the int32_t range is
    // undefined behaviour; infinities end here too.
    if (n <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (n >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(n);
}

bool BitParola(double valore, int bit) {
    return (static_cast<uint32_t>(InteroParola(valore)) >> bit & 1u) != 0;
}

double ConBit(double valore, int bit, bool acceso) {
    uint32_t v = static_cast<uint32_t>(InteroParola(valore));
    if (acceso) v |= 1u << bit;
    else v &= ~(1u << bit);
    return static_cast<double>(static_cast<int32_t>(v));
}

int16_t FaseIniettori(double tipoImpianto) {
    if (BitParola(tipoImpianto, kBitTerzaIniezione)) return 0;
    return BitParola(tipoImpianto, kBitFaseLiquida) ? 1 : 0;
}

}  // namespace cadrix
