#pragma once
#include "link/Codici.h"
#include "link/Registro.h"


namespace cadrix {

// The windows of this folder by name: how they are registered, opened and
// found (a window's texts are in the section of the same name).
inline constexpr char kFinestraT_ParOBD[] = "T_ParOBD";

// Binds the OBD acknowledgements and the OBD set-up page's entry.
void RegistroOBD();

}  // namespace cadrix

// The OBD set-up page's range (its codes are in link/Codici.h).
namespace cadrix::codice {
inline constexpr IntervalloCodici IntervalloParOBD{1400, 1499};
}  // namespace cadrix::codice
