#pragma once
#include <cstdint>

#include "link/Codici.h"
#include "link/Registro.h"

namespace cadrix {

// The guided-session pages registered as windows, with their services.
void RegistroPagineGuidate();

}  // namespace cadrix

// The request codes of the guided pages; their reads, which the models
// answer, are in link/Codici.h.
namespace cadrix::codice {

// Installation (T_Impianto).
inline constexpr IntervalloCodici IntervalloImpianto{420, 459};
inline constexpr int16_t UscitaImpianto = 421;  // its exit batch of writes

// Lambda (T_Lambda).
inline constexpr IntervalloCodici IntervalloLambda{250, 259};
inline constexpr int16_t ModificaLambda = 251;  // both blocks after an option change
inline constexpr int16_t UscitaLambda = 252;    // both blocks on leaving the page

// RPM (T_Giri).
inline constexpr IntervalloCodici IntervalloGiri{520, 529};
inline constexpr int16_t UscitaGiri = 523;            // the write when the page is left
inline constexpr int16_t ConfermaTaraturaGiri = 525;  // the calibration confirmed: settings panel

// MAP (T_MAP) and petrol pressure (T_PressBenz): their read and exit write.
inline constexpr IntervalloCodici IntervalloMAP{550, 551};
inline constexpr int16_t UscitaMAP = 551;
inline constexpr IntervalloCodici IntervalloPressBenz{750, 751};
inline constexpr int16_t UscitaPressBenz = 751;

// The guided session's closing marker (FineGuidato) and its range.
inline constexpr IntervalloCodici IntervalloFineGuidato{1600, 1699};

}  // namespace cadrix::codice
