// RicevoAvvioRoutine and RicevoRisultatiRoutine: the erase (0x02) and check
// (0x01) routines of the programming flows. A passed check and the results
// the shared rows do not take go to the row of the page that owns the code.
#include "replies/GestoriServizio.h"

#include "base/File.h"
#include "base/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>

namespace cadrix {

using namespace risposte;

void RicevoAvvioRoutine(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> routine = LeggoOFallisco(risposta, ingresso);
    if (!routine) return;
    if (*routine == 0x01 && Tra(ingresso, {codice::ProgrammazioneControllo, codice::ProgrammazioneControlloSecondo,
                                           codice::CaricatoreControllo, codice::SalvataggioControllo,
                                           codice::GuidatoControllo, codice::GuidatoControlloSecondo})) {
        Fermo();
        Pausa();
        PossoInviare = true;
        ContatoreRipetizioni = 0;
        AccodoRichiesta(QByteArray("\x33\x01", 2), int16_t(ingresso + 1), 4000, 1000);
        CodiceAtteso = -1;
        return;
    }
    // A start without its status byte has no status 0x00.
    if (*routine == 0x02 && risposta.Leggo(3) == uint8_t(0x00) &&
        Tra(ingresso, {codice::ProgrammazioneCancellazione, codice::CaricatoreCancellazione,
                       codice::SalvataggioCancellazione, codice::GuidatoCancellazione, codice::CancellazioneRoutine})) {
        Fermo();
        Pausa();
        ContatoreRipetizioni = 0;
        CodiceAtteso = int16_t(ingresso + 1);
        Invio(QByteArray("\x33\x02", 2), 10000);
    }
}

namespace {

// The positive reply's row of the page that owns the code.
EsitoRiga rigaPagina(const Risposta& risposta, int16_t codice) {
    const VoceFinestra* v = PaginaDelCodice(codice);
    return v && v->RispostaPositiva ? v->RispostaPositiva(risposta, codice) : EsitoRiga::Ignorata;
}

}  // namespace

void RicevoRisultatiRoutine(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> routine = LeggoOFallisco(risposta, ingresso);
    if (!routine) return;
    const std::optional<uint8_t> esito = risposta.Leggo(3);
    if (*routine == 0x01 &&
        Tra(ingresso, {codice::ProgrammazioneEsitoControllo, codice::ProgrammazioneEsitoControlloSecondo,
                       codice::CaricatoreEsitoControllo, codice::SalvataggioEsitoControllo,
                       codice::GuidatoEsitoControllo, codice::GuidatoEsitoControlloSecondo})) {
        // Only 0x00, or no result at all, is a passed check; anything else is
        // a refusal and runs none of the success.
        if (esito && *esito != 0x00) {
            Servizio(Servizi().ControlloRifiutato, ingresso);
            return;
        }
        // The passed check: the flow's page goes on.
        rigaPagina(risposta, ingresso);
        return;
    }
    if (*routine != 0x02 || esito != uint8_t(0x00)) return;
    if (Tra(ingresso, {codice::ProgrammazioneEsitoCancellazione, codice::CaricatoreEsitoCancellazione,
                       codice::SalvataggioEsitoCancellazione, codice::GuidatoEsitoCancellazione})) {
        Fermo();
        Pausa();
        Principale().TimeOutReq.SetInterval(5000);
        const QByteArray s = QByteArray(1, '\x34') + Numero(IndirizzoInizioProgrammazione, 3, true) +
                             char(ingresso == codice::CaricatoreEsitoCancellazione ? 0x05 : 0x00) +
                             Numero(IndirizzoFineProgrammazione, 3, true);
        CodiceAtteso = int16_t(ingresso + 5);
        Invio(s);
        return;
    }
    rigaPagina(risposta, ingresso);
}

}  // namespace cadrix
