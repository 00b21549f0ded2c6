#include "link/TimeOut.h"

#include "link/Codici.h"
#include <limits>

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "link/Coda.h"
#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "base/Stato.h"

namespace cadrix {

double LimiteTentativiTimeOut() {
    const int16_t d = ParametriCollegamento.Distanza_TP;
    if (d <= 0) return std::numeric_limits<double>::infinity();
    return Arrotondo(15000.0 / d, 0);
}

void GestiscoTimeOut() {
    ControlliPrincipale& m = Principale();
    // After a pause of the program the timer can come out of the event loop
    // before the port's read: a reply already on the port is taken first, and
    // only a request it leaves unanswered has timed out.
    const int64_t risposte = RisposteRicevute;
    m.Comunic.ReceiveUnread();
    if (RisposteRicevute != risposte) return;
    m.TimeOutReq.SetEnabled(false);
    ImpostoPuntatore(forms::vbDefault);
    ContestoTimeOut c;
    c.Conteggio = true;
    c.Limite = LimiteTentativiTimeOut();
    // A write of the page lost; an exit's write lost: its tick never comes
    // (before the page's row, whose own warning stands).
    if (SequenzaScrittura.Indice >= 0 && SequenzaScrittura.Indice < kVociSequenza &&
        CodiceAtteso != codice::Nessuno && CodiceAtteso == SequenzaScrittura.Codici[SequenzaScrittura.Indice])
        ScritturaNonConfermata = true;
    // An exit's Yes none of whose writes went out (another request lost, the
    // port gone) waits for the link again; one of its writes lost ends it.
    const bool uscita = CodiceDiUscita(CodiceAtteso);
    const bool ripristinoUscita = uscita && UscitaCorrente.InRipristino;
    if (UscitaInVolo && (!uscita || !m.Comunic.PortOpen())) UscitaDiNuovoInAttesa();
    else if (SpuntaInAttesa >= 0 || UscitaInVolo) UscitaNonScritta();
    // An exit that waited for a write of the page now waits for the link.
    UscitaCorrente.AttendeScrittura = false;
    // Changes already written as they were made: after a new link the ECU may
    // no longer hold them.
    const bool modificata = PaginaApertaModificata();
    if (modificata) ScritturaNonConfermata = true;

    if (CodiceAtteso == codice::Identificazione || CodiceAtteso == codice::Collegamento ||
        CodiceAtteso == codice::Nessuno) {
        AbilitoFinestraAttiva(true);
        DipingoSegnalazione(LeggoTestoLingua(kSezioneSegnalazioni, "SEGNALAZIONE_7"), forms::vbRed);
    } else if (const VoceFinestra* v = PaginaDelCodice(CodiceAtteso); v && v->TimeOutCodici) {
        // The row of the page that owns the code, whatever page is open.
        v->TimeOutCodici(c);
    }

    if (const RigaTimeOut riga = RigaTimeOutPagina(PaginaAttiva)) riga(c);
    if (uscita && (UscitaMancata || ripristinoUscita)) UscitaFallita(ripristinoUscita);

    if (c.Conteggio && CodiceAtteso == codice::Nessuno) {
        // Once, when this count reaches the limit: a count that a page's row
        // already took to the limit (the wait for the restarting ECU) only
        // passes it here, with no advice.
        const int16_t primaDelConteggio = TentativiFalliti;
        ++TentativiFalliti;
        if (primaDelConteggio < c.Limite && TentativiFalliti >= c.Limite) {
            ChiudoFinestraPerNome(QStringLiteral("MSGBOX1"));
            Servizio(Servizi().MostroAvvisoAgganci);
        }
        VisualizzoTentativi(0);
    }

    if (!CodiceDiFlusso(CodiceAtteso)) CodiceAtteso = codice::Nessuno;
    CollegamentoAttivo = false;
    // The page's reads start over on the new link, unless they would overwrite
    // changes the page holds for its exit.
    if (!modificata) SequenzaLettura.Indice = SequenzaLettura.Codici[0] != -1 ? 0 : -1;
    RiletturaDaCapo = SequenzaLettura.Indice == 0;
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
