/*
 * Ends the live-data window's pending changeover command when its 7B CE reply arrives, and frees
 * the link for the next request.
 */
#include "support/app/ConfermaCommutazione.h"

#include "link/Codici.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "pages/livedata/VisualDati.h"
#include "replies/Stato.h"

namespace cadrix::test {

void ConfermaCommutazioneProva(const Risposta& r) {
    if (r.Byte(2) != 0xCE || CodiceAtteso != codice::CommutazioneDatiLive) return;
    Principale().TimeOutReq.SetEnabled(false);
    RichiestaCommutazione = -1;
    // The window may be gone by now; the link state is released either way.
    if (VisualDati* v = FinestraVisualDati()) v->SetEnabled(true);
    CodiceAtteso = codice::Nessuno;
    PossoInviare = true;
}

}  // namespace cadrix::test
