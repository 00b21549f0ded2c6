// The program's own message box: captions from section TASTI of the
// language file, the edition's background colour, the program's logo.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"

#include <QString>
#include <cstdint>

namespace cadrix {

// A fixed frame: border style `bordo`, no control box, minimise or
// maximise buttons.
void CorniceFissa(forms::Form& finestra, int16_t bordo);
// A dialog's frame as the message box's: a fixed dialog border without
// control box, minimise or maximise buttons, out of the taskbar, in the
// middle of the screen.
void PreparoDialogo(forms::Form& dialogo);
// A message line as the message box's: centred, wrapped, on a clear background.
void PreparoSegnalazione(forms::Label& segnalazione);

class MsgBox1 : public forms::Form {
public:
    MsgBox1();

    forms::Label Segnalazione{*this};
    forms::CommandButton TastoOK{*this};
    forms::ControlArray<forms::CommandButton> TastoOKCancel{*this, 2};
    forms::ControlArray<forms::CommandButton> TastoAbortRetryIgnore{*this, 3};
    forms::ControlArray<forms::CommandButton> TastoSiNoAnnulla{*this, 3};
    forms::ControlArray<forms::CommandButton> TastoSiNo{*this, 2};
    forms::ControlArray<forms::CommandButton> TastoRiprovaAnnulla{*this, 2};
    // This box's answer: 99 until one of its buttons is pressed (a box shown
    // over it keeps its own).
    int16_t Risposta = 99;

private:
    void Premuto(int16_t codice);
};

// Shows the message modally with the buttons of set (stile & 0x0F): 0 OK,
// 1 OK/Annulla, 2 Interrompi/Riprova/Ignora, 3 Si/No/Annulla, 4 Si/No,
// 5 Riprova/Annulla; predefinito is the index of the button that takes the
// focus. Returns 1 OK, 2 cancel, 3 abort, 4 retry, 5 ignore, 6 yes, 7 no, or
// 99 when the window was closed without a button.
int16_t VisualizzoMessaggio(const QString& testo, uint8_t stile, const QString& titolo, int16_t predefinito);

}  // namespace cadrix
