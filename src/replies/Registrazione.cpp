/*
 * Fills the link's dispatch table and two entries of its services record, so that replies reach
 * their handlers through pointers; it has to run before the first reply is dispatched.
 */
#include "replies/Registrazione.h"

#include "link/Gestori.h"
#include "link/Servizi.h"
#include "replies/GestoriServizio.h"
#include "replies/RispostaNegativa.h"

namespace cadrix {

void RegistroRisposte() {
    TabellaGestori& g = Gestori();
    g.RicevoScritturaDati = &RicevoScritturaDati;
    g.RicevoAccessoSicurezza = &RicevoAccessoSicurezza;
    g.RicevoAvvioRoutine = &RicevoAvvioRoutine;
    g.RicevoRisultatiRoutine = &RicevoRisultatiRoutine;
    g.RicevoResetCentralina = &RicevoResetCentralina;
    g.RicevoRispostaNegativa = &RicevoRispostaNegativa;
    RecordServizi& s = Servizi();
    // RicevoRisultatiRoutine calls this entry when a check result is present and not 0x00.
    s.ControlloRifiutato = [](int16_t codice) { ControlloRifiutato(codice); };
    s.SemeNegato = [](int16_t codice) { RifiutoFinaleAccesso(codice); };
}

}  // namespace cadrix
