// The actuator test page against the test ECU: the injector block read at
// opening, the status polling, single injectors and the delay written, a
// test started and stopped, the changeover command, the way out and the
// ECU misbehaving.
#include "BancoInformazioni.h"

#include <algorithm>

#include "base/Colori.h"
#include "base/Stato.h"
#include "livedata/Stato.h"
#include "pages/diagnostics/Registrazione.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "replies/Stato.h"
#include "link/Stato.h"

namespace cadrix::test {
namespace {

using R = std::vector<QByteArray>;

// Exercises the page through the requests the test ECU records and the state the page and the ECU
// end up in. Apro() sets up the ECU, opens the page and waits until the injector block has been
// read; Giri() then makes the scheduler send, and Dal() gives the requests sent from a remembered
// count on. The timers stand still unless a test ticks them, which makes the request lists exact;
// tests that lose the link turn real ticks on, because the new link is set up on its own timers.
// The sample ECU starts with feedState 0, on which the non-modular tests may start.
class PaginaTest : public BancoInformazioni {
protected:
    // Returns nullptr also when the page opened but its reads did not finish, so a test that gets
    // a page can compare what was read straight away.
    TestAttuatori* Apro(const char* famiglia, int iniettori = 4, int ritardo = 3, const char* calibrazione = nullptr) {
        if (!Ecu(famiglia, iniettori, ritardo, calibrazione)) return nullptr;
        TestAttuatori* p = Apri(kFinestraTestAttuatori, &PaginaAttuatori);
        if (p && !Quieta()) return nullptr;
        return p;
    }
    // Test `i` chosen and started (its start acknowledged).
    void Avvio(TestAttuatori& p, int16_t i) {
        // A failing ASSERT in here ends this helper, not the test that called it.
        p.TestAttua[i].SetValue(true);
        p.StartStop[0].Click();
        ASSERT_TRUE(Quieta());
    }
    // The click alone does not finish the exit: its work is done by the CosaFaccio timer, fired
    // here by hand. The page may still have requests to send before it closes, so callers wait for
    // Fuori() where that is the case.
    void Esco(TestAttuatori& p) {
        p.Esci.Click();
        Scatta(p.CosaFaccio);
    }
    // Expected captions come from the language file, so the checks hold in whichever language is
    // loaded.
    static QString Testo(const char* chiave) {
        return LeggoTestoLingua(QString::fromLatin1(kFinestraTestAttuatori), QLatin1String(chiave));
    }
    static int16_t Stato0() { return TabellaValoriCanali[0].StatoCentralina[0]; }
    static StatoPaginaDiagnostica& s() { return PaginaDiagnostica_; }
};

TEST_F(PaginaTest, ReadsTheInjectorBlockThenPollsTheStatusEvery250Ms) {
    // NRK is set because the modular tests, options 16 and up, are shown in that edition.
    FlagEdizione.EdizioneNRK = true;
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::TestAttuatori);
    Giri(2);
    // The block is read once at opening; after that the two rounds send just the status request.
    EXPECT_EQ(Richieste(), (R{"21CD", "21A7", "21A7"}));
    EXPECT_EQ(m().InvioMessaggio.Interval(), 250);
    EXPECT_EQ(s().NumeroIniettori, 4);
    // One bit per injector: four fitted give binary 1111, that is 15.
    EXPECT_EQ(s().MascheraIniettoriLetta, 15);
    EXPECT_EQ(s().RitardoIniettoriLetto, 3);
    EXPECT_EQ(p->ValRit.Caption(), "3");
    EXPECT_TRUE(p->ValRitardo.Enabled());
    // There are controls for eight injectors. Injector k has option 8 + k for its own test and 16
    // + k for the modular one, so with four fitted, options 8 to 11 and 16 to 19 are visible.
    for (int16_t k = 0; k < 8; ++k) {
        EXPECT_EQ(p->Iniettore[k].Visible(), k < 4) << k;
        EXPECT_EQ(p->TestAttua[int16_t(8 + k)].Visible(), k < 4) << k;
        EXPECT_EQ(p->TestAttua[int16_t(16 + k)].Visible(), k < 4) << k;
        EXPECT_EQ(p->Cilindro[k].Visible(), k < 4) << k;
    }
    EXPECT_EQ(p->Cilindro[0].FillColor(), kVerde);
}

TEST_F(PaginaTest, ModularTestsOnlyInNrkAndAnMyCalibrationPollsCE) {
    TestAttuatori* p = Apro("VLS", 4, 3, "CMYAA010002");
    ASSERT_NE(p, nullptr);
    Giri(1);
    // This calibration code makes the status poll 21CE in place of 21A7.
    EXPECT_EQ(Richieste(), (R{"21CD", "21CE"}));
    // Option 11 is the fourth injector, 12 would be a fifth, and 16 is the first modular test,
    // hidden because NRK is not set.
    EXPECT_TRUE(p->TestAttua[11].Visible());
    EXPECT_FALSE(p->TestAttua[12].Visible());
    EXPECT_FALSE(p->TestAttua[16].Visible());
}

TEST_F(PaginaTest, AnUncheckedInjectorAndEachDelayStepAreWritten) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    // An option is chosen first to show that switching an injector drops the choice:
    // TestAttuatoreScelto goes back to -1.
    p->TestAttua[2].SetValue(true);
    p->Iniettore[1].SetValue(forms::vbUnchecked);
    ASSERT_TRUE(Quieta());
    EXPECT_EQ(TestAttuatoreScelto, -1);
    EXPECT_FALSE(p->TestAttua[2].Value());
    // Each step waits for its own write to be answered, so that two quick changes cannot end up in
    // one request.
    p->ValRitardo.SetValue(4);
    ASSERT_TRUE(Quieta());
    p->ValRitardo.SetValue(5);
    ASSERT_TRUE(Quieta());
    R scritture;
    for (const QByteArray& q : Richieste())
        if (q.startsWith("3BCD")) scritture.push_back(q);
    // After 3BCD come the mask and the delay. Without injector 1 the mask is 15 - 2 = 13, or 0D;
    // the delay then goes 3, 4, 5 with the mask unchanged.
    EXPECT_EQ(scritture, (R{"3BCD0D03", "3BCD0D04", "3BCD0D05"}));
    EXPECT_EQ(motore->injectorMask, 0x0D);
    // The cylinder colours follow the ECU's status reply, hence one more poll before looking.
    Giri(1);
    EXPECT_EQ(p->Cilindro[1].FillColor(), kRosso);
}

