/*
 * Registers the folder's five calibration pages and steps a page through its queued reads, one
 * request per block received, until the last hands the page back.
 */
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"

#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "platform/forms/Form.h"
#include "replies/Passi.h"

namespace cadrix {

void RegistroPagineTaratura() {
    taratura::RegistroTranRil();
    taratura::RegistroPagVSR();
    taratura::RegistroSerbatoio();
    taratura::RegistroCommutazione();
    taratura::RegistroDeformazione();
}

bool ProssimaLettura(const char* finestra, const std::function<void()>& aggiorno) {
    risposte::Pausa();
    if (InvioProssimaRichiesta(SequenzaLettura)) return true;
    risposte::Abilito(finestra);
    aggiorno();
    // Ended before the release, so the freed link finds no read sequence open.
    SequenzaLettura.Indice = -1;
    risposte::Rilascio();
    return true;
}

}  // namespace cadrix
