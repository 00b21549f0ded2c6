/*
 * Gives the link access to the main window's controls through one bound pointer, which the other
 * functions here reach by way of Principale(), so the first use may build the window.
 */
#include "link/Principale.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"

#include "link/Servizi.h"
#include "link/StatoPorta.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"

namespace cadrix {
namespace {

ControlliPrincipale* controlli = nullptr;

}  // namespace

void ImpostoPrincipale(ControlliPrincipale* c) { controlli = c; }

ControlliPrincipale& Principale() {
    // The service has to call ImpostoPrincipale before it returns, because the pointer is
    // dereferenced right after.
    if (!controlli) Servizio(Servizi().CreoPrincipale);
    Q_ASSERT(controlli);
    return *controlli;
}

bool LineaPersa() { return Principale().Comunic.LinkLost(); }

// The state is saved before the timer is stopped; a nested instance saves false and so leaves it
// stopped.
TimeOutSospeso::TimeOutSospeso() : attivo_(Principale().TimeOutReq.Enabled()) { Principale().TimeOutReq.SetEnabled(false); }
TimeOutSospeso::~TimeOutSospeso() { Principale().TimeOutReq.SetEnabled(attivo_); }

void AbilitoFinestraAttiva(bool abilitata) {
    if (forms::Form* f = Principale().Finestra.ActiveForm()) f->SetEnabled(abilitata);
}

void DipingoSegnalazione(const QString& testo, int32_t colore) {
    forms::Label& l = Principale().Segnalazione;
    l.SetForeColor(colore);
    l.SetCaption(testo);
}

void ImpostoPuntatore(int16_t puntatore) { forms::SetScreenMousePointer(puntatore); }

}  // namespace cadrix