TEST_F(PaginaTest, Q31BoxesSwitchInjectorPairs) {
    struct Caso {
        int iniettori;
        int16_t box;
        int16_t dopo;    // mask after unchecking
        int16_t ancora;  // mask after checking again
    };
    // With four injectors box 0 switches bits 0 and 3 (15 - 9 = 6) and box 1 bits 1 and 2 (15 - 6
    // = 9). With three, box 0 has bit 0 alone to switch (7 - 1 = 6), and checking it again must
    // give 7, not 15.
    for (const Caso& c : {Caso{4, 0, 6, 15}, Caso{4, 1, 9, 15}, Caso{3, 0, 6, 7}}) {
        SCOPED_TRACE(c.iniettori * 10 + c.box);
        // The first round finds no page and sets up the ECU. Later rounds close the page and
        // change the injector count before opening it again, since the count is read at opening.
        if (PaginaAttuatori()) {
            PaginaAttuatori()->Esci.Click();
            Scatta(PaginaAttuatori()->CosaFaccio);
            ASSERT_TRUE(Scorro(&BancoInformazioni::Fuori));
            ecusim::InstallInjectors(ecu, motore, {c.iniettori, 3});
            ecu.clearRequests();
            AproFinestra(QString::fromLatin1(kFinestraTestAttuatori));
            ASSERT_TRUE(Quieta());
        } else {
            ASSERT_NE(Apro("Q31MY07", c.iniettori), nullptr);
        }
        TestAttuatori* p = PaginaAttuatori();
        EXPECT_TRUE(p->IniettoriQ31MY07.Visible());
        EXPECT_FALSE(p->TestAttua[1].Visible());
        EXPECT_FALSE(p->TestAttua[24].Visible());
        p->IniettoreQ31[c.box].SetValue(forms::vbUnchecked);
        ASSERT_TRUE(Quieta());
        EXPECT_EQ(s().MascheraIniettori, c.dopo);
        p->IniettoreQ31[c.box].SetValue(forms::vbChecked);
        ASSERT_TRUE(Quieta());
        EXPECT_EQ(s().MascheraIniettori, c.ancora);
    }
}

