// Page codes of the guided session's steps, as CodicePaginaPasso (base/Stato.h)
// holds the one last opened.
#pragma once
#include <cstdint>

namespace cadrix {

inline constexpr int16_t kPassoInizio = 0;              // InizioTunnel
inline constexpr int16_t kPassoImpianto = 1;            // T_Impianto
inline constexpr int16_t kPassoMAP = 2;                 // T_MAP
inline constexpr int16_t kPassoGiri = 3;                // T_Giri
inline constexpr int16_t kPassoLambda = 4;              // T_Lambda, in no list
inline constexpr int16_t kPassoPressBenz = 5;           // T_PressBenz
inline constexpr int16_t kPassoPrimoSalvataggio = 6;    // SalvaCDX
inline constexpr int16_t kPassoTaratura = 7;            // T_TPS
inline constexpr int16_t kPassoSecondoSalvataggio = 8;  // SalvaCDX, names of the first save
inline constexpr int16_t kPassoFine = 9;                // FineTunnel

}  // namespace cadrix
