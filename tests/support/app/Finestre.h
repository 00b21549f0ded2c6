// Closes every window a menu test opened and drops the window seams.
#pragma once
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "shell/TastiMenu.h"

namespace cadrix::test {

inline void ChiudoFinestreMenu() {
    ScaricoMenuPrincipale();
    RilascioIstanze();
    forms::DoEvents();
    ReleaseMDISeqF();
    forms::DoEvents();
    forms::SetMsgBoxSeam(nullptr);
    TerminoProgramma = nullptr;
    MostroSeqFasato = nullptr;
}

}  // namespace cadrix::test