TEST_F(PaginaTest, ATestStartsIsPolledWithTheStatusAndStops) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    const size_t da = Richieste().size();
    Avvio(*p, 3);
    EXPECT_FALSE(p->StartStop[0].Enabled());
    EXPECT_TRUE(p->StartStop[1].Enabled());
    EXPECT_FALSE(p->BoxAttuatori[0].Enabled());
    EXPECT_EQ(p->Segnalazione.Caption(), Testo("SEGNALAZIONE.1"));
    Giri(4);
    // The second byte is the test number plus one, so test 3 is 04; the last byte is 07 to start,
    // 01 to ask for its state and 00 to stop. While the test runs, status and state requests
    // alternate.
    EXPECT_EQ(Dal(da), (R{"300407", "21A7", "300401", "21A7", "300401"}));
    // Another option clicked while it runs: the selection goes back to test 3.
    p->TestAttua[5].SetValue(true);
    EXPECT_TRUE(p->TestAttua[3].Value());
    EXPECT_EQ(TestAttuatoreScelto, 3);
    p->StartStop[1].Click();
    ASSERT_TRUE(Quieta());
    EXPECT_EQ(Richieste().back(), "300400");
    EXPECT_TRUE(p->StartStop[0].Enabled());
    EXPECT_TRUE(p->BoxAttuatori[0].Enabled());
    EXPECT_EQ(p->Segnalazione.Caption(), "");
    const size_t poi = Richieste().size();
    Giri(2);
    // The parentheses matter: two copies of "21A7". Once the test has stopped, its state is no
    // longer asked for.
    EXPECT_EQ(Dal(poi), R(2, "21A7"));
}

TEST_F(PaginaTest, TheSwitchTestShowsTheSwitchState) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    diagnosi->switchState = 1;
    Avvio(*p, 26);
    // Two rounds, because the status and the state of the running test are polled in turn.
    Giri(2);
    EXPECT_EQ(p->StatoComm.Caption(), LeggoTestoLingua(QStringLiteral("COMMUTATORE"), QStringLiteral("STATO.1")));
}

TEST_F(PaginaTest, AStartThatDoesNotFitTheSupplyStateBeepsAndSendsNothing) {
    FlagEdizione.EdizioneNRK = true;
    struct Caso {
        int stato;
        int16_t test;
        const char* chiave;
    };
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    // Each refusal names the supply state it needs, never "Test over.".
    for (const Caso& c : {Caso{0, 17, "SEGNALAZIONE.2"}, Caso{1, 3, "SEGNALAZIONE.4"}}) {
        motore->feedState = c.stato;
        // The page knows the new supply state only after a status reply; the ASSERT below makes
        // sure it has arrived before the start is tried.
        Giri(1);
        ASSERT_EQ(Stato0(), c.stato);
        const size_t da = Richieste().size();
        const int64_t beep = forms::BeepCount();
        p->TestAttua[c.test].SetValue(true);
        p->StartStop[0].Click();
        EXPECT_EQ(forms::BeepCount(), beep + 1) << c.test;
        EXPECT_EQ(p->Segnalazione.Caption(), Testo(c.chiave)) << c.test;
        EXPECT_FALSE(p->Segnalazione.Caption().isEmpty()) << c.test;
        EXPECT_NE(p->Segnalazione.Caption(), Testo("SEGNALAZIONE.0")) << c.test;
        Giri(1);
        // The poll is the single request, so the refused start never reached the ECU.
        EXPECT_EQ(Dal(da), (R{"21A7"})) << c.test;
    }
}

