#pragma once
#include "link/Codici.h"
#include "link/Registro.h"


namespace cadrix {

// Binds the OBD acknowledgements and the OBD set-up page's entry.
void RegistroOBD();

}  // namespace cadrix

// The OBD set-up page's range (its codes are in link/Codici.h).
namespace cadrix::codice {
inline constexpr IntervalloCodici IntervalloParOBD{1400, 1499};
}  // namespace cadrix::codice
