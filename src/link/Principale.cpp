#include "link/Principale.h"

#include "platform/forms/Form.h"

namespace cadrix {

MDISeqF& Principale() { return FormMDISeqF(); }

void AbilitoFinestraAttiva(bool abilitata) {
    if (forms::Form* f = Principale().ActiveForm()) f->SetEnabled(abilitata);
}

void DipingoSegnalazione(const QString& testo, int32_t colore) {
    forms::Label& l = Principale().Segnalazione;
    l.SetForeColor(colore);
    l.SetCaption(testo);
}

void ImpostoPuntatore(int16_t puntatore) { forms::SetScreenMousePointer(puntatore); }

}  // namespace cadrix