TEST_F(PaginaTest, TheChangeoverGoesWithTheNextStatusReplyAndWaitsForARunningTest) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    int16_t f5 = forms::vbKeyF1 + 4;
    motore->feedState = 0;
    p->KeyDown(f5, 0);
    size_t da = Richieste().size();
    Giri(1);
    ASSERT_TRUE(Quieta());
    // The key press just leaves a request pending; the status reply tells which way to switch, and
    // the command follows it. From state 0 that is 01, and the pending mark goes back to -1.
    EXPECT_EQ(Dal(da), (R{"21A7", "3BCE01"}));
    EXPECT_EQ(RichiestaCommutazione, -1);
    Avvio(*p, 0);
    f5 = forms::vbKeyF1 + 4;
    p->KeyDown(f5, 0);
    Giri(3);
    // The first two requests since da are the poll and the command already checked above.
    for (const QByteArray& q : Dal(da + 2)) EXPECT_FALSE(q.startsWith("3BCE")) << q.toStdString();
    p->StartStop[1].Click();
    ASSERT_TRUE(Quieta());
    // Counted from after the stop: the key pressed during the test was kept, and its command goes
    // out with the first status reply that follows.
    da = Richieste().size();
    Giri(1);
    ASSERT_TRUE(Quieta());
    EXPECT_EQ(Dal(da), (R{"21A7", "3BCE00"}));  // the ECU is on gas now
}

TEST_F(PaginaTest, LeavingStopsTheTestAndPutsTheOpeningSettingsBack) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    p->Iniettore[3].SetValue(forms::vbUnchecked);
    ASSERT_TRUE(Quieta());
    // Enabled by hand, because feedState is 0 here and not the middle range in which the last test
    // sees the page enable it.
    p->InjectorConfLock.SetEnabled(true);
    p->InjectorConfLock.SetValue(forms::vbChecked);  // kept: but a running test wins
    Avvio(*p, 5);
    const size_t da = Richieste().size();
    Esco(*p);
    ASSERT_TRUE(Scorro(&BancoInformazioni::Fuori));
    // The stop for test 5 goes first, then the block as read at opening: mask 0F and delay 03. The
    // keep box is ignored since a test was running.
    EXPECT_EQ(Dal(da), (R{"300600", "3BCD0F03"}));
    EXPECT_EQ(diagnosi->runningTest, -1);
    EXPECT_EQ(motore->injectorMask, 0x0F);
}

TEST_F(PaginaTest, TheKeepBoxWithNoTestLeavesAtOnce) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    p->Iniettore[0].SetValue(forms::vbUnchecked);
    ASSERT_TRUE(Quieta());
    p->InjectorConfLock.SetEnabled(true);
    p->InjectorConfLock.SetValue(forms::vbChecked);
    const size_t da = Richieste().size();
    Esco(*p);
    // No waiting is needed: with nothing to stop or give back, the page closes within Esco(). The
    // ECU keeps the mask without injector 0, 15 - 1 = 14 or 0E.
    EXPECT_TRUE(Fuori());
    EXPECT_EQ(Dal(da), R{});
    EXPECT_EQ(motore->injectorMask, 0x0E);
    EXPECT_EQ(ConfigurazioneIniettoriMantenuta, 1);  // kept for the next opening
}

