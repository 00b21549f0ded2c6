/*
 * Decides on each timer tick what goes to the ECU, and keeps the status line in step with the link
 * and with the page's warnings. While PossoInviare is false a tick does nothing; otherwise it
 * makes one link attempt or sends one request, which lowers the flag again until the exchange is
 * over. The second half handles the writes made on leaving a page: they can wait for the link,
 * fail, or be queued again, with their state in UscitaCorrente. AvvisoPagina holds the warning on
 * show, and its text also tells which warning it is.
 */
#include "link/Scheduler.h"

#include "base/Avvisi.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Identificazione.h"
#include "link/Inizializzazione.h"
#include "link/Servizi.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/basic/Basic.h"

#include <algorithm>
#include <utility>

namespace cadrix {
namespace {

// Frames, traces and sends a request of the single request or the read sequence.
void invioRichiesta(const QByteArray& servizio, int16_t codice, int32_t timeOut) {
    // The page is disabled and the pointer changed before sending, unlike the cyclic polls, which
    // leave the page usable. The caller starts the time-out afterwards.
    ControlliPrincipale& m = Principale();
    ImpostoPuntatore(forms::vbHourglass);
    AbilitoFinestraAttiva(false);
    const QByteArray trama = CostruiscoTrama(servizio);
    m.TimeOutReq.SetInterval(timeOut);
    ScrivoTracciaTrama(trama);
    InvioTrama(trama);
    CodiceAtteso = codice;
}

void invioCiclico() {
    ControlliPrincipale& m = Principale();
    m.InvioMessaggio.SetInterval(ListaCiclica.Intervallo);
    // The position may be outside the list after changes made elsewhere; it is brought back to the
    // first slot before it is used as an index.
    if (ListaCiclica.Indice < 0 || ListaCiclica.Indice >= kSlotCiclici) ListaCiclica.Indice = 0;
    const QByteArray& trama = ListaCiclica.Trame[ListaCiclica.Indice];
    ScrivoTracciaTrama(trama);
    InvioTrama(trama);
    m.TimeOutReq.SetInterval(ListaCiclica.TimeOut);
    AvanzoIndiceCiclico();
    // An index with no valid entry behind it becomes -1, the value that stands for no reads
    // pending.
    if (SequenzaLettura.Indice != -1 && !VoceValida(SequenzaLettura, SequenzaLettura.Indice))
        SequenzaLettura.Indice = -1;
}

// The reads started over by a time-out, about to go out while the page now
// holds changes made since (the link down): they are not read again.
bool riletturaSuModifiche() {
    if (!RiletturaDaCapo) return false;
    // Used up by the first check, so that later reads of the page are not held back by an old
    // restart.
    RiletturaDaCapo = false;
    if (!PaginaApertaModificata()) return false;
    SequenzaLettura.Indice = -1;
    return true;
}

void invioUnaRichiesta() {
    // What is owed to the ECU goes before the open page's requests.
    RecordRichiestaSingola& singola = RichiestaDovuta.Messaggio.isEmpty() ? RichiestaSingola : RichiestaDovuta;
    if (!singola.Messaggio.isEmpty()) {
        singola.Messaggio = CostruiscoTrama(singola.Messaggio);
        // The record now holds the frame; send it as it stands.
        ControlliPrincipale& m = Principale();
        ImpostoPuntatore(forms::vbHourglass);
        AbilitoFinestraAttiva(false);
        m.TimeOutReq.SetInterval(singola.TimeOut);
        ScrivoTracciaTrama(singola.Messaggio);
        InvioTrama(singola.Messaggio);
        // The code is copied out before the record is emptied. Emptying it makes the request go
        // out once; otherwise the next tick would frame and send it again.
        CodiceAtteso = singola.Codice;
        singola.Messaggio.clear();
        singola.Codice = codice::Nessuno;
        singola.Ripetizione = false;
    } else if (VoceValida(SequenzaLettura, SequenzaLettura.Indice) && !riletturaSuModifiche()) {
        const int i = SequenzaLettura.Indice;
        invioRichiesta(SequenzaLettura.Messaggi[i], SequenzaLettura.Codici[i], SequenzaLettura.TimeOut[i]);
    } else {
        invioCiclico();
    }
    // Closes the gate until the reply or the time-out is dealt with. The time-out starts here for
    // all the branches, each of which has set its interval.
    PossoInviare = false;
    Principale().TimeOutReq.SetEnabled(true);
}

// One attempt at setting the link up.
void impostoCollegamento() {
    ControlliPrincipale& m = Principale();
    TolgoRipetizioneSessione();
    FaseCollegamento = -1;
    // Ticks and the main window are held off for the whole attempt, so that no second attempt or
    // user action can start in the middle of it.
    PossoInviare = false;
    m.InvioMessaggio.SetEnabled(false);
    m.Finestra.SetEnabled(false);

    bool riuscito = false;
    if (ParametriCollegamento.Tipo_Agg != 0) {
        // A fast attempt that succeeds is only half of the set-up: PossoInviare stays false, and
        // the replies lead on to the identification through IdentificazioneInAttesa.
        riuscito = AggancioVeloce();
        if (riuscito) {
            IdentificazioneInAttesa = true;
            FaseCollegamento = 1;
        }
    } else {
        // A five-baud attempt makes the link active at once. The previous identification is
        // cleared here and a session request of three bytes is sent, 0x10, the edition's session
        // byte and 0x02.
        CollegamentoAttivo = AggancioCinqueBaud();
        riuscito = CollegamentoAttivo;
        if (riuscito) {
            DipingoSegnalazione(LeggoTestoLingua(kSezioneSegnalazioni, "SEGNALAZIONE_2"), forms::vbBlue);
            // Tested before the count goes back to zero, since only earlier failures can have put
            // the advice on show.
            if (TentativiFalliti > 0) Servizio(Servizi().ChiudoAvvisoAgganci);
            TentativiFalliti = 0;
            CancelloIdentificazione();
            CodiceAtteso = codice::Nessuno;
            FaseCollegamento = 0;
            AbilitoFinestraAttiva(false);
            const char sessione = FlagEdizione.Edizione10400 ? char(0x81) : char(0x86);
            InvioDiretto(QByteArray("\x10", 1) + sessione + '\x02', 2000);
        }
    }

    if (!riuscito) {
        // Opens the gate again, so that the next tick makes another attempt.
        PossoInviare = true;
        const int16_t prima = TentativiFalliti;
        ++TentativiFalliti;
        // Fires only when the count crosses the limit. If the limit were 3, going from 2 to 3
        // would show the advice, and going from 3 to 4 would not show it again.
        if (prima < kTentativiAvviso && TentativiFalliti >= kTentativiAvviso) Servizio(Servizi().MostroAvvisoAgganci);
        VisualizzoTentativi(0);
    }

    m.InvioMessaggio.SetInterval(ParametriCollegamento.Distanza_TP);
    m.InvioMessaggio.SetEnabled(true);
    // The advice keeps the main window disabled until it closes.
    if (!RisultatoServizio(Servizi().AvvisoAgganciAperto, false)) m.Finestra.SetEnabled(true);
}

}  // namespace

void InvioMessaggio_Timer() {
    if (!PossoInviare) return;
    // An exit that waited for a write of the page goes on before the polling.
    ProseguoUscitaInAttesa();
    // Tested a second time because the resumed exit may have sent something itself; a request sent
    // on top of it would disturb that exchange.
    if (!PossoInviare) return;
    if (CollegamentoAttivo)
        invioUnaRichiesta();
    else
        impostoCollegamento();
}

// Leaves the timer stopped and the gate closed, so nothing is sent until both are set again
// elsewhere. CancelloAvvisoPagina repaints the status line, and does so after the identification
// flags are lowered.
void AzzeroCollegamento() {
    ControlliPrincipale& m = Principale();
    m.InvioMessaggio.SetEnabled(false);
    PossoInviare = false;
    m.Segnalazione.SetCaption(QString());
    m.Segnalazione1.SetCaption(QString());
    m.SegnalazioneDiagnosi.SetCaption(QString());
    m.SegnalazioneDiagnosi.SetBackColor(forms::vbWhite);
    IdentificazioneRicevuta = false;
    CollegamentoAttivo = false;
    BufferRicezione.clear();
    CancelloAvvisoPagina();
    TentativiFalliti = 0;
    SequenzaScrittura.Indice = -1;
    SequenzaLettura.Indice = -1;
    m.TimeOutReq.SetEnabled(false);
}

// The record is emptied before the labels and the family values, so nothing of the previous ECU
// remains when a new identification is requested.
void CancelloIdentificazione() {
    IdentificazioneCentralina = RecordIdentificazione{};
    SvuotoSegnalazione1();
    AzzeroFamigliaCentralina();
}

QString CostruiscoTestoStato() {
    // The pause is kept in seconds and shown in milliseconds: 0.055 becomes about 55.
    const float pausa = ParametriCollegamento.MsgSuccessivi * 1000.0f;
    return LeggoTestoLingua(kSezioneSegnalazioni, "SEGNALAZIONE_6") + QStringLiteral(" (") +
           basic::Str(VelocitaSeriale) + QStringLiteral(", ") + basic::Str(double(pausa)) +
           QStringLiteral(" )");
}

void SegnaloAvvisoPagina(const QString& testo) {
    AvvisoPagina = testo;
    // A refusal's reason being shown stays its while; the warning follows it.
    if (!Principale().DurataNeg.Enabled()) RipristinoSegnalazione();
}

// Empties the identification but not the warning, which is painted again in red if there is one.
void SvuotoSegnalazione1() {
    forms::Label& s1 = Principale().Segnalazione1;
    Principale().SegnalazioneCentralina.SetCaption(QString());
    s1.SetCaption(QString());
    s1.SetToolTipText(AvvisoPagina);
    if (!AvvisoPagina.isEmpty()) {
        s1.SetForeColor(forms::vbRed);
        s1.SetCaption(AvvisoPagina);
    }
    DisponoSegnalazione1();
}

void DisponoSegnalazione1() {
    // The status bar's design height and its panes' (the main window's).
    constexpr int32_t kAltezzaBarra = 495, kAltezzaRiquadro = 375;
    ControlliPrincipale& m = Principale();
    const forms::Label& s0 = m.Segnalazione;
    const forms::Label& s2 = m.SegnalazioneDiagnosi;
    forms::Label& s1 = m.Segnalazione1;
    forms::Label& centralina = m.SegnalazioneCentralina;
    // Null when the label lies in another kind of container; the bar's height is then left alone
    // and only the labels move.
    auto* barra = dynamic_cast<forms::PictureBox*>(&s1.ParentContainer());
    // A new height of the bar docked at the foot: the window lays it out again.
    auto altezzaBarra = [barra](int32_t h) {
        if (!barra || barra->Height() == h) return;
        barra->SetHeight(h);
        barra->SetAlign(barra->Align());
    };
    // Any text but the identification (a page's warning, a refusal's reason)
    // goes to the row under the three panes; the identification stays.
    const bool sotto = !s1.Caption().isEmpty() && s1.Caption() != centralina.Caption();
    // Set before HeightForWidth is asked, since the height needed depends on wrapping.
    s1.SetWordWrap(sotto);
    centralina.Move(s0.Left() + s0.Width() + 15, s0.Top(), s0.Width(), kAltezzaRiquadro);
    centralina.SetVisible(sotto && !centralina.Caption().isEmpty());
    if (!sotto) {
        altezzaBarra(kAltezzaBarra);
        s1.Move(s0.Left() + s0.Width() + 15, s0.Top(), s0.Width(), kAltezzaRiquadro);
        return;
    }
    // Under the link state, the identification and the stored-error count,
    // which stay in their places: across the whole bar, as high as the wrapped
    // text needs; the bar grows with it.
    const int32_t larghezza = s2.Left() + s2.Width() - s0.Left();
    const int32_t alto = std::max(kAltezzaRiquadro, s1.HeightForWidth(larghezza));
    const int32_t riga = s0.Top() + std::max(s0.Height(), s2.Height());
    // With a top of 60, panes 375 high and a text of one row, the row starts at 435 and the bar
    // becomes 435 + 375 + 60 + 60 = 930. The design height is the lower limit.
    altezzaBarra(std::max(kAltezzaBarra, riga + alto + s0.Top() + 60));
    s1.Move(s0.Left(), riga, larghezza, alto);
}

namespace {
QString testoUscitaNonScritta() {
    return TestoAvvisi("USCITA_NON_SCRITTA",
                       "The ECU did not take the values written on leaving the page: it may not hold what the page "
                       "and the calibration image show. Leave the page again: Yes writes them again; No leaves the "
                       "page without writing them.");
}
QString testoUscitaInAttesa() {
    return TestoAvvisi("USCITA_IN_ATTESA",
                       "Waiting for the ECU: the values of the page are written as soon as the link is back.");
}
QString testoRipristinoInAttesa() {
    return TestoAvvisi("RIPRISTINO_IN_ATTESA",
                       "Waiting for the ECU: the values read on opening the page are written back as soon as the "
                       "link is back.");
}
QString testoUscitaImmagineNonSalvata() {
    return TestoAvvisi("USCITA_IMMAGINE_NON_SALVATA",
                       "The ECU took the page's values, but the working file could not be written: it does not "
                       "hold them. Leave the page again: Yes writes the working file again.");
}

QString testoUscitaLasciata() {
    return TestoAvvisi("USCITA_LASCIATA",
                       "The page was left without writing its values: the ECU may hold part of what the refused "
                       "exit wrote, and not what the calibration image shows.");
}
}  // namespace

void UscitaNonScritta() {
    // The page's modified mark is withdrawn because its values did not arrive. SpuntaTolta
    // remembers the page only if the mark was really set, and an index out of range is passed
    // over.
    if (SpuntaInAttesa >= 0 && SpuntaInAttesa < kPagineTaratura) {
        if (PagineModificate[size_t(SpuntaInAttesa)]) UscitaCorrente.SpuntaTolta = SpuntaInAttesa;
        PagineModificate[size_t(SpuntaInAttesa)] = false;
    }
    SpuntaInAttesa = -1;
    // The exit counts as missed only if its writes were under way, so this test must come before
    // the flag is lowered.
    if (UscitaInVolo) UscitaMancata = true;
    UscitaInVolo = false;
    UscitaCorrente.InRipristino = false;
    SegnaloAvvisoPagina(testoUscitaNonScritta());
}

std::function<void()>& UscitaInAttesa() { return UscitaCorrente.InAttesa; }

void CancelloUscitaInAttesa() {
    // The warning is recognised by its text, so another one on show is left standing.
    if (AvvisoPagina == testoUscitaInAttesa() || AvvisoPagina == testoRipristinoInAttesa()) CancelloAvvisoPagina();
}

void SegnaloUscitaInAttesa() { SegnaloAvvisoPagina(testoUscitaInAttesa()); }
void SegnaloRipristinoInAttesa() { SegnaloAvvisoPagina(testoRipristinoInAttesa()); }
void SegnaloUscitaLasciata() { SegnaloAvvisoPagina(testoUscitaLasciata()); }

void UscitaImmagineNonSalvata() { SegnaloAvvisoPagina(testoUscitaImmagineNonSalvata()); }

// True while an exit or a revert is running and the code is one of its own. Nessuno is excluded,
// so an idle link never counts as part of the exit. The parameter does not hide the namespace of
// the same name, because a name before :: is looked up among namespaces and types.
bool CodiceDiUscita(int16_t codice) {
    const StatoUscita& u = UscitaCorrente;
    return (u.InVolo || u.InRipristino) && codice != codice::Nessuno &&
           std::find(u.Codici.begin(), u.Codici.end(), codice) != u.Codici.end();
}

namespace {
// The exit's writes still queued dropped.
void tolgoScrittureUscita() {
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    const std::vector<int16_t>& c = UscitaCorrente.Codici;
    // The single request may belong to something else; it is dropped only when its code is one of
    // the exit's.
    if (std::find(c.begin(), c.end(), RichiestaSingola.Codice) != c.end()) {
        RichiestaSingola.Messaggio.clear();
        RichiestaSingola.Codice = codice::Nessuno;
    }
}
}  // namespace

void UscitaFallita(bool ripristino) {
    // Taken away first, so that the tests for an empty AvvisoPagina below see only a warning with
    // something else to say.
    CancelloUscitaInAttesa();
    // A revert's failure the page told in its own words: that warning stands.
    // One that closes the page says so without asking to leave it again.
    if (!ripristino) UscitaNonScritta();
    else if (AvvisoPagina.isEmpty() && UscitaCorrente.RestaSuRipristino) UscitaNonScritta();
    else if (AvvisoPagina.isEmpty()) SegnaloUscitaLasciata();
    UscitaCorrente.InRipristino = false;
    tolgoScrittureUscita();
    // A failed exit, or a revert set to stay, gives the page back to the user. Only the remaining
    // case goes on to close it.
    if (!ripristino || UscitaCorrente.RestaSuRipristino) {
        AbilitoFinestraAttiva(true);
        return;
    }
    // The page written back in part: it closes with the warning.
    const std::function<void()> chiudo = UscitaCorrente.Chiudo;
    ModoGuidato = false;
    if (chiudo) chiudo();
}

// Puts the write of an exit back in the waiting place so that it can run again from the start. The
// function is copied before Scrittura is emptied, and what was still queued is dropped, or the
// same values could be sent twice.
void UscitaDiNuovoInAttesa() {
    const std::function<void()> scrivo = UscitaCorrente.Scrittura;
    tolgoScrittureUscita();
    SpuntaInAttesa = -1;
    UscitaInVolo = false;
    UscitaCorrente.Scrittura = {};
    UscitaCorrente.InAttesa = scrivo;
    SegnaloUscitaInAttesa();
}

bool PortaAperta() { return Principale().Comunic.PortOpen(); }

void ProseguoUscitaInAttesa() {
    StatoUscita& u = UscitaCorrente;
    // Goes on only with an active link, an open gate, no single request queued and no reply
    // awaited. If one of these fails the exit stays as it is and a later tick tries again.
    if (!u.AttendeScrittura || !u.InAttesa || !CollegamentoAttivo || !PossoInviare) return;
    if (!RichiestaSingola.Messaggio.isEmpty() || CodiceAtteso != codice::Nessuno) return;
    u.AttendeScrittura = false;
    // The function is taken out before it runs, so it runs once and may itself store a new waiting
    // exit without having it wiped afterwards.
    std::exchange(u.InAttesa, {})();
}

bool UscitaNonScrittaInVista() { return !AvvisoPagina.isEmpty() && AvvisoPagina == testoUscitaNonScritta(); }

void CancelloUscitaNonScritta() {
    // The test for an empty warning keeps it from matching should the message text itself be
    // empty.
    if (UscitaNonScrittaInVista() || (!AvvisoPagina.isEmpty() && AvvisoPagina == testoUscitaImmagineNonSalvata()))
        CancelloAvvisoPagina();
}

void CancelloAvvisoPagina() {
    // With no warning there is nothing to restore, and a refusal's reason on show is not cut
    // short.
    if (AvvisoPagina.isEmpty()) return;
    AvvisoPagina.clear();
    RipristinoSegnalazione();
}

void RipristinoSegnalazione() {
    ControlliPrincipale& m = Principale();
    // Ends the time of a refusal's reason, as its text is about to be replaced.
    m.DurataNeg.SetEnabled(false);
    // The identification's own text, the edition's family prefix with it.
    const QString testo = TestoStatoCentralina();
    // Set before DisponoSegnalazione1 is called, which compares it with Segnalazione1. With a
    // warning they differ and the warning gets the lower row; without one both hold the same text
    // and the bar returns to its design height.
    m.SegnalazioneCentralina.SetCaption(testo);
    m.Segnalazione1.SetCaption(QString());
    m.Segnalazione1.SetToolTipText(AvvisoPagina);
    if (!AvvisoPagina.isEmpty()) {
        m.Segnalazione1.SetForeColor(forms::vbRed);
        m.Segnalazione1.SetCaption(AvvisoPagina);
        DisponoSegnalazione1();
        return;
    }
    m.Segnalazione1.SetForeColor(forms::vbBlack);
    m.Segnalazione1.SetCaption(testo);
    DisponoSegnalazione1();
}

}  // namespace cadrix
