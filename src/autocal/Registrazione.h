// The automatic calibration pages (automatic gas calibration, fine tuning):
// their rows of the lower layers' replies are registered on their entries
// here.
#pragma once
#include <cstdint>

namespace cadrix {

namespace pagina {
inline constexpr uint8_t T_TPS = 15;
inline constexpr uint8_t ModiLight = 19;
}  // namespace pagina

// The entries of the two pages.
void RegistroAutocal();

}  // namespace cadrix