// A 0xCD block that is not one, or none at all: the values stay unread, the
// injector controls shut, and leaving writes nothing.
TEST_F(PaginaTest, AnUnusableInjectorBlockLeavesTheValuesUnread) {
    // In order: a reply cut to three bytes, a block that claims nine injectors, no reply, and a
    // refusal.
    enum Guasto { Corto, Nove, Silenzio, Rifiuto };
    for (Guasto g : {Corto, Nove, Silenzio, Rifiuto}) {
        SCOPED_TRACE(int(g));
        // From the second round on the page is already open, reopened at the end of the round
        // before, and has to be left before the next fault is set.
        if (TestAttuatori* q = PaginaAttuatori()) {
            Esco(*q);
            ASSERT_TRUE(Scorro(&BancoInformazioni::Fuori));
        } else {
            ASSERT_TRUE(Ecu("VLS"));
        }
        ecu.clearFaults();
        // Injectors and fault must be in place before the page opens, because the block is read
        // once, at opening.
        ecusim::InstallInjectors(ecu, motore, {g == Nove ? 9 : 4, 3});
        if (g == Corto) ecu.addFault(ecusim::FaultRule::Cut(3, 0x21).at(0xCD));
        if (g == Silenzio) ecu.addFault(ecusim::FaultRule::Silent(0x21).at(0xCD));
        if (g == Rifiuto) ecu.addFault(ecusim::FaultRule::Negative(0x31, 0x21).at(0xCD));
        ecu.clearRequests();
        forms::SetRealTicks(true);  // the new link's set-up runs on its own timers
        AproFinestra(QString::fromLatin1(kFinestraTestAttuatori));
        TestAttuatori* p = PaginaAttuatori();
        ASSERT_NE(p, nullptr);
        Giri(2);
        TimeOut();  // the trap's short time-out, or the lost reply's
        ASSERT_TRUE(Scorro([] { return CollegamentoAttivo && PossoInviare; }));
        // Some more rounds on the new link, so that a second read of the block would show up in
        // the count below.
        Giri(3);
        // -1 marks a value not read. The exit relies on it: without an opening mask and delay
        // there is nothing to give back.
        EXPECT_EQ(s().MascheraIniettori, -1);
        EXPECT_EQ(s().RitardoIniettoriLetto, -1);
        EXPECT_FALSE(p->ValRitardo.Enabled());
        EXPECT_FALSE(p->Iniettore[0].Visible());
        EXPECT_FALSE(p->TestAttua[8].Visible());
        EXPECT_TRUE(p->Enabled());
        int lette = 0;
        for (const QByteArray& q : Richieste()) lette += q == "21CD";
        EXPECT_EQ(lette, 1);  // not read again after the new link
        // Leaving with a test running sends the stop alone.
        Avvio(*p, 2);
        const size_t da = Richieste().size();
        Esco(*p);
        ASSERT_TRUE(Scorro(&BancoInformazioni::Fuori));
        EXPECT_EQ(Dal(da), (R{"300300"}));
        ecu.clearFaults();
        // Opened with the fault cleared, ready for the next round to leave.
        ASSERT_NE(Apri(kFinestraTestAttuatori, &PaginaAttuatori), nullptr);
    }
}

TEST_F(PaginaTest, ARefusedStartLeavesThePageUsable) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    // The rule is not cleared before the second start below, which must succeed: it is used up by
    // the first one.
    ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x30));
    p->TestAttua[0].SetValue(true);
    p->StartStop[0].Click();
    ASSERT_TRUE(Quieta());
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->StartStop[0].Enabled());
    EXPECT_FALSE(p->StartStop[1].Enabled());
    EXPECT_TRUE(ListaCiclica.Trame[1].isEmpty());  // no state request
    Avvio(*p, 0);
    EXPECT_TRUE(p->StartStop[1].Enabled());
}

