#pragma once
#include <cstdint>

#include "link/Codici.h"
#include "link/Registro.h"
#include "link/Risposta.h"

namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraInizioTunnel[] = "InizioTunnel";
inline constexpr char kFinestraT_Impianto[] = "T_Impianto";
inline constexpr char kFinestraT_MAP[] = "T_MAP";
inline constexpr char kFinestraT_Giri[] = "T_Giri";
inline constexpr char kFinestraT_Lambda[] = "T_Lambda";
inline constexpr char kFinestraT_PressBenz[] = "T_PressBenz";
inline constexpr char kFinestraFineTunnel[] = "FineTunnel";

// The guided-session pages registered as windows, with their services.
void RegistroPagineGuidate();

// The handlers of the blocks the guided pages read. Each fills its model only
// under its page's read (installation 420, RPM 520, lambda 250, MAP 550,
// petrol pressure 750), then sends the next read or ends the page's reads.
// The installation, RPM and lambda ones are also the shared handlers of their
// blocks: a reply of theirs under another page or code changes nothing and
// arms the 200 ms time-out (0xD0 and 0xDB leave the running time-out alone;
// the diagnostics page reads 0xC5 with its own). The MAP and petrol-pressure
// ones are their pages' own. False: a reply shorter than its fields.
bool GestoreBloccoC5(const Risposta& risposta);
bool GestoreBloccoB4(const Risposta& risposta);
bool GestoreBloccoC6(const Risposta& risposta);
bool GestoreBloccoD0(const Risposta& risposta);
bool GestoreBloccoDB(const Risposta& risposta);
bool GestoreBloccoCC(const Risposta& risposta);
bool GestoreBloccoC8(const Risposta& risposta);
bool GestoreBloccoBA(const Risposta& risposta);
bool GestoreBloccoD9(const Risposta& risposta);
bool GestoreBloccoDA(const Risposta& risposta);

// The lambda page's reads: 21 BA 00 when the ECU has Lambda1, 21 BA 01 when
// it has Lambda2 (code 250), into SequenzaScrittura from entry 0, then the
// end mark. True when there is at least one.
bool PreparoLettureLambda();

}  // namespace cadrix

// The request codes of the guided pages.
namespace cadrix::codice {

// Installation (T_Impianto).
inline constexpr IntervalloCodici IntervalloImpianto{420, 459};
inline constexpr int16_t LetturaImpianto = 420;  // its reads
inline constexpr int16_t UscitaImpianto = 421;   // its exit batch of writes

// Lambda (T_Lambda).
inline constexpr IntervalloCodici IntervalloLambda{250, 259};
inline constexpr int16_t LetturaLambda = 250;   // its probe reads
inline constexpr int16_t ModificaLambda = 251;  // both blocks after an option change
inline constexpr int16_t UscitaLambda = 252;    // both blocks on leaving the page

// RPM (T_Giri).
inline constexpr IntervalloCodici IntervalloGiri{520, 529};
inline constexpr int16_t LetturaGiri = 520;           // its read of 0xC8
inline constexpr int16_t ScritturaGiri = 522;         // a write of the block
inline constexpr int16_t UscitaGiri = 523;            // the write when the page is left
inline constexpr int16_t SorgenteGiriScelta = 524;    // a source 1 or 2 chosen: measuring panel
inline constexpr int16_t ConfermaTaraturaGiri = 525;  // the calibration confirmed: settings panel

// MAP (T_MAP) and petrol pressure (T_PressBenz): their read (0xD9, 0xDA) and exit write.
inline constexpr IntervalloCodici IntervalloMAP{550, 551};
inline constexpr int16_t LetturaMAP = 550;
inline constexpr int16_t UscitaMAP = 551;
inline constexpr IntervalloCodici IntervalloPressBenz{750, 751};
inline constexpr int16_t LetturaPressBenz = 750;
inline constexpr int16_t UscitaPressBenz = 751;

// The guided session's closing marker (FineGuidato) and its range.
inline constexpr IntervalloCodici IntervalloFineGuidato{1600, 1699};

}  // namespace cadrix::codice
