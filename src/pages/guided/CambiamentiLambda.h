// Whether one probe of the lambda page differs from its values as read.
#pragma once
#include <cstdint>

namespace cadrix {

// Probe p (0 or 1): its option word (outside the NRK edition bit 2, the
// deformation enable, does not count), its use bit of
// ConfigurazioneImpiantoLambda, ConfigurazioneSensoriLambda and its four
// signal values. Any other index: false.
bool ControlloCambiamentiLambda(int16_t sonda);

}  // namespace cadrix
