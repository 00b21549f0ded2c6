// RicevoAvvioRoutine and RicevoRisultatiRoutine: the erase (0x02) and check
// (0x01) routines of the programming flows.
#include "replies/GestoriServizio.h"

#include "base/File.h"
#include "base/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "programming/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>

namespace cadrix {

using namespace risposte;

void RicevoAvvioRoutine(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> routine = risposta.Leggo(2);
    if (!routine) {
        FallimentoRisposta(ingresso);
        return;
    }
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

QByteArray reset() { return QByteArray("\x11\x01", 2); }

// The check of the downloaded region passed.
void controlloRiuscito(int16_t codice) {
    const RecordServizi& s = Servizi();
    Fermo();
    switch (codice) {
    case codice::CaricatoreEsitoControllo:  // end of the loader update: no ECU reset
        AttendoSecondi(5);
        PossoInviare = true;
        ImpostoPuntatore(forms::vbDefault);
        Servizio(s.TaraturaA_BarraPercentuale, false);
        Servizio(s.TaraturaA_Segnalazione1, QString());
        CodiceAtteso = -1;
        Abilito("TaraturaA");
        PagineModificate.fill(false);
        Servizio(s.TaraturaA_SegnalazioneCar, Testo("SEGNALAZIONI", "SEGNALAZIONE_70"));
        Servizio(s.TaraturaA_Segnalazione1, Testo("SEGNALAZIONI", "SEGNALAZIONE_70"));
        Servizio(s.TaraturaA_ProgrammaC, false);
        Servizio(s.TaraturaA_FuocoAnnullaCar);
        break;
    case codice::SalvataggioEsitoControllo: {
        Servizio(s.SalvaCDX_BarraPercentuale, false);
        PagineModificate.fill(false);
        const QString diagnosi = CartellaApplicazione + QStringLiteral("/CDXDIAGNOSI.TMP");
        if (VerificoEsistenzaFile(diagnosi)) QFile::remove(diagnosi);
        Servizio(s.SalvaCDX_Segnalazione1, Testo("SEGNALAZIONI", "SEGNALAZIONE_76"));
        CodiceAtteso = codice::SalvataggioReset;
        Invio(reset());
        break;
    }
    case codice::GuidatoEsitoControllo:
    case codice::GuidatoEsitoControlloSecondo:
        Servizio(s.InizioTunnel_Segnalazione, Testo("InizioTunnel", "SEGNALAZIONE.14"));
        Servizio(s.InizioTunnel_Segnalazione1, QString());
        Servizio(s.InizioTunnel_NascondoBarraLettura);
        CodiceAtteso = codice::GuidatoReset;
        Invio(reset());
        break;
    default:  // 122, 152
        Servizio(s.TaraturaA_BarraPercentuale, false);
        Abilito("TaraturaA", false);
        PagineModificate.fill(false);
        Servizio(s.TaraturaA_Segnalazione1, Testo("SEGNALAZIONI", "SEGNALAZIONE_76"));
        CodiceAtteso = codice::ProgrammazioneReset;
        Invio(reset());
        break;
    }
}

}  // namespace

void RicevoRisultatiRoutine(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> routine = risposta.Leggo(2);
    if (!routine) {
        FallimentoRisposta(ingresso);
        return;
    }
    const std::optional<uint8_t> esito = risposta.Leggo(3);
    if (*routine == 0x01 &&
        Tra(ingresso, {codice::ProgrammazioneEsitoControllo, codice::ProgrammazioneEsitoControlloSecondo,
                       codice::CaricatoreEsitoControllo, codice::SalvataggioEsitoControllo,
                       codice::GuidatoEsitoControllo, codice::GuidatoEsitoControlloSecondo})) {
        // Only 0x00, or no result at all, is a passed check; anything else is
        // a refusal and runs none of the success.
        if (esito && *esito != 0x00) {
            Servizio(Servizi().RispostaNegativa_ControlloRifiutato, ingresso);
            return;
        }
        controlloRiuscito(ingresso);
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
    if (ingresso == codice::CancellazioneEsito) {
        Fermo();
        Pausa();
        Principale().TimeOutReq.SetInterval(2000);
        Servizio(Servizi().CancECU_Segnalazione, Testo("SEGNALAZIONI", "SEGNALAZIONE_76"));
        CodiceAtteso = codice::CancellazioneReset;
        Invio(reset());
    }
}

}  // namespace cadrix
