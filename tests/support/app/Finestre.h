// Closes every window a menu test opened and drops the window seams.
#pragma once
#include "app/Registrazione.h"
#include "link/Servizi.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"

namespace cadrix::test {

inline void ChiudoFinestreMenu() {
    // A timer a test started must not fire into the next one.
    if (MDISeqF* m = FinestraMDISeqF) {
        m->InvioMessaggio.SetEnabled(false);
        m->TimeOutReq.SetEnabled(false);
        m->DurataNeg.SetEnabled(false);
    }
    ScaricoMenuPrincipale();
    RilascioIstanze();
    forms::DoEvents();
    ReleaseMDISeqF();
    forms::DoEvents();
    forms::SetMsgBoxSeam(nullptr);
    Servizi().TerminoProgramma = nullptr;
    RegistroModuli();
}

}  // namespace cadrix::test
