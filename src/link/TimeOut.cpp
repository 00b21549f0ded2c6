#include "link/TimeOut.h"

#include <limits>

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/OutAgganci.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "shell/Stato.h"

namespace cadrix {
namespace {

void timeOutPagina(int16_t pagina, ContestoTimeOut& c) {
    switch (pagina) {
    case 1: TimeOutVisualDati(c); break;
    case 2: TimeOutTranRil(c); break;
    case 3: TimeOutSerbatoio(c); break;
    case 4: TimeOutPagVSR(c); break;
    case 5: TimeOutDeformazione(c); break;
    case 6: TimeOutMemorf(c); break;
    case 7: TimeOutTestAttuatori(c); break;
    case 8: TimeOutCancECU(c); break;
    case 10: TimeOutT_Impianto(c); break;
    case 11: TimeOutT_MAP(c); break;
    case 13: TimeOutT_Giri(c); break;
    case 14: TimeOutT_Lambda(c); break;
    case 15: TimeOutT_TPS(c); break;
    case 16: TimeOutImpReg(c); break;
    case 17: TimeOutCommutazione(c); break;
    case 18: TimeOutT_ParOBD(c); break;
    case 19: TimeOutModiLight(c); break;
    case 20: TimeOutTaraturaA(c); break;
    case 21: TimeOutSalvaCDX(c); break;
    case 22: TimeOutVisInf(c); break;
    case 24: TimeOutInizioTunnel(c); break;
    case 25: TimeOutFineTunnel(c); break;
    case 30: TimeOutUpLoad(c); break;
    case 31: TimeOutDiagnostica(c); break;
    default: break;
    }
}

}  // namespace

double LimiteTentativiTimeOut() {
    const int16_t d = ParametriCollegamento.Distanza_TP;
    if (d <= 0) return std::numeric_limits<double>::infinity();
    return Arrotondo(15000.0 / d, 0);
}

void GestiscoTimeOut() {
    MDISeqF& m = Principale();
    m.TimeOutReq.SetEnabled(false);
    ImpostoPuntatore(forms::vbDefault);
    ContestoTimeOut c;
    c.Conteggio = true;
    c.Limite = LimiteTentativiTimeOut();
    const int16_t primaDelConteggio = TentativiFalliti;

    if (CodiceAtteso == 1 || CodiceAtteso == 2 || CodiceAtteso == -1) {
        AbilitoFinestraAttiva(true);
        DipingoSegnalazione(LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_7"), forms::vbRed);
    } else if (CodiceAtteso >= 240 && CodiceAtteso <= 249) {
        TimeOutLeggoCdx(c);
    }

    timeOutPagina(PaginaAttiva, c);

    if (c.Conteggio && CodiceAtteso == -1) {
        ++TentativiFalliti;
        // Once, when the count first reaches or passes the limit in this run.
        if (primaDelConteggio < c.Limite && TentativiFalliti >= c.Limite) {
            ChiudoFinestraPerNome(QStringLiteral("MSGBOX1"));
            MostroAvvisoAgganci();
        }
        VisualizzoTentativi(0);
    }

    if (!CodiceDiFlusso(CodiceAtteso)) CodiceAtteso = -1;
    CollegamentoAttivo = false;
    SequenzaLettura.Indice = SequenzaLettura.Codici[0] != -1 ? 0 : -1;
    PossoInviare = true;
    IdentificazioneInAttesa = false;
    CancelloIdentificazione();
    CentralinaRiconosciuta = true;
    m.InvioMessaggio.SetInterval(50);
    m.InvioMessaggio.SetEnabled(true);
    ErroriMemorizzati = -1;
    ErroriMemorizzatiPrecedenti = -1;
    IdentificazioneCompleta = true;
}

}  // namespace cadrix
