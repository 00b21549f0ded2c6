// The main menu: a child of the main window that fills its client area, with
// four function keys, the option keys of the current function, the exit key,
// the logo with the version under it and the service panel's frame. Keys are
// pictures with a caption on top; their looks come from the hidden templates.
#pragma once
#include "link/Stato.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/MenuKeyLabel.h"
#include "platform/forms/Timer.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace cadrix {

// The option keys on screen: one for each option entry of a function in the
// menu table.
inline constexpr int16_t kTastiOpzione = 14;
static_assert(kTastiOpzione == kOpzioniMenu);

class PannelloServizio;

class SeqFasato : public forms::Form {
public:
    SeqFasato();
    ~SeqFasato() override;

    // Created first so that it lies behind everything else.
    forms::Image SfondoFinestre{*this};

    forms::ControlArray<forms::Image> Funzione{*this, kFunzioniMenu};
    forms::ControlArray<forms::Image> Opzioni{*this, kTastiOpzione};
    forms::ControlArray<forms::Image> Spunto{*this, kTastiOpzione};
    forms::Image Uscita{*this};
    forms::Image Logo{*this};

    forms::ControlArray<forms::MenuKeyLabel> LabFunzione{*this, kFunzioniMenu};
    forms::ControlArray<forms::MenuKeyLabel> LabOpzioni{*this, kTastiOpzione};
    forms::MenuKeyLabel LabUscita{*this};
    forms::Label Versione{*this};

    // The service panel; its controls are the panel's own, built into
    // fraZLT when the menu loads (CaricoPannelloServizio) and kept here so
    // that they go with this menu, before the frame.
    forms::Frame fraZLT{*this};
    std::unique_ptr<PannelloServizio> Pannello;

    // Templates of the four looks: function and exit keys, option keys.
    forms::Image TastoMain{*this};
    forms::Image TastoMainDown{*this};
    forms::Image TastoMainDisable{*this};
    forms::Image TastoMainSel{*this};
    forms::Image TastoSecondario{*this};
    forms::Image TastoSecondarioDown{*this};
    forms::Image TastoSecondarioDisable{*this};
    forms::Image TastoSecondarioSel{*this};

    // One-shot trigger of the layout after a resize.
    forms::Timer Ridimensiono{*this, 10, false};

private:
    void Form_Load();
    void Form_Resize();
    void Logo_Click();
    void NessunTastoEvidenziato();

    bool ridimensionoAttivo_ = false;
};

// The loaded main menu, or nullptr.
SeqFasato* MenuPrincipale();
// Loads (a fresh instance when none is loaded) and shows the main menu.
void CaricoMenuPrincipale();
// Unloads the main menu and releases its instance; nothing when not loaded.
void ScaricoMenuPrincipale();
// Enables or disables the main menu when it is loaded.
void AbilitoMenuPrincipale(bool abilitato);

// Lays the menu out for the current size of the main window.
void RidisegnoMenu();

// The version text under the logo for the given numbers: "3.08.3 <description>".
QString TestoVersione(const QString& prefisso, int maggiore, int minore, int revisione,
                      const QString& descrizione);

}  // namespace cadrix
