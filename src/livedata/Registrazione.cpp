#include "livedata/Registrazione.h"

#include "calibration/RisposteBlocchi.h"
#include "link/Gestori.h"
#include "link/Stato.h"
#include "livedata/DatiLive.h"

namespace cadrix {

namespace {

// The status words in the block-reply frame; their decoder reports its own failures.
bool bloccoStato(const Risposta& risposta) {
    DecodificoStatoCentralina(risposta, CodiceAtteso);
    return true;
}

}  // namespace

void RegistroDatiLive() {
    Gestori().DecodificoRispostaDatiLive = &DecodificoRispostaDatiLive;
    RegistroBlocco(0xA7, &bloccoStato);
    RegistroBlocco(0xCE, &bloccoStato);
}

}  // namespace cadrix
