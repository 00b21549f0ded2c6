/*
 * Registers the two automatic calibration pages through their own entries.
 */
#include "autocal/Registrazione.h"

#include "autocal/Pagine.h"

namespace cadrix {

void RegistroAutocal() {
    autocal::RegistroT_TPS();
    autocal::RegistroModiLight();
}

}  // namespace cadrix
