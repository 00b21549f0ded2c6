// The ECU information and actuator test pages over a pty, the real serial
// path and the program's own timers.
#include "BancoInformazioni.h"
#include "pages/diagnostics/Registrazione.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

namespace cadrix::test {
namespace {

using R = std::vector<QByteArray>;

class InformazioniPty : public BancoInformazioni {
protected:
    InformazioniPty() : BancoInformazioni(true) {}
    // The requests once at least `n` have been answered.
    R Almeno(size_t n) {
        Aspetto([&] { return Richieste().size() >= n; }, 400);
        return Richieste();
    }
};

TEST_F(InformazioniPty, InformationPageReadsTheLinkBytesThenPollsAndItsExitWritesThemBack) {
    ASSERT_TRUE(Ecu("S&R"));
    VisInf* p = Apri(kFinestraVisInf, &PaginaVisInf);
    ASSERT_NE(p, nullptr);
    const R r = Almeno(3);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(R(r.begin(), r.begin() + 3), (R{"21E0", "1A80", "1A80"}));
    p->TastoOK.Click();
    // One turn of the event loop at a time (the timers tick by themselves):
    // when the page has closed, its exit's write is the last request, before
    // anything the menu sends next can reach the ECU.
    QElapsedTimer t;
    t.start();
    while (!Fuori() && t.elapsed() < kAttesaPty) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(Fuori());
    EXPECT_EQ(Richieste().back(), "3BE01011");
}

TEST_F(InformazioniPty, ActuatorPageReadsTheInjectorsPollsTheStatusAndWritesAnInjector) {
    ASSERT_TRUE(Ecu("VLS"));
    TestAttuatori* p = Apri(kFinestraTestAttuatori, &PaginaAttuatori);
    ASSERT_NE(p, nullptr);
    const R r = Almeno(3);
    EXPECT_EQ(R(r.begin(), r.begin() + 3), (R{"21CD", "21A7", "21A7"}));
    ASSERT_TRUE(Aspetto([&] { return p->Iniettore[1].Enabled() && PossoInviare; }));
    p->Iniettore[1].SetValue(forms::vbUnchecked);
    ASSERT_TRUE(Aspetto([&] { return motore->injectorMask == 0x0D; }));
    const R dopo = Richieste();
    EXPECT_NE(std::find(dopo.begin(), dopo.end(), "3BCD0D03"), dopo.end());
}

}  // namespace
}  // namespace cadrix::test
