// The automatic calibration pages (automatic gas calibration, fine tuning):
// their window names, the registration of each page (its rows of the lower
// layers' replies on its entry) and the request codes each page owns.
#pragma once
#include <cstdint>

#include "link/Codici.h"
#include "link/Registro.h"

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraT_TPS[] = "T_TPS";
inline constexpr char kFinestraModiLight[] = "ModiLight";

// The entries of the two pages.
void RegistroAutocal();

}  // namespace cadrix

namespace cadrix::autocal {

void RegistroT_TPS();
void RegistroModiLight();

}  // namespace cadrix::autocal

namespace cadrix::codice {

// The automatic gas calibration (T_TPS).
inline constexpr IntervalloCodici IntervalloAutomappatura{290, 299};
inline constexpr int16_t LetturaAutomappatura = 290;     // its reads
inline constexpr int16_t UscitaAutomappatura = 292;      // the exit's 0xCC and 0xD0 writes
inline constexpr int16_t FinestraAutomappatura = 294;    // 0xD0 after each regulation window
inline constexpr int16_t PassoAutomappatura = 295;       // a step: mode, 0xC0, 0xCD, 0xDC writes
inline constexpr int16_t SoglieAutomappatura = 296;      // thresholds re-written while counting
inline constexpr int16_t RipristinoAutomappatura = 297;  // the restore batch of a stop
inline constexpr int16_t OBDAutomappatura = 298;         // the OBD link read at the end, its PID write
inline constexpr int16_t ValoriAutomappatura = 299;      // new values (0xCC, 0xD0)

// The fine tuning (ModiLight).
inline constexpr IntervalloCodici IntervalloAffinamento{280, 289};
inline constexpr int16_t LetturaAffinamento = 280;   // its reads, the polled-list write
inline constexpr int16_t LineaAffinamento = 281;     // the gas line's 0xD0, the live records' changeover
inline constexpr int16_t UscitaAffinamento = 282;    // the exit's writes
inline constexpr int16_t CicloAffinamento = 284;     // the gas cycles of the point acquisition
inline constexpr int16_t PassoAffinamento = 285;     // a step of the idle adjustment or the acquisition
inline constexpr int16_t FermoAffinamento = 287;     // the stop of the idle adjustment
inline constexpr int16_t ContatoreAffinamento = 288;  // left to the idle adjustment's own counter
inline constexpr int16_t BloccoAffinamento = 289;    // the idle adjustment's block writes

}  // namespace cadrix::codice
