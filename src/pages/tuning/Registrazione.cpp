#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"

#include "pages/tuning/Pagine.h"

namespace cadrix {

void RegistroPagineTaratura() {
    taratura::RegistroTranRil();
    taratura::RegistroPagVSR();
    taratura::RegistroSerbatoio();
    taratura::RegistroCommutazione();
    taratura::RegistroDeformazione();
}

}  // namespace cadrix
