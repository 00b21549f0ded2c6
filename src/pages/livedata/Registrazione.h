#pragma once
#include "link/Codici.h"
#include "link/Registro.h"


namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraVisualDati[] = "VisualDati";
inline constexpr char kFinestraMemorf[] = "Memorf";
inline constexpr char kFinestraImpReg[] = "ImpReg";
inline constexpr char kFinestraArchAcq[] = "ArchAcq";

// Registers the live-data window (its opener, its time-out row, page 1) and
// fills the services the live decoders call on it.
void RegistroVisualDati();

}  // namespace cadrix

// The live-data window's ranges: code 200 of its pages, and its OBD and
// changeover steps (CommutazioneDatiLive and the rest, in link/Codici.h).
namespace cadrix::codice {
inline constexpr IntervalloCodici IntervalloDatiLive{200, 200};
inline constexpr IntervalloCodici IntervalloOBDDatiLive{1300, 1350};
}  // namespace cadrix::codice
