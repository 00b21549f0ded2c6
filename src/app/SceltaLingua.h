// The language-choice dialog: a child of the main window listing the .LSR
// files of the program folder. Scegli makes the chosen file's language
// current, stores it as key Lingua of the settings file and rebuilds the
// live-data channel table; both ways out load the main menu again.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FileListBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"

namespace cadrix {

class SceltaLingua : public forms::Form {
public:
    SceltaLingua();

    forms::Image SfondoFinestre{*this};
    forms::ControlArray<forms::Label> LabLingua{*this, 1};
    forms::FileListBox ElencoLingue{*this};
    forms::CommandButton Esci{*this};
    forms::CommandButton Scegli{*this};

    void Scegli_Click();
    void Esci_Click();

private:
    void Form_Load();
    void Form_Resize();
};

// Opens the dialog (loaded and shown, kept until it closes).
void AproSceltaLingua();

}  // namespace cadrix
