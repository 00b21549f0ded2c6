#include "pages/comune/Pagina.h"

#include "base/Colori.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Codici.h"
#include "link/Registro.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/forms/Chart.h"
#include "platform/forms/Grid.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MsgBox.h"
#include "replies/Passi.h"

namespace cadrix {

void MostroPagina(forms::Form& pagina, Apertura modo) {
    pagina.Show();
    if (modo == Apertura::Intera) pagina.SetWindowState(forms::vbMaximized);
    if (modo != Apertura::Mostrata) forms::TakeFormFocus(pagina);
}

forms::Form* AproPagina(const std::function<std::unique_ptr<forms::Form>()>& nuova, Apertura modo) {
    if (!Servizi().TengoNuovaIstanza) return nullptr;
    forms::Form& p = Servizi().TengoNuovaIstanza(nuova());
    MostroPagina(p, modo);
    return &p;
}

void PreparoPagina(forms::Form& pagina) {
    pagina.SetBorderStyle(forms::vbBSNone);
    pagina.SetControlBox(false);
    pagina.SetMoveable(false);
    pagina.SetKeyPreview(true);
}

void PreparoPaginaRiquadrata(forms::Form& pagina) {
    pagina.SetBorderStyle(forms::vbFixedSingle);
    pagina.SetControlBox(false);
    pagina.SetMinButton(false);
    pagina.SetMaxButton(false);
    pagina.SetMoveable(false);
    pagina.SetKeyPreview(true);
}

void StendoSfondo(forms::Form& pagina, forms::Image& sfondo) {
    Servizio(Servizi().ImpostoSfondo, sfondo);
    sfondo.Move(0, 0, pagina.ScaleWidth(), pagina.ScaleHeight());
}

void PreparoPagina(forms::Form& pagina, int32_t larghezza, int32_t altezza) {
    PreparoPagina(pagina);
    pagina.Move(0, 0, larghezza, altezza);
}

bool StendoSfondoSeAperta(forms::Form& pagina, forms::Image& sfondo) {
    if (pagina.ScaleWidth() <= 0 || pagina.ScaleHeight() <= 0) return false;
    StendoSfondo(pagina, sfondo);
    return true;
}

void MostroAttivo(forms::Control& c, bool acceso) {
    c.SetVisible(acceso);
    c.SetEnabled(acceso);
}

void StiloValoreVivo(forms::Label& valore, int32_t colore) {
    valore.SetBorderStyle(1);
    valore.SetAlignment(1);
    valore.SetBackColor(kNero);
    valore.SetForeColor(colore);
}

forms::ChartScale& ProfiloSuScala(forms::Chart& grafico, int p, double minimo, double massimo) {
    forms::ChartProfile& profilo = grafico.Profile(p);
    profilo.Scale = int16_t(p);
    profilo.Visible = profilo.Shown = true;
    forms::ChartScale& s = grafico.Scale(p);
    s.Visible = true;
    s.Mode = 1;
    s.Minimum = minimo;
    s.Maximum = massimo;
    return s;
}

void RimettoCursore(forms::Grid& griglia, int32_t riga, int32_t colonna, int32_t rigaSel, int32_t colonnaSel) {
    griglia.SetRow(riga);
    griglia.SetCol(colonna);
    if (rigaSel == -1 || colonnaSel == -1) return;
    griglia.SetRowSel(rigaSel);
    griglia.SetColSel(colonnaSel);
}

void FiltroTastoNumero(forms::TextBox& box, int16_t& tasto, bool segno, int decimale) {
    if (tasto == ' ') {
        box.SetText(QString());
        tasto = 0;
        return;
    }
    if (tasto == forms::vbKeyReturn) {
        tasto = 0;
        box.Parent().FocusNext();
        return;
    }
    if (tasto == forms::vbKeyBack || (tasto >= '0' && tasto <= '9')) return;
    // The text as the key leaves it: a selection is replaced by what is typed.
    const QString t = box.Text().remove(box.SelStart(), box.SelLength());
    if (segno && tasto == '-' && !t.contains(QLatin1Char('-'))) return;
    if (decimale == 1 && tasto == SeparatoreDecimale && !t.contains(QChar(SeparatoreDecimale))) return;
    if (decimale == 2 && tasto == '.') return;
    tasto = 0;
}

int16_t ChiedoUscita(const char* testo) {
    const QString sezione = QLatin1String(kSezioneSegnalazioni);
    return VisualizzoMessaggio(LeggoTestoLingua(sezione, QLatin1String(testo)), 35,
                               LeggoTestoLingua(sezione, QStringLiteral("TITOLO_2")), 0);
}

namespace {
void chiudoUscita(const UscitaPagina& u) {
    if (u.chiudo) u.chiudo();
    else Servizio(Servizi().ChiudoPagina, false);
}

// What ends the exit once its writes are out: kept in the session's exit state.
void avvioUscita(const UscitaPagina& u) {
    UscitaCorrente.Codici = u.codici;
    UscitaCorrente.Confermo = u.confermo;
    UscitaCorrente.Chiudo = [u] { chiudoUscita(u); };
}

// The link is up and the port open: frames go out.
bool possoScrivere() { return CollegamentoAttivo && PortaAperta(); }

// A request of the page queued or unanswered: an edit write not yet taken.
bool richiestaInSospeso() { return !RichiestaSingola.Messaggio.isEmpty() || CodiceAtteso != codice::Nessuno; }

// The Yes of an exit with the link up (a waiting exit's text stays until it ends).
void scrivoUscita(const UscitaPagina& u) {
    UscitaCorrente.AttendeScrittura = false;
    if (richiestaInSospeso()) {
        // What the ECU answers to it decides what the exit writes.
        UscitaCorrente.AttendeScrittura = true;
        UscitaInAttesa() = [u] { scrivoUscita(u); };
        SegnaloUscitaInAttesa();
        return;
    }
    avvioUscita(u);
    UscitaCorrente.Scrittura = [u] { scrivoUscita(u); };
    UscitaCorrente.InRipristino = false;
    UscitaInVolo = true;
    SpuntaInAttesa = u.opzione >= 0 && u.opzione < kPagineTaratura ? u.opzione : int16_t(-1);
    if (u.scrivo && u.scrivo()) return;
    // Nothing to write: what the page shows the ECU took already.
    CancelloUscitaInAttesa();
    if (!risposte::ConfermoUscita(u.confermo)) return;
    chiudoUscita(u);
}

// The No of an exit with the link up: the page written back as read.
void ripristinoUscita(const UscitaPagina& u) {
    UscitaCorrente.AttendeScrittura = false;
    avvioUscita(u);
    UscitaCorrente.RestaSuRipristino = u.ripristinoMancatoResta;
    UscitaCorrente.Scrittura = {};
    UscitaCorrente.InRipristino = true;
    u.ripristino();
}

// Waits for the link; `dopo` goes on once the ECU is linked and identified.
void attendoCollegamento(std::function<void()> dopo, bool ripristino) {
    // The ECU the link finds may have restarted: it may not hold what the
    // page wrote as it was edited either.
    ScritturaNonConfermata = true;
    UscitaCorrente.AttendeScrittura = false;
    UscitaInAttesa() = std::move(dopo);
    if (ripristino) SegnaloRipristinoInAttesa();
    else SegnaloUscitaInAttesa();
}
}  // namespace

void EscoDallaPagina(const UscitaPagina& u) {
    // The page's own word on its changes is its registry entry's.
    const bool cambiata = u.cambiata || PaginaApertaModificata();
    if (!cambiata && !UscitaMancata) {
        chiudoUscita(u);
        return;
    }
    const int16_t r = u.domanda ? u.domanda() : ChiedoUscita();
    if (r == forms::vbYes) {
        if (u.preparo && !u.preparo()) return;
        // A new answer stands for one still waiting.
        UscitaInAttesa() = {};
        if (possoScrivere()) return scrivoUscita(u);
        attendoCollegamento([u] { scrivoUscita(u); }, false);
    } else if (r == forms::vbNo) {
        UscitaInAttesa() = {};
        CancelloUscitaInAttesa();
        // Left without writing the page's values: no tick.
        const bool mancata = UscitaMancata;
        UscitaMancata = false;
        // The refused Yes given up: its warning's "Yes writes them again" no longer holds.
        if (mancata) CancelloUscitaNonScritta();
        if (u.ripristino && possoScrivere()) return ripristinoUscita(u);
        if (u.ripristino && u.ripristinoAttende) return attendoCollegamento([u] { ripristinoUscita(u); }, true);
        // A refused exit left as it is: the ECU may hold part of it.
        if (mancata) SegnaloUscitaLasciata();
        chiudoUscita(u);
    }
}

void ProseguoDallaPagina(UscitaPagina u, int16_t passo) {
    u.cambiata = true;
    u.domanda = [] { return int16_t(forms::vbYes); };
    // The page kept on its step: the step is put back.
    if (u.preparo) u.preparo = [preparo = u.preparo, passo] {
        if (preparo()) return true;
        PassoGuidato = passo;
        return false;
    };
    if (u.confermo) u.confermo = [confermo = u.confermo, passo] {
        if (confermo()) return true;
        PassoGuidato = passo;
        return false;
    };
    EscoDallaPagina(u);
}

void RipristinoDallaPagina(const UscitaPagina& u) {
    if (u.ripristino && possoScrivere()) return ripristinoUscita(u);
    if (u.ripristino && u.ripristinoAttende) return attendoCollegamento([u] { ripristinoUscita(u); }, true);
    chiudoUscita(u);
}

QByteArray RichiestaStatoCentralina() {
    const QString sw = IdentificazioneCentralina.CodiceCalibrazione.trimmed().toUpper();
    return sw.mid(1, 2) == QLatin1String("MY") ? QByteArray("\x21\xCE", 2) : QByteArray("\x21\xA7", 2);
}

void ImpostoInterrogazione(std::initializer_list<QByteArray> richieste, int32_t intervallo, int32_t timeOut) {
    auto& t = ListaCiclica.Trame;
    for (auto& x : t) x.clear();
    size_t i = 0;
    for (const QByteArray& r : richieste) t.at(i++) = CostruiscoTrama(r);
    ListaCiclica.Indice = 0;
    ListaCiclica.Intervallo = intervallo;
    ListaCiclica.TimeOut = timeOut;
}

void ImpostoInterrogazione(const QByteArray& richiesta, int32_t intervallo, int32_t timeOut) {
    ImpostoInterrogazione({richiesta}, intervallo, timeOut);
}

void ImpostoTesterPresent() { ImpostoTesterPresent(ParametriCollegamento.Distanza_TP, ParametriCollegamento.Tempo_TP); }

void ImpostoTesterPresent(int32_t intervallo, int32_t timeOut) {
    ImpostoInterrogazione(QByteArray(1, '\x3E'), intervallo, timeOut);
}

bool PremoTasto(int16_t& codice, int16_t tasto, const forms::Control& pulsante,
                const std::function<void()>& azione) {
    return pulsante.Enabled() && PremoTasto(codice, tasto, azione);
}

bool PremoEsci(int16_t& codice, int16_t maiuscole, const forms::Control& pulsante,
               const std::function<void()>& azione) {
    return maiuscole == 0 && PremoTasto(codice, forms::vbKeyEscape, pulsante, azione);
}

bool PremoTastoVisibile(int16_t& codice, int16_t tasto, const forms::Control& pulsante,
                        const std::function<void()>& azione) {
    return pulsante.Visible() && PremoTasto(codice, tasto, pulsante, azione);
}

bool PremoTasto(int16_t& codice, int16_t tasto, const std::function<void()>& azione) {
    if (codice != tasto) return false;
    codice = 0;
    if (azione) azione();
    return true;
}

bool PremoEsci(int16_t& codice, int16_t maiuscole, const std::function<void()>& azione) {
    return maiuscole == 0 && PremoTasto(codice, forms::vbKeyEscape, azione);
}

void SegnaloAvvisoScrittura(bool& avviso, const QString& testo) {
    avviso = true;
    // A refused exit's warning says this and what to do: it stands.
    if (UscitaNonScrittaInVista()) return;
    SegnaloAvvisoPagina(testo);
}

void CancelloAvvisoScrittura(bool& avviso, const QString& testo) {
    if (avviso && AvvisoPagina == testo) CancelloAvvisoPagina();
    avviso = false;
}

}  // namespace cadrix
