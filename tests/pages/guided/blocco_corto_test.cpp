// The installation page when the ECU keeps answering one block short: the
// reads stop at the third reply alike with the warning, the link and the
// polling stay, and the page is still left with Escape.
#include "support/app/BancoPaginaImpianto.h"

#include "base/Stato.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "platform/forms/Keys.h"
#include "shell/SeqFasato.h"

namespace cadrix::test {
namespace {

class BloccoCortoImpianto : public BancoPaginaImpianto {};

TEST_F(BloccoCortoImpianto, AShortBlockStopsAtTheThirdWithTheWarningAndTheLinkKept) {
    struct Caso {
        uint8_t lid;
        const char* risposta;
    } casi[] = {{0xC5, "61 C5"}, {0xD0, "61 D0"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.risposta);
        ASSERT_TRUE(Centralina("VLA"));
        ecu.clearFaults();
        ecu.addFault(ecusim::FaultRule::Cut(2, 0x21, -1).at(c.lid));
        CancelloAvvisoPagina();
        T_Impianto* p = Apro();
        ASSERT_NE(p, nullptr);
        // Each short reply is a failed read: its time-out, then the page reads again.
        const bool fermo = Scorro(
            [this] {
                if (m().TimeOutReq.Enabled() && m().TimeOutReq.Interval() == 200) TimeOut();
                return !AvvisoPagina.isEmpty();
            },
            2000);
        ASSERT_TRUE(fermo);
        const QByteArray lettura = QByteArray::fromHex("21") + char(c.lid);
        auto letture = [&] {
            int n = 0;
            for (const ecusim::Request& q : ecu.requests()) n += q.service == lettura;
            return n;
        };
        EXPECT_EQ(letture(), 3);
        EXPECT_EQ(AvvisoPagina, Testo("AVVISI", "BLOCCO_RIPETUTO").arg(QLatin1String(c.risposta)).arg(2).arg(3));
        EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
        EXPECT_EQ(m().Segnalazione1.ForeColor(), forms::vbRed);
        EXPECT_FALSE(m().TimeOutReq.Enabled());

        // No further read and no new link set-up: the live record is polled on.
        const int inizializzazioni = ecu.fastInits();
        const int poll = Polls();
        Scorro([] { return false; }, 30);
        EXPECT_EQ(letture(), 3);
        EXPECT_EQ(ecu.fastInits(), inizializzazioni);
        EXPECT_TRUE(CollegamentoAttivo);
        EXPECT_GT(Polls(), poll);
        EXPECT_TRUE(p->Enabled());

        // Escape leaves the page (nothing changed: no question) and the menu comes back.
        forms::PressKey(*p, forms::vbKeyEscape);
        ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() == nullptr; }, 200));
        EXPECT_TRUE(domande.isEmpty());
        EXPECT_NE(MenuPrincipale(), nullptr);
        EXPECT_TRUE(CollegamentoAttivo);
    }
}

}  // namespace
}  // namespace cadrix::test
