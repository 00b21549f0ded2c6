/*
 * Calls the registration functions of the two automatic calibration pages in turn.
 */
#include "pages/autocal/Registrazione.h"


namespace cadrix {

void RegistroAutocal() {
    autocal::RegistroT_TPS();
    autocal::RegistroModiLight();
}

}  // namespace cadrix
