#include "support/link/BancoInLinea.h"

#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/forms/Timer.h"
#include "platform/serial/CommControl.h"
#include "platform/system/Clock.h"

namespace cadrix::test {

BancoInLinea::BancoInLinea() {
    // The test ticks the program's timers itself.
    forms::SetRealTicks(false);
    clock::SetAutoAdvance(20);
    LeggoParametriCollegamento(ParametriCollegamento, false);
    serial::SetProgramFolder(folder.path());
    Servizi().MostroAvvisoAgganci = [this] {
        if (!avviso_) avviso_ = std::make_unique<AvvisoProva>();
        avviso_->Show(forms::vbModeless);
        m().SetEnabled(false);
    };
    Servizi().ChiudoAvvisoAgganci = [this] {
        // With no advice loaded, the count of failed attempts stays as it is.
        if (!AvvisoAgganciAperto()) return;
        forms::UnloadAndRelease(avviso_);
        m().SetEnabled(true);
        TentativiFalliti = 0;
    };
    Servizi().AvvisoAgganciAperto = [this] { return AvvisoAgganciAperto(); };
    m();
}

BancoInLinea::~BancoInLinea() {
    PrincipaleProva& p = m();
    p.InvioMessaggio.SetEnabled(false);
    p.TimeOutReq.SetEnabled(false);
    p.DurataNeg.SetEnabled(false);
    forms::UnloadAndRelease(avviso_);
    p.Comunic.setPortOpen(false);
    ChiudoTracciaTrama();
    Giro();
    serial::SetProgramFolder({});
    forms::SetRealTicks(true);
}

PrincipaleProva& BancoInLinea::m() { return static_cast<PrincipaleProva&>(Principale().Finestra); }

bool BancoInLinea::ScorroFino(const std::function<bool()>& fatto, int giri) {
    // With giri 8 the send timer gets its chance at i 3 and 7; the condition is tested before each
    // pass and once more after the last.
    for (int i = 0; i < giri; ++i) {
        if (fatto()) return true;
        Giro(2);
        if (m().InvioMessaggio.Enabled() && (i % 4) == 3) Invio();
    }
    return fatto();
}

bool BancoInLinea::Scatta(forms::Timer& t) {
    // A stopped timer is not fired, and the result tells the caller whether a tick took place.
    if (!t.Enabled() || t.Interval() <= 0) return false;
    t.Fire();
    return true;
}

}  // namespace cadrix::test
