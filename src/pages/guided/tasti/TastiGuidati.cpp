/*
 * Runs the exit buttons shared by the set-up pages and the entry of a page into the guided
 * protocol. A page calls Entro, which sets the caption and notes the page's place in the step
 * list, then Disponi, which shows the buttons for the mode. Clicks and keys end in the same three
 * actions: Avanti sets the next step and runs the page's own exit, while Indietro and Lascio close
 * the page by its window name. They share ModoGuidato, PassoGuidato and DirezioneGuidata with the
 * pages, so these must be set before an exit or a close runs.
 */
#include "pages/guided/tasti/TastiGuidati.h"

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "link/Servizi.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/Control.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "platform/forms/Form.h"
#include "platform/forms/MDIForm.h"

namespace cadrix {

void EntroPaginaGuidata(forms::Form& pagina, IdPagina id, const QString& sezione, bool unica) {
    PaginaAttiva = id;
    Servizio(Servizi().PosizionoPagina, pagina, int32_t(0));
    // Its buttons at its foot stay in view when the status bar grows.
    pagina.SetFollowsArea(true);
    // A page with `unica` set takes the step text even when the guided mode is off.
    const bool passo = unica || ModoGuidato;
    const QString chiave = unica ? QStringLiteral("CAPTION") : passo ? QStringLiteral("CAPTION.1") : QStringLiteral("CAPTION.0");
    const QString testo = LeggoTestoLingua(sezione, chiave);
    Principale().Finestra.SetCaption(passo ? RisultatoServizio(Servizi().SostituiscoSegnapostiPasso, testo, testo)
                                           : testo);
}

// The page's settings are lost: asked first, No by default.
bool ConfermoUscitaSessione() {
    const QString s = QLatin1String(kSezioneSegnalazioni);
    return VisualizzoMessaggio(LeggoTestoLingua(s, QStringLiteral("SEGNALAZIONE_54")), 36,
                               LeggoTestoLingua(s, QStringLiteral("TITOLO_1")), 1) == forms::vbYes;
}

// The captions given here last until Carico reads those of the chosen language. The three guided
// buttons start hidden and off, and MostroPerModo decides later.
TastiGuidati::TastiGuidati(forms::Container& pagina, QString finestra)
    : Esci(pagina), IndietroTar(pagina), EsciTar(pagina), AvantiTar(pagina), finestra_(std::move(finestra)) {
    Esci.SetCaption(QStringLiteral("&ESCI"));
    EsciTar.SetCaption(QStringLiteral("&ESCI"));
    IndietroTar.SetCaption(QStringLiteral("&INDIETRO"));
    AvantiTar.SetCaption(QStringLiteral("&AVANTI"));
    // EsciPagina is looked up at the click, so the page may set it after this object is built;
    // until then the button does nothing.
    Esci.Click = [this] {
        if (EsciPagina) EsciPagina();
    };
    AvantiTar.Click = [this] { Avanti(); };
    IndietroTar.Click = [this] { Indietro(); };
    EsciTar.Click = [this] { Lascio(); };
    for (forms::CommandButton* b : {&IndietroTar, &EsciTar, &AvantiTar}) {
        b->SetVisible(false);
        b->SetEnabled(false);
    }
}

void TastiGuidati::Carico() {
    const QString tasti = QLatin1String(kSezioneTasti);
    AvantiTar.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("AVANTI")));
    IndietroTar.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("INDIETRO")));
    Esci.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("ESCI")));
    EsciTar.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("ESCI")));
    AvantiTar.SetToolTipText(QStringLiteral("PgUp"));
    IndietroTar.SetToolTipText(QStringLiteral("PgDn"));
    EsciTar.SetToolTipText(QStringLiteral("ESC"));
    Esci.SetToolTipText(QStringLiteral("ESC"));
    // Avanti and Indietro count from this copy, not from PassoGuidato, which they overwrite.
    PosizionePasso = PassoGuidato;
}

