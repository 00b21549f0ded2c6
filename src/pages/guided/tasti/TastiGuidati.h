// The exit row of a set-up page: Esci in menu mode; IndietroTar, EsciTar and
// AvantiTar in the guided session, with the keys Esc, PgDn and PgUp. The page
// gives its own exit (run by Esci and, after the step is set, by AvantiTar)
// and its window name for the closing.
#pragma once
#include "base/IdPagina.h"
#include "platform/forms/CommandButton.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace cadrix {

namespace forms {
class Container;
class Form;
}  // namespace forms

// Entering a page of the guided protocol: PaginaAttiva := id, the page
// placed, and the main window's caption from the page's language section:
// with `unica` key CAPTION through the step placeholders (the start and end
// pages), else CAPTION.1 through them in the guided session, CAPTION.0 from
// the menu.
void EntroPaginaGuidata(forms::Form& pagina, IdPagina id, const QString& sezione, bool unica = false);
// The leave-the-session question (SEGNALAZIONE_54, Yes/No, Yes first): true on Yes.
bool ConfermoUscitaSessione();

class TastiGuidati {
public:
    TastiGuidati(forms::Container& pagina, QString finestra);

    forms::CommandButton Esci;
    forms::CommandButton IndietroTar;
    forms::CommandButton EsciTar;
    forms::CommandButton AvantiTar;

    // The page's exit; in the guided session it runs after AvantiTar has set
    // DirezioneGuidata and PassoGuidato.
    std::function<void()> EsciPagina;
    // The page's index in the step list, copied from PassoGuidato at load.
    int16_t PosizionePasso = 0;

    // Captions from section TASTI and the key hints; PosizionePasso taken.
    void Carico();
    // EntroPaginaGuidata, then Carico.
    void Entro(forms::Form& pagina, IdPagina id, const QString& sezione);
    // Esci centred on the page width at `alto`, the guided three beside it,
    // all `larghezza` wide; shown and enabled by the mode.
    void Disponi(int32_t larghezzaPagina, int32_t alto, int32_t larghezza, int32_t altezza);
    // Shown and enabled by the mode (the layout's rule).
    void MostroPerModo();
    // With `stato` the buttons of the mode enabled, without it all four disabled.
    void Abilito(bool stato);
    // Esc, PgUp, PgDn without Shift, Ctrl or Alt; true (and the code cleared)
    // when the key was used.
    bool Tasto(int16_t& codice, int16_t maiuscole);

    // Forward: the step set and the page's exit run; a refused exit (the
    // page set PassoGuidato back to PosizionePasso) leaves DirezioneGuidata 0.
    void Avanti();
    void Indietro();
    void Lascio();

    // ---- The page's departures from the common commands ----
    // Run before forward / back: false when the page did something else
    // instead, with no step change.
    std::function<bool()> PrimaAvanti;
    std::function<bool()> PrimaIndietro;
    // Yes to the leave question, the session already left, before the page closes.
    std::function<void()> SessioneLasciata;

private:
    QString finestra_;
};

}  // namespace cadrix
