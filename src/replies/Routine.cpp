// RicevoAvvioRoutine and RicevoRisultatiRoutine: the erase (0x02) and check
// (0x01) routines of the programming flows.
#include "replies/GestoriServizio.h"

#include "base/File.h"
#include "base/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "programming/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"
#include "shell/Stato.h"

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
    if (*routine == 0x01 && Tra(ingresso, {121, 151, 181, 621, 821, 851})) {
        Fermo();
        Pausa();
        PossoInviare = true;
        ContatoreRipetizioni = 0;
        AccodoRichiesta(QByteArray("\x33\x01", 2), int16_t(ingresso + 1), 4000, 1000);
        CodiceAtteso = -1;
        return;
    }
    // A start without its status byte has no status 0x00.
    if (*routine == 0x02 && risposta.Leggo(3) == uint8_t(0x00) && Tra(ingresso, {104, 164, 604, 804, 1505})) {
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
    case 182:  // end of the loader update: no ECU reset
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
    case 622: {
        Servizio(s.SalvaCDX_BarraPercentuale, false);
        PagineModificate.fill(false);
        const QString diagnosi = CartellaApplicazione + QStringLiteral("/CDXDIAGNOSI.TMP");
        if (VerificoEsistenzaFile(diagnosi)) QFile::remove(diagnosi);
        Servizio(s.SalvaCDX_Segnalazione1, Testo("SEGNALAZIONI", "SEGNALAZIONE_76"));
        CodiceAtteso = 625;
        Invio(reset());
        break;
    }
    case 822:
    case 852:
        Servizio(s.InizioTunnel_Segnalazione, Testo("InizioTunnel", "SEGNALAZIONE.14"));
        Servizio(s.InizioTunnel_Segnalazione1, QString());
        Servizio(s.InizioTunnel_NascondoBarraLettura);
        CodiceAtteso = 825;
        Invio(reset());
        break;
    default:  // 122, 152
        Servizio(s.TaraturaA_BarraPercentuale, false);
        Abilito("TaraturaA", false);
        PagineModificate.fill(false);
        Servizio(s.TaraturaA_Segnalazione1, Testo("SEGNALAZIONI", "SEGNALAZIONE_76"));
        CodiceAtteso = 125;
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
    if (*routine == 0x01 && Tra(ingresso, {122, 152, 182, 622, 822, 852})) {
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
    if (Tra(ingresso, {105, 165, 605, 805})) {
        Fermo();
        Pausa();
        Principale().TimeOutReq.SetInterval(5000);
        const QByteArray s = QByteArray(1, '\x34') + Numero(IndirizzoInizioProgrammazione, 3, true) +
                             char(ingresso == 165 ? 0x05 : 0x00) + Numero(IndirizzoFineProgrammazione, 3, true);
        CodiceAtteso = int16_t(ingresso + 5);
        Invio(s);
        return;
    }
    if (ingresso == 1506) {
        Fermo();
        Pausa();
        Principale().TimeOutReq.SetInterval(2000);
        Servizio(Servizi().CancECU_Segnalazione, Testo("SEGNALAZIONI", "SEGNALAZIONE_76"));
        CodiceAtteso = 1510;
        Invio(reset());
    }
}

}  // namespace cadrix