void TastiGuidati::Entro(forms::Form& pagina, IdPagina id, const QString& sezione) {
    EntroPaginaGuidata(pagina, id, sezione);
    Carico();
}

// On a page 12000 wide with buttons of 1500, the middle one starts at 5250 and the others 1800 to
// each side, at 3450 and 7050. Esci and EsciTar share the middle place because the mode shows one
// of them.
void TastiGuidati::Disponi(int32_t larghezzaPagina, int32_t alto, int32_t larghezza, int32_t altezza) {
    const int32_t sinistra = larghezzaPagina / 2 - larghezza / 2;
    const int32_t passo = static_cast<int32_t>(1.2 * larghezza);
    Esci.Move(sinistra, alto, larghezza, altezza);
    EsciTar.Move(sinistra, alto, larghezza, altezza);
    IndietroTar.Move(sinistra - passo, alto, larghezza, altezza);
    AvantiTar.Move(sinistra + passo, alto, larghezza, altezza);
    MostroPerModo();
}

void TastiGuidati::MostroPerModo() {
    MostroAttivo(Esci, !ModoGuidato);
    for (forms::CommandButton* b : {&IndietroTar, &EsciTar, &AvantiTar}) {
        b->SetVisible(ModoGuidato);
        b->SetEnabled(ModoGuidato);
    }
}

// Changes only what can be pressed; which buttons are seen stays as MostroPerModo left it.
void TastiGuidati::Abilito(bool stato) {
    Esci.SetEnabled(stato && !ModoGuidato);
    for (forms::CommandButton* b : {&IndietroTar, &EsciTar, &AvantiTar}) b->SetEnabled(stato && ModoGuidato);
}

// The tests run in order and stop at the first that uses the key. PgUp goes forward and PgDn back,
// as the tool tips say.
bool TastiGuidati::Tasto(int16_t& codice, int16_t maiuscole) {
    return PremoEsci(codice, maiuscole, Esci, [this] { Esci.Click(); }) ||
           PremoEsci(codice, maiuscole, EsciTar, [this] { Lascio(); }) ||
           (maiuscole == 0 && ModoGuidato &&
            (PremoTasto(codice, forms::vbKeyPageUp, AvantiTar, [this] { Avanti(); }) ||
             PremoTasto(codice, forms::vbKeyPageDown, IndietroTar, [this] { Indietro(); })));
}

void TastiGuidati::Avanti() {
    if (PrimaAvanti && !PrimaAvanti()) return;
    // The page is released later, never inside its own handler: it is still here after the exit.
    const int16_t posizione = PosizionePasso;
    // Direction and step are set before the exit runs, because the page may refuse by putting
    // PassoGuidato back.
    DirezioneGuidata = true;
    PassoGuidato = static_cast<int16_t>(posizione + 1);
    if (EsciPagina) EsciPagina();
    // From position 3 the step becomes 4; finding 3 again means the page stayed, so the forward
    // direction is withdrawn.
    if (ModoGuidato && PassoGuidato == posizione) DirezioneGuidata = false;
}

// Going back does not run EsciPagina: the page is closed directly, with the step already lowered.
void TastiGuidati::Indietro() {
    if (PrimaIndietro && !PrimaIndietro()) return;
    DirezioneGuidata = false;
    PassoGuidato = static_cast<int16_t>(PosizionePasso - 1);
    Servizio(Servizi().ChiudoPaginaDi, finestra_, ModoGuidato);
}

// The mode is cleared before SessioneLasciata and the close, so both see the session as ended. An
// answer other than Yes changes nothing.
void TastiGuidati::Lascio() {
    if (!ConfermoUscitaSessione()) return;
    ModoGuidato = false;
    DirezioneGuidata = false;
    if (SessioneLasciata) SessioneLasciata();
    Servizio(Servizi().ChiudoPaginaDi, finestra_, ModoGuidato);
}

}  // namespace cadrix
