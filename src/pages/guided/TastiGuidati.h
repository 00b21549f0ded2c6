// The exit row of a set-up page: Esci in menu mode; IndietroTar, EsciTar and
// AvantiTar in the guided session, with the keys Esc, PgDn and PgUp. The page
// gives its own exit (run by Esci and, after the step is set, by AvantiTar)
// and its window name for the closing.
#pragma once
#include "platform/forms/CommandButton.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace cadrix {

namespace forms {
class Container;
}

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

    void Avanti();
    void Indietro();
    void Lascio();

private:
    QString finestra_;
};

}  // namespace cadrix
