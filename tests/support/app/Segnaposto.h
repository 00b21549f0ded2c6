// The placeholder page, for tests: stands in for a window that has no entry
// in the window registry.
// Its caption is the window's name and a line says which window it stands for.
// It sets the window's page id when it loads, so the link treats it as that
// page, and it leaves as the window would:
// - a page closes through ChiudoPagina, back to the menu, or in the guided
//   session on to the next (Avanti) or previous (Indietro) step;
// - a window over the disabled menu enables the menu again when it unloads;
// - a dialog loads the menu again when it unloads.
#pragma once
#include "base/IdPagina.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"

#include <QString>
#include <cstdint>

namespace cadrix {

class Segnaposto : public forms::Form {
public:
    enum class Tipo { Pagina, Sopra, Dialogo };

    Segnaposto(const QString& finestra, Tipo tipo, IdPagina idPagina);

    Tipo TipoFinestra() const { return tipo_; }
    // Guided-step position captured at load; -1 outside the guided session.
    int16_t Passo() const { return passo_; }

    forms::Image SfondoFinestre{*this};
    forms::Label Titolo{*this};
    forms::Label Descrizione{*this};
    forms::Label Dettaglio{*this};
    // Hidden, as on the save page: the menu position to go on with.
    forms::Label LabMenu{*this};
    forms::Label OpzMenu{*this};
    forms::CommandButton Indietro{*this};
    forms::CommandButton Esci{*this};
    forms::CommandButton Avanti{*this};

private:
    void Form_Load();
    void Form_Resize();
    void Esci_Click();
    void Avanti_Click();
    void Indietro_Click();

    Tipo tipo_;
    IdPagina idPagina_;
    int16_t passo_ = -1;
};

// Opens the placeholder of a window (a fresh instance, kept by Finestre.h):
// loaded, and shown when `mostra` is true.
Segnaposto& AproSegnaposto(const QString& finestra, Segnaposto::Tipo tipo, IdPagina idPagina,
                           bool mostra = true);

namespace test {
// Gives every window of the menu and the navigation with no opener a
// placeholder opener (after AzzeroRegistroFinestre, for instance).
void RegistroSegnapostiPagine();
}  // namespace test

}  // namespace cadrix
