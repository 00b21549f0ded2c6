// The five calibration pages of this folder (transients, VSR, tank,
// changeover, deformation): their rows of the lower layers' replies are
// registered on their entries here.
#pragma once
#include <cstdint>

namespace cadrix {

namespace pagina {
inline constexpr uint8_t TranRil = 2;
inline constexpr uint8_t Serbatoio = 3;
inline constexpr uint8_t PagVSR = 4;
inline constexpr uint8_t Deformazione = 5;
inline constexpr uint8_t Commutazione = 17;
}  // namespace pagina

// The entries of the five pages: openers, time-out rows and reply rows.
void RegistroPagineTaratura();

}  // namespace cadrix
