// The memory-read page LeggoCdx: a small page over the disabled main menu
// that fills its bar while the ECU's calibration memory is read into the
// working image. It has no buttons: the memory-read decoder closes it at the
// end of the read, the reply time-out or a refusal when the read fails.
#pragma once
#include "link/Gestori.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/ProgressBar.h"

namespace cadrix {

class LeggoCdx : public forms::Form {
public:
    LeggoCdx();

    forms::Label Segnalazione{*this};
    forms::ProgressBar BarraLettura{*this};

private:
    void Form_Load();
    void Form_Unload();
};

// A fresh page, loaded and shown (it starts the read when
// RichiestaLetturaImmagine is 1).
void AproLeggoCdx();
// The loaded page, or nullptr.
LeggoCdx* FinestraLeggoCdx();
// Unloads the page (its unload enables the menu) and drops its instance.
void ScaricoLeggoCdx();
// Row of the reply time-out for codes 240-249: the read is abandoned.
void TimeOutLeggoCdx(ContestoTimeOut& c);
// The page's entry: codes 240-249, the read's progress, end, time-out and refusal.
void RegistroLeggoCdx();

}  // namespace cadrix
