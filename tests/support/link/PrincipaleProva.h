// A main window for the tests below the pages: the controls the link drives
// (the send, time-out and status timers, the port, the status labels), wired
// to the link as the program's main window wires its own. The registration of
// these tests (RegistroDiProva) has the link build one when it first asks for
// its main window, a fresh one for each program folder.
#pragma once
#include "link/Principale.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/serial/CommControl.h"

namespace cadrix::test {

class PrincipaleProva : public forms::MDIForm {
public:
    PrincipaleProva();
    ~PrincipaleProva() override;

    forms::PictureBox BoxMessaggi{*this};
    forms::Label Segnalazione{BoxMessaggi};
    forms::Label Segnalazione1{BoxMessaggi};
    forms::Label SegnalazioneDiagnosi{BoxMessaggi};
    forms::Label SegnalazioneCentralina{BoxMessaggi};
    forms::Timer InvioMessaggio{*this, 50, false};
    forms::Timer TimeOutReq{*this, 1000, false};
    forms::Timer DurataNeg{*this, 5000, false};
    CommControl Comunic;

private:
    ControlliPrincipale controlli_{*this,         InvioMessaggio,       TimeOutReq,
                                   DurataNeg,     Comunic,              Segnalazione,
                                   Segnalazione1, SegnalazioneDiagnosi, SegnalazioneCentralina};
};

}  // namespace cadrix::test
