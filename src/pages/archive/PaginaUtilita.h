// What the offline utility pages share: an MDI child without border or
// title bar that previews the keys, takes the background colour and its
// caption, and closes through Esci (Esc, or the window's close while Esci
// is enabled), loading the main menu again.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"

#include <functional>

namespace cadrix {

class PaginaUtilita : public forms::Form {
public:
    explicit PaginaUtilita(const QString& nome);

    forms::Image SfondoFinestre{*this};
    forms::CommandButton Esci{*this};

    void Esci_Click();

protected:
    // Background colour, place (no height reduction) and the main window's caption.
    void Preparo(const QString& didascalia);
    // Background picture over the page; Esci centred at the bottom, shown and enabled.
    void DisponoBase();
    // After it: the page's own key right of Esci, shown and enabled as
    // `abilitato`; `riga` just above the keys, as wide as the page allows.
    void DisponoTasto(forms::CommandButton& tasto, bool abilitato, forms::Label& riga);
    // Esc without Shift, Ctrl or Alt while Esci is enabled: true when it closed the page.
    bool TastoEsci(int16_t& tasto, int16_t maiuscole);

private:
    void Form_QueryUnload(int16_t& annulla, int16_t modo);
    void Form_Unload(int16_t& annulla);
    bool chiuso_ = false;
};

// Enter on `controllo`: the key taken and `azione` run.
void SuInvio(forms::Control& controllo, std::function<void()> azione);

// The text of a key of section TASTI.
QString Tasto(const char* chiave);
// The title of the program's messages.
QString TitoloAvviso();
// Says that the destination did not keep the file time of the copies `nomi`.
QString TestoOraNonTenuta(const QStringList& nomi);

}  // namespace cadrix
