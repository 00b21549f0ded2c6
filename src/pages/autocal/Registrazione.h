// The automatic calibration pages (automatic gas calibration, fine tuning):
// their rows of the lower layers' replies are registered on their entries
// here.
#pragma once
#include <cstdint>

namespace cadrix {

// The entries of the two pages.
void RegistroAutocal();

}  // namespace cadrix
