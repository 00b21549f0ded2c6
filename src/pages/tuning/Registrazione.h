// The five calibration pages of this folder (transients, VSR, tank,
// changeover, deformation): their rows of the lower layers' replies are
// registered on their entries here.
#pragma once
#include <cstdint>

namespace cadrix {

// The entries of the five pages: openers, time-out rows and reply rows.
void RegistroPagineTaratura();

}  // namespace cadrix
