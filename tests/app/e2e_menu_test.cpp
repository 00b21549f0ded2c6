// The main menu against the test ECU, as a technician uses it: a function key
// starts the link, and the send timer then runs the whole set-up and the
// polling that follows it, for an ECU the table knows and for one it does not.
#include "support/app/Banco.h"
#include "link/Stato.h"
#include "support/link/TabellaCentraline.h"

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "link/Gestori.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/MsgBox.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"

#include <QElapsedTimer>

namespace cadrix::test {
namespace {

class E2eMenu : public Banco {
protected:
    void SetUp() override {
        CreoTabellaCentraline(RigheCampione());
        AnnotoMessaggiProgramma();
        AzzeroFamigliaCentralina();
        m().Show();
        CaricoMenuPrincipale();
        RidisegnoMenu();
    }

    // `volte` ticks of the send timer, each followed by the ECU's answer.
    std::vector<QByteArray> Richieste() const {
        std::vector<QByteArray> r;
        for (const ecusim::Request& q : ecu.requests()) r.push_back(q.service.toHex().toUpper());
        return r;
    }
    int OpzioniVisibili() {
        int n = 0;
        if (SeqFasato* s = MenuPrincipale())
            for (int i = 0; i < kTastiOpzione; ++i) n += s->Opzioni[i].Visible();
        return n;
    }
};

using V = std::vector<QByteArray>;

// After the identification the TesterPresent replies are ordinary polling:
// the identification is asked once, and an unknown ECU warns once.
TEST_F(E2eMenu, IdentificationIsAskedOnceThenTheLinkPolls) {
    struct Caso {
        const char* famiglia;
        V inizio;           // requests up to the polling
        size_t avvisi;      // warnings shown
        int opzioni;        // option keys shown at the end
    };
    const Caso casi[] = {
        {"", V{"81", "3E", "1A80"}, 1, 0},
        {"S&R", V{"81", "3E", "1A80", "108603"}, 0, 4},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.famiglia);
        ecusim::UseSample(ecu, *ecusim::SampleOf(QLatin1String(c.famiglia)));
        ecu.clearRequests();
        messaggi.clear();
        m().Comunic.setPortOpen(false);
        CollegamentoAttivo = false;
        ScelgoFunzione(kDiagnostica);
        Scorro(12);

        V r = Richieste();
        ASSERT_GT(r.size(), c.inizio.size() + 3);
        EXPECT_EQ(V(r.begin(), r.begin() + qsizetype(c.inizio.size())), c.inizio);
        for (size_t i = c.inizio.size(); i < r.size(); ++i) EXPECT_EQ(r[i], "3E") << i;
        EXPECT_EQ(finestre().size(), c.avvisi);
        if (c.avvisi) {
            EXPECT_EQ(finestre()[0], LeggoTestoLingua("SEGNALAZIONI", "TITOLO_1") + " | " +
                                       LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_65"));
        }
        EXPECT_TRUE(CollegamentoAttivo);
        EXPECT_FALSE(IdentificazioneInAttesa);
        EXPECT_EQ(CentralinaRiconosciuta, c.avvisi == 0);
        EXPECT_EQ(OpzioniVisibili(), c.opzioni);
    }
}

// On the real serial path, replies keep coming while the unknown-ECU warning
// is open over the receive event that showed it: the link polls on and no
// second warning follows.
class E2ePty : public BancoPty {};

TEST_F(E2ePty, RepliesArriveWhileTheWarningIsOpen) {
    CreoTabellaCentraline(RigheCampione());
    PaginaAttiva = IdPagina::Menu;
    ecusim::UseSample(*ecu, *ecusim::SampleOf(QString()));
    int risposteDurante = 0;
    RispostaMsgBox box{RispostaMsgBox::kChiusa};
    box.mentre = [&](MsgBox1&) {
        for (int i = 0; i < 3; ++i) {
            if (!Invio()) break;
            if (Attendo([] { return PossoInviare; }, 20000)) ++risposteDurante;
        }
    };
    ImpostoTesterPresent(100, ParametriCollegamento.Tempo_TP);
    PossoInviare = true;
    CollegamentoAttivo = false;
    m().InvioMessaggio.SetEnabled(true);
    ASSERT_TRUE(Invio());
    EXPECT_TRUE(Attendo([&] { return !box.mostrati.empty() && CollegamentoAttivo; }, 30000));
    box.mentre = nullptr;
    EXPECT_EQ(box.mostrati.size(), 1u);
    EXPECT_EQ(risposteDurante, 3);
    EXPECT_FALSE(IdentificazioneInAttesa);
}

// The program held up while a TesterPresent is out: the reply is on the port
// when the time-out comes out of the event loop first. It is a reply, not a
// lost request: the link stays up and is not set up again.
TEST_F(E2ePty, AReplyOnThePortWhenItsTimeOutComesFirstKeepsTheLink) {
    CreoTabellaCentraline(RigheCampione());
    PaginaAttiva = IdPagina::Menu;
    ecusim::UseSample(*ecu, *ecusim::SampleOf(QStringLiteral("S&R")));
    ImpostoTesterPresent(100, ParametriCollegamento.Tempo_TP);
    PossoInviare = true;
    CollegamentoAttivo = false;
    m().InvioMessaggio.SetEnabled(true);
    ASSERT_TRUE(Invio());
    ASSERT_TRUE(Attendo([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }, 60000))
        << CollegamentoAttivo << PossoInviare << " " << CodiceAtteso << " " << ecu->requests().size();
    const size_t prima = ecu->requests().size();
    ASSERT_TRUE(Invio());
    m().InvioMessaggio.SetEnabled(false);
    // One turn of the event loop at a time, only until the ECU has answered:
    // its reply waits on the port unread.
    QElapsedTimer t;
    t.start();
    while (ecu->requests().size() == prima && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_GT(ecu->requests().size(), prima);
    EXPECT_EQ(ecu->requests().back().service, H("3E"));
    ASSERT_TRUE(m().TimeOutReq.Enabled());
    m().TimeOutReq.Fire();
    EXPECT_TRUE(CollegamentoAttivo);
    EXPECT_TRUE(PossoInviare);
    EXPECT_FALSE(m().TimeOutReq.Enabled());
    Giro();
    for (size_t i = prima; i < ecu->requests().size(); ++i) EXPECT_EQ(ecu->requests()[i].service, H("3E")) << i;
}

}  // namespace
}  // namespace cadrix::test
