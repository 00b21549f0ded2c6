// What every page window shares: how it opens, how its constructor sets the
// frame up. The pages of every folder link this library.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "base/Lingua.h"
#include "link/Servizi.h"
#include "platform/forms/Control.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/TextBox.h"

namespace cadrix::forms {
class Chart;
class Grid;
class Image;
class Label;
struct ChartScale;
}

namespace cadrix {

// How a window is shown once the shell keeps it: as it is, with the keys
// (the key preview takes F1 .. F5 and Esc), or maximised with the keys.
enum class Apertura { Mostrata, ConTasti, Intera };

// The window shown as `modo` says.
void MostroPagina(forms::Form& pagina, Apertura modo);

// A fresh window kept by the shell (the last one dropped) and shown; nothing
// where the shell keeps no windows (the window is not even built).
forms::Form* AproPagina(const std::function<std::unique_ptr<forms::Form>()>& nuova, Apertura modo);

// A fresh window kept by the shell, not shown yet; nothing where the shell
// keeps no windows.
template <class P, class... A>
P* TengoPagina(A&&... argomenti) {
    if (!Servizi().TengoNuovaIstanza) return nullptr;
    return &static_cast<P&>(Servizi().TengoNuovaIstanza(std::make_unique<P>(std::forward<A>(argomenti)...)));
}

template <class P, class... A>
P* AproPagina(Apertura modo, A&&... argomenti) {
    P* p = TengoPagina<P>(std::forward<A>(argomenti)...);
    if (p) MostroPagina(*p, modo);
    return p;
}

// A page's frame: no border, no control box, not moveable, the keys seen by
// the window first.
void PreparoPagina(forms::Form& pagina);
// The same, the window placed at the top left with its size.
void PreparoPagina(forms::Form& pagina, int32_t larghezza, int32_t altezza);
// A page in a frame of its own: a fixed single border without control box,
// minimise or maximise buttons, not moveable, the keys seen by the window first.
void PreparoPaginaRiquadrata(forms::Form& pagina);
// The edition's background picture in `sfondo`, over the whole client area.
void StendoSfondo(forms::Form& pagina, forms::Image& sfondo);
// The same while the page has an inside to cover; false, nothing done, when
// it has none (a page laid out only then).
bool StendoSfondoSeAperta(forms::Form& pagina, forms::Image& sfondo);

// Shown and enabled together.
void MostroAttivo(forms::Control& c, bool acceso);

// A live value's box: framed, right-aligned, `colore` on black.
void StiloValoreVivo(forms::Label& valore, int32_t colore);

// Profile `p` of the chart shown on Y scale `p`, that scale shown and fixed
// from `minimo` to `massimo`: the scale, for the rest of its look.
forms::ChartScale& ProfiloSuScala(forms::Chart& grafico, int p, double minimo, double massimo);

// A grid's current cell put back at (`riga`, `colonna`) after cells were
// painted, and the user's selection to (`rigaSel`, `colonnaSel`) where there is one.
void RimettoCursore(forms::Grid& griglia, int32_t riga, int32_t colonna, int32_t rigaSel, int32_t colonnaSel);

// Each control of array `a` captioned with the text `prefisso` + its index.
template <class A>
void DidascalieSerie(A& a, const TestiSezione& testi, const QString& prefisso) {
    a.Each([&testi, &prefisso](auto& c, int16_t n) { c.SetCaption(testi(prefisso + QString::number(n))); });
}

// The keys of a number box: Space empties it, Enter moves on to the next
// control, digits and Backspace pass; with `segno` one '-', with `decimale`
// 1 one decimal separator of the locale, with 2 a '.'; every other key is dropped.
void FiltroTastoNumero(forms::TextBox& box, int16_t& tasto, bool segno = false, int decimale = 0);

// The question on leaving a page with unsaved changes (save them? yes, no,
// cancel), under the one title every page gives it (TITOLO_2 of
// SEGNALAZIONI): the answer. `testo` names the question's own text there
// where a page asks it in its words.
int16_t ChiedoUscita(const char* testo = "SEGNALAZIONE_55");
// What a page gives its exit: the rest (the question, the wait for the link
// and for a write of the page still out, the end on the last acknowledgement
// of the exit's writes: the values as read moved, the tick and the close; the
// page kept open with the warning when the ECU refused or lost a write of its
// Yes) is the exit's own.
struct UscitaPagina {
    // Changes not yet written or taken by the ECU.
    bool cambiata = false;
    // The question; empty, ChiedoUscita().
    std::function<int16_t()> domanda{};
    // At Yes, before anything is written: the page's checks; false, the page
    // stays as it is.
    std::function<bool()> preparo{};
    // The exit frames built from what the page shows, sent under `codici`:
    // true when some went out, false when none was needed (every write of the
    // page taken already: the exit ends at once).
    std::function<bool()> scrivo{};
    // The Yes taken (its last acknowledgement, or nothing to write): the
    // page's values as read move to what it shows, its image saved. False
    // when the image did not take the save: the exit is not taken (no tick,
    // the page open with its values, the warning said; Yes saves again).
    std::function<bool()> confermo{};
    // No with the link up: the revert frames (the values as read) sent under
    // `codici`; empty, the close.
    std::function<void()> ripristino{};
    // No with the link down waits for the link to write the revert (the
    // page wrote as it was edited: the ECU may hold what it shows).
    bool ripristinoAttende = false;
    // A revert refused or lost keeps the page open as it is (its changes
    // ask again at the next exit); else it closes with the warning.
    bool ripristinoMancatoResta = false;
    // The close; empty, ChiudoPagina as the menu.
    std::function<void()> chiudo{};
    // The request codes of the exit's writes, Yes and No.
    std::vector<int16_t> codici{};
    // The menu option ticked; -1 none.
    int16_t opzione = -1;
};
// The exit of a page that writes on exit or as it edits: unchanged (and its
// last exit taken) the page closes; else the question. Yes writes with the
// link up and nothing of the page's out; with the link down it waits for the
// ECU (the status line says so) and writes once the ECU is linked and
// identified, from what the page shows then. No reverts while the link is up
// (or waits for it, `ripristinoAttende`), else closes; Cancel stays, and an
// exit that waits keeps waiting.
void EscoDallaPagina(const UscitaPagina& uscita);
// The forward exit of a page in the guided session: no question, the rest as
// EscoDallaPagina (the writes wait for the link; the step goes on with their
// last acknowledgement; a refused or lost write keeps the page on its step
// with the warning, and the next forward writes again; the step put back
// when `preparo` or `confermo` keeps the page: PassoGuidato back to `passo`,
// the page's own).
void ProseguoDallaPagina(UscitaPagina uscita, int16_t passo);

// The revert of a page with no question (an unchanged page that writes back
// what it set, a guided leave): as the No of EscoDallaPagina; with the link
// down the page closes, or waits for the link (`ripristinoAttende`).
void RipristinoDallaPagina(const UscitaPagina& uscita);

// The ECU status record: 0x21 0xCE for an "MY" calibration code, else 0x21 0xA7.
QByteArray RichiestaStatoCentralina();
// The cyclic list afresh: `richieste` framed in its first slots, the others
// blank, from the first; every `intervallo` ms, a reply within `timeOut` ms.
void ImpostoInterrogazione(std::initializer_list<QByteArray> richieste, int32_t intervallo, int32_t timeOut);
void ImpostoInterrogazione(const QByteArray& richiesta, int32_t intervallo, int32_t timeOut);
// TesterPresent alone, at the link's timings or at the ones given.
void ImpostoTesterPresent();
void ImpostoTesterPresent(int32_t intervallo, int32_t timeOut);

// F5: the changeover switch of the pages that show it.
inline constexpr int16_t kTastoCommutatore = forms::vbKeyF1 + 4;

// `codice` is `tasto` and `pulsante` takes clicks: the key taken (`codice` 0)
// and `azione` run (where there is one).
bool PremoTasto(int16_t& codice, int16_t tasto, const forms::Control& pulsante,
                const std::function<void()>& azione = {});
// Esc with no shift key, `pulsante` taking clicks: the same.
bool PremoEsci(int16_t& codice, int16_t maiuscole, const forms::Control& pulsante,
               const std::function<void()>& azione = {});
// The same, `pulsante` shown as well as taking clicks.
bool PremoTastoVisibile(int16_t& codice, int16_t tasto, const forms::Control& pulsante,
                        const std::function<void()>& azione = {});
// A key that is the page's whatever its buttons: `codice` is `tasto`, the
// key taken and `azione` run (where there is one).
bool PremoTasto(int16_t& codice, int16_t tasto, const std::function<void()>& azione = {});
// Esc with no shift key, taken the same way.
bool PremoEsci(int16_t& codice, int16_t maiuscole, const std::function<void()>& azione);

// A write of the page the ECU may not hold: `testo` red on the status line
// until the page opens again or the warning is cleared, `avviso` set.
void SegnaloAvvisoScrittura(bool& avviso, const QString& testo);
// A later write acknowledged: the warning goes when it is still the one on
// the status line (another stays), `avviso` cleared.
void CancelloAvvisoScrittura(bool& avviso, const QString& testo);

}  // namespace cadrix
