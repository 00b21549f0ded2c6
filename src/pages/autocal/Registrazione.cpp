#include "pages/autocal/Registrazione.h"

#include "pages/autocal/Pagine.h"

namespace cadrix {

void RegistroAutocal() {
    autocal::RegistroT_TPS();
    autocal::RegistroModiLight();
}

}  // namespace cadrix