TEST_F(PaginaTest, ALinkLostMidTestEndsTheTestAndLeavesThePageIdle) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    Avvio(*p, 4);
    forms::SetRealTicks(true);  // the new link's set-up runs on its own timers
    ecu.dropLinkAfter(1);
    Giri(3);
    TimeOut();
    // Checked before the new link is up: the time-out itself has to end the test on the page and
    // empty the slot of its state request.
    EXPECT_TRUE(p->StartStop[0].Enabled());
    EXPECT_FALSE(p->StartStop[1].Enabled());
    EXPECT_TRUE(p->BoxAttuatori[0].Enabled());
    EXPECT_TRUE(ListaCiclica.Trame[1].isEmpty());
    ASSERT_TRUE(Scorro([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }));
    EXPECT_EQ(diagnosi->runningTest, -1);  // the new link ended it
    EXPECT_TRUE(p->Enabled());
}

TEST_F(PaginaTest, ARefusedExitClosesWithTheWarningALostOneStaysOpen) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    forms::SetRealTicks(true);  // the new link's set-up runs on its own timers
    // No injector was touched, yet leaving still writes the opening block, and this rule leaves
    // that write without a reply.
    ecu.addFault(ecusim::FaultRule::Silent(0x3B));
    Esco(*p);
    Giri(2);
    // The exit's write is still waiting for its reply, so the time-out below falls on it and not
    // on a poll.
    EXPECT_EQ(CodiceAtteso, 502);
    TimeOut();
    EXPECT_FALSE(Fuori());
    // The exit has been called off as well, so a later click on Esci starts a new one.
    EXPECT_FALSE(p->Uscita());
    // Open, and saying that the mask given back may not be the ECU's.
    EXPECT_EQ(AvvisoPagina, Testo("SEGNALAZIONE.3"));
    ASSERT_TRUE(Scorro([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }));
    // Back to hand-driven timers, so that Esco() fires the second exit itself.
    forms::SetRealTicks(false);
    ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B));
    Esco(*p);
    ASSERT_TRUE(Scorro(&BancoInformazioni::Fuori, 20));
    EXPECT_EQ(AvvisoPagina, Testo("SEGNALAZIONE.3"));  // red on the status line until the next page
}

// Left with the link down after an injector was switched off: the page waits
// for the ECU, gives the mask as read back once, then closes.
TEST_F(PaginaTest, WithTheLinkDownTheExitWaitsToGiveTheMaskBack) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    p->Iniettore[3].SetValue(forms::vbUnchecked);
    ASSERT_TRUE(Quieta());
    ASSERT_EQ(motore->injectorMask, 0x07);
    // The helper's own ASSERT would just return from the helper; this wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(PerdoCollegamento());
    const R r = RestituzioneDopoIlCollegamento([&] { Esco(*p); });
    ASSERT_TRUE(Fuori());
    // The list may also hold requests of the new link's set-up, so the write is counted and
    // checked to be the last one rather than compared as a whole.
    EXPECT_EQ(std::count(r.begin(), r.end(), "3BCD0F03"), 1);
    EXPECT_EQ(r.back(), "3BCD0F03");
    EXPECT_EQ(motore->injectorMask, 0x0F);
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
}

TEST_F(PaginaTest, TheSwitchPictureFollowsTheSupplyState) {
    TestAttuatori* p = Apro("VLS");
    ASSERT_NE(p, nullptr);
    motore->feedState = 15;  // the middle range: the keep box decided by the injectors
    // The mask is changed in the ECU and not through the page, so the page can learn of it from
    // the status reply alone. With all four injectors on there is nothing to keep and the box is
    // locked; 07 leaves injector 3 off and opens it.
    motore->injectorMask = 0x0F;
    Giri(1);
    EXPECT_FALSE(p->InjectorConfLock.Enabled());
    motore->injectorMask = 0x07;
    Giri(1);
    EXPECT_TRUE(p->InjectorConfLock.Enabled());
    EXPECT_EQ(p->Cilindro[3].FillColor(), kRosso);
    EXPECT_EQ(p->Cilindro[2].FillColor(), kVerde);
}

}  // namespace
}  // namespace cadrix::test
