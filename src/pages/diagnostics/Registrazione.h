#pragma once
#include <cstdint>

#include "link/Codici.h"
#include "link/Registro.h"

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraVisInf[] = "VisInf";
inline constexpr char kFinestraTestAttuatori[] = "TestAttuatori";
inline constexpr char kFinestraDiagnostica[] = "Diagnostica";

// The diagnostics page, its reply handler and the services of its fault list.
void RegistroPagineDiagnostica();

}  // namespace cadrix

// The request codes of the pages of this folder.
namespace cadrix::codice {

// Diagnostics (Diagnostica).
inline constexpr IntervalloCodici IntervalloDiagnostica{700, 709};
inline constexpr int16_t LetturaDiagnostica = 700;        // its reads: 0xC5, then the fault list
inline constexpr int16_t StatoErroreDiagnostica = 701;    // one fault's freeze frame, no report
inline constexpr int16_t CancellazioneDiagnostica = 702;  // the clear (button Cancella)
inline constexpr int16_t RapportoDiagnostica = 703;       // every fault's freeze frame, for the report
inline constexpr int16_t BlocDiagDiagnostica = 704;       // the "Bloc Diag" sequence

// Actuator test (TestAttuatori).
inline constexpr IntervalloCodici IntervalloTestAttuatori{500, 510};
inline constexpr int16_t LetturaTestAttuatori = 500;    // the injector block's read
inline constexpr int16_t ScritturaTestAttuatori = 501;  // the mask write
inline constexpr int16_t UscitaTestAttuatori = 502;     // leaving the page: the stop, then the mask write
inline constexpr int16_t AvvioTestAttuatori = 503;
inline constexpr int16_t ArrestoTestAttuatori = 504;
inline constexpr int16_t ComandoTestAttuatori = 505;    // the mode command of its status step

// ECU information (VisInf).
inline constexpr IntervalloCodici IntervalloVisInf{1200, 1250};
inline constexpr int16_t AzzeramentoVisInf = 1200;  // 3B 9C / 3B 9B
inline constexpr int16_t LetturaOBDVisInf = 1201;   // 21 E0
inline constexpr int16_t UscitaVisInf = 1202;       // 3B E0 as read, then the page closed
inline constexpr int16_t RiattivoVisInf = 1203;     // 3B E0 as read, the frame closed
inline constexpr int16_t DisattivoVisInf = 1204;    // 3B E0 00 m, repeated while the frame is shown

}  // namespace cadrix::codice
