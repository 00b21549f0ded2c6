#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"

#include "pages/tuning/Pagine.h"

namespace cadrix {

AgganciPagineTaratura& AgganciTaratura() {
    static AgganciPagineTaratura agganci;
    return agganci;
}

void RegistroPagineTaratura() {
    AgganciTaratura() = {};
    taratura::RegistroTranRil();
    taratura::RegistroPagVSR();
    taratura::RegistroSerbatoio();
    taratura::RegistroCommutazione();
    taratura::RegistroDeformazione();
}

}  // namespace cadrix
