#include "autocal/Registrazione.h"

#include "autocal/Pagine.h"

namespace cadrix {

AgganciPagineAutocal& AgganciAutocal() {
    static AgganciPagineAutocal agganci;
    return agganci;
}

void RegistroAutocal() {
    AgganciAutocal() = {};
    autocal::RegistroT_TPS();
    autocal::RegistroModiLight();
}

}  // namespace cadrix
