#include "replies/Registrazione.h"

#include "link/Gestori.h"
#include "replies/GestoriServizio.h"

namespace cadrix {

void RegistroRisposte() {
    TabellaGestori& g = Gestori();
    g.RicevoScritturaDati = &RicevoScritturaDati;
    g.RicevoAccessoSicurezza = &RicevoAccessoSicurezza;
    g.RicevoAvvioRoutine = &RicevoAvvioRoutine;
    g.RicevoRisultatiRoutine = &RicevoRisultatiRoutine;
    g.RicevoResetCentralina = &RicevoResetCentralina;
}

}  // namespace cadrix
