// RicevoResetCentralina: the ECU restarts; by the flow, a wait, the code
// under which the flow goes on after the new link, and the re-link. The page
// that owns the code is asked first.
#include "replies/GestoriServizio.h"

#include "base/Conversioni.h"
#include "link/Attese.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "replies/Passi.h"
#include "base/Stato.h"

namespace cadrix {

using namespace risposte;

namespace {

void ricollego() { Ricollego(); }

}  // namespace

namespace risposte {

void Ricollego() {
    PossoInviare = true;
    CollegamentoAttivo = false;
    forms::Timer& invio = Principale().InvioMessaggio;
    invio.SetEnabled(false);
    invio.SetInterval(50);
    invio.SetEnabled(true);
}

}  // namespace risposte

void RicevoResetCentralina(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> modo = LeggoOFallisco(risposta, ingresso);
    if (!modo) return;
    if (*modo != 0x01) return;
    // The row of the page that owns the code, else the shared rows.
    if (const VoceFinestra* v = PaginaDelCodice(ingresso);
        v && v->RispostaPositiva && v->RispostaPositiva(risposta, ingresso) != EsitoRiga::Ignorata)
        return;
    switch (ingresso) {
    case codice::ProgrammazioneAccesso:
    case codice::CaricatoreAccesso:
    case codice::SalvataggioAccesso:
    case codice::GuidatoAccesso:
    case codice::RifiutoProgrammazione:
        Fermo();
        AttendoSecondi(3);
        ricollego();
        break;
    case codice::CancellazioneAccesso:
        Fermo();
        AttendoSecondi(5);
        ricollego();
        break;
    case codice::GuidatoReset:
    case codice::GuidatoRifiuto:
        CodiceAtteso = int16_t(ingresso + 1);
        Fermo();
        AttendoSecondi(3);
        ricollego();
        break;
    case codice::CancellazioneReset:
        Fermo();
        AttendoSecondi(5);
        CodiceAtteso = codice::CancellazioneFine;
        ricollego();
        break;
    default:
        break;
    }
}

}  // namespace cadrix
