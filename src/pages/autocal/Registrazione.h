// The automatic calibration pages (automatic gas calibration, fine tuning):
// their rows of the lower layers' replies are registered on their entries
// here.
#pragma once
#include <cstdint>

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraT_TPS[] = "T_TPS";
inline constexpr char kFinestraModiLight[] = "ModiLight";

// The entries of the two pages.
void RegistroAutocal();

}  // namespace cadrix
