// RicevoResetCentralina: the ECU restarts; by the flow, a wait, the page, the
// code under which the flow goes on after the new link, and the re-link.
#include "replies/GestoriServizio.h"

#include "base/Conversioni.h"
#include "link/Attese.h"
#include "link/Codici.h"
#include "link/Principale.h"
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

// The link is set up again from the next scheduler tick.
void ricollego() {
    PossoInviare = true;
    CollegamentoAttivo = false;
    forms::Timer& invio = Principale().InvioMessaggio;
    invio.SetEnabled(false);
    invio.SetInterval(50);
    invio.SetEnabled(true);
}

}  // namespace

void RicevoResetCentralina(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> modo = risposta.Leggo(2);
    if (!modo) {
        FallimentoRisposta(ingresso);
        return;
    }
    if (*modo != 0x01) return;
    const RecordServizi& s = Servizi();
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
    case codice::ProgrammazioneReset:
        Fermo();
        AttendoSecondi(2);
        ImpostoPuntatore(forms::vbDefault);
        Servizio(s.TaraturaA_BarraPercentuale, false);
        PagineModificate.fill(false);
        Abilito("TaraturaA");
        Servizio(s.TaraturaA_FuocoEsci);
        CodiceAtteso = codice::ProgrammazioneFine;
        ricollego();
        break;
    case codice::SalvataggioReset: {
        const QString menu = s.SalvaCDX_LabMenu ? s.SalvaCDX_LabMenu() : QString();
        if (ConvertoTestoInNumero(menu) == 99) {
            Servizio(s.FineProgramma);
            return;
        }
        Fermo();
        Servizio(s.SalvaCDX_AbilitoEsci);
        AttendoSecondi(3);
        CodiceAtteso = codice::SalvataggioFine;
        ricollego();
        break;
    }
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
