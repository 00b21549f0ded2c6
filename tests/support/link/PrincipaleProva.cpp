/*
 * Joins the port and timers to the link's handlers and offers this window's controls to the link
 * from construction until destruction.
 */
#include "support/link/PrincipaleProva.h"

#include "link/Scheduler.h"

namespace cadrix::test {

PrincipaleProva::PrincipaleProva() : forms::MDIForm(QStringLiteral("PrincipaleProva")) {
    Comunic.OnComm = [] { RicevoDatiSeriale(); };
    InvioMessaggio.OnTimer = [] { InvioMessaggio_Timer(); };
    TimeOutReq.OnTimer = [] { GestiscoTimeOut(); };
    DurataNeg.OnTimer = [] { RipristinoSegnalazione(); };
    ImpostoPrincipale(&controlli_);
}

PrincipaleProva::~PrincipaleProva() {
    // Cleared while the port member still exists.
    Comunic.OnComm = nullptr;
    ImpostoPrincipale(nullptr);
}

}  // namespace cadrix::test
