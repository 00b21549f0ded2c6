/*
 * Hands an OBD write acknowledgement to the Scrittura of the page entry that owns the awaited
 * code; only Errore goes to FallimentoRisposta, while an ignored or unclaimed one still reaches
 * DopoConferma.
 */
#include "pages/obd/ConfermaOBD.h"

#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "replies/Passi.h"

namespace cadrix {

void DecodificoConfermaOBD(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> lid = LeggoOFallisco(risposta, ingresso);
    if (!lid) return;
    EsitoRiga esito = EsitoRiga::Ignorata;
    if (const VoceFinestra* p = PaginaDelCodice(ingresso); p && p->Scrittura) esito = p->Scrittura(*lid, ingresso);
    if (esito == EsitoRiga::Errore) FallimentoRisposta(ingresso);
    else risposte::DopoConferma(ingresso);
}

}  // namespace cadrix
