// The installation page against the test ECU: its reads and poll, the
// readings and the ECU's settings lock, a lost read, and the menu exit.
#include "support/app/BancoPaginaImpianto.h"

#include "calibration/Stato.h"
#include "livedata/Stato.h"
#include "link/Gestori.h"
#include "shell/Finestre.h"
#include "support/Hex.h"

namespace cadrix::test {
namespace {

// Each test fits the ECU with Centralina before Apro opens the page, then runs time forward with
// Scorro until a condition holds. The ASSERTs on those waits stop a test that never reached the
// state its later checks describe.
class PaginaImpianto_ : public BancoPaginaImpianto {};

TEST_F(PaginaImpianto_, OpensFromTheImageReadsItsBlocksInOrderThenPollsTheReadings) {
    ASSERT_TRUE(Centralina("VLA"));
    T_Impianto* p = Apro();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::T_Impianto);
    ASSERT_TRUE(LettureFinite());
    // The whole list is compared, so a read added, dropped or moved fails here. The sequence ends
    // with a 3B request, 3BCE00, not with a read.
    EXPECT_EQ(Richieste(), (std::vector<QByteArray>{"21C5", "21B4", "21C6", "21D0", "21DB", "21CC", "3BCE00"}));
    EXPECT_TRUE(p->Enabled());
    // The poll after the last reply, at 250 ms.
    ASSERT_TRUE(Scorro([this] { return Polls() >= 3; }));
    EXPECT_EQ(m().InvioMessaggio.Interval(), 250);
    EXPECT_EQ(Richieste(true).back(), "21A6");
    EXPECT_EQ(p->DatoTar[0].Caption(), "2150");
    EXPECT_EQ(p->DatoTar[2].Caption(), "2480");
    EXPECT_EQ(p->DatoTar[3].Caption(), "1900");
    EXPECT_EQ(p->DatoTar[4].Caption(), "512");
    // The page shows what the ECU sent.
    EXPECT_EQ(p->NCilindri.List(p->NCilindri.ListIndex()), QString::number(s.cilindri));
    EXPECT_EQ(p->Cilindrata.Text(), QString::number(s.cilindrata));
    EXPECT_TRUE(p->Esci.Visible());
    EXPECT_FALSE(p->AvantiTar.Visible());
}

TEST_F(PaginaImpianto_, AShortRecordShowsDashesForTheMissingReadings) {
    ASSERT_TRUE(Centralina("TDX"));
    T_Impianto* p = Apro();
    ASSERT_TRUE(LettureFinite());
    ASSERT_TRUE(Scorro([this] { return Polls() >= 2; }));
    // Reading 2 has the same value as on the VLA, so a short record is used as far as it goes and
    // not dropped whole. Past its end the page shows dashes, not zero.
    EXPECT_EQ(p->DatoTar[2].Caption(), "2480");
    EXPECT_EQ(p->DatoTar[3].Caption(), "--------");
    EXPECT_EQ(p->DatoTar[4].Caption(), "--------");
}

TEST_F(PaginaImpianto_, TheECUsLockBitLocksAndFreesTheRows) {
    ASSERT_TRUE(Centralina("VLA"));
    T_Impianto* p = Apro();
    ASSERT_TRUE(LettureFinite());
    // The bit changes in the simulated ECU after the opening reads, so the page can learn of it
    // only by polling.
    motore->lock = 1;
    const int n = Polls();
    // Two more polls are awaited: with n = 3 the wait ends at 5. The second leaves time for the
    // reply to the first to reach the page.
    ASSERT_TRUE(Scorro([&] { return Polls() > n + 1; }));
    EXPECT_EQ(p->Segnalazione.Caption(), Testo("SEGNALAZIONI", "SEGNALAZIONE_79"));
    for (forms::Control* c : std::initializer_list<forms::Control*>{&p->TurboAsp, &p->NCilindri, &p->Cilindrata,
                                                                     &p->ListaIniettori, &p->AvanzateImpianto,
                                                                     &p->LTarImpianto[3]})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    // The switch and its label stay as they were.
    EXPECT_TRUE(p->ListaCommutatori.Enabled());
    // These two show that the lock picks its controls and does not disable the page as a whole.
    EXPECT_TRUE(p->LTarImpianto[8].Enabled());
    motore->lock = 0;
    const int k = Polls();
    ASSERT_TRUE(Scorro([&] { return Polls() > k + 1; }));
    EXPECT_EQ(p->Segnalazione.Caption(), QString());
    // The same list as above without ListaIniettori, whose state after the unlock is not checked
    // here.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&p->TurboAsp, &p->NCilindri, &p->Cilindrata,
                                                                     &p->AvanzateImpianto, &p->LTarImpianto[3]})
        EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
}

TEST_F(PaginaImpianto_, ALostReadEnablesThePageAndTheReadsStartOverFromC5) {
    ASSERT_TRUE(Centralina("VLS"));
    // The rule is narrowed to 21B4, the second read. It is not cleared later, yet the reads
    // finish, so it acts on the first 21B4 only.
    ecusim::FaultRule muta = ecusim::FaultRule::Silent(0x21, 1);
    muta.sub = 0xB4;
    ecu.addFault(muta);
    T_Impianto* p = Apro();
    // Two requests mean that 21C5 was answered and the silent 21B4 is now waiting.
    ASSERT_TRUE(Scorro([this] { return Richieste().size() >= 2; }));
    bool scaduto = false;
    // The flag latches the result: TimeOut() is tried at each step until it succeeds, and the
    // short circuit keeps it from being called again.
    ASSERT_TRUE(Scorro([&] { return scaduto = scaduto || TimeOut(); }, 50));
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->Esci.Enabled());
    // Without this, the 21C5 of the first pass would satisfy the check on r.front() even if the
    // reads resumed at 21B4.
    ecu.clearRequests();
    ASSERT_TRUE(LettureFinite());
    const std::vector<QByteArray> r = Richieste();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front(), "21C5");
    EXPECT_EQ(r.back(), "3BCE00");
}

// A refused request under the page's codes (420-459) gives back the frame
// and the exit, and the page; in the guided session the exit stays off (it
// is hidden there, and Escape belongs to EsciTar).
TEST_F(PaginaImpianto_, ARefusedReadGivesBackTheFrameAndTheExit) {
    // The second half of the test calls this handler directly, so it needs a bound one.
    if (!Gestori().RicevoRispostaNegativa) GTEST_SKIP() << "no negative-reply handler bound";
    ASSERT_TRUE(Centralina("VLA"));
    // Refusal code 0x22 for service 0x21, narrowed to 21B4. The ECU does reply here, so no
    // time-out has to be fired.
    ecusim::FaultRule no = ecusim::FaultRule::Negative(0x22, 0x21, 1);
    no.sub = 0xB4;
    ecu.addFault(no);
    T_Impianto* p = Apro();
    ASSERT_NE(p, nullptr);
    // As an open box leaves them.
    p->BoxImpianto.SetEnabled(false);
    p->Esci.SetEnabled(false);
    // The count keeps the wait from ending on an idle moment before 21B4 has gone out. The other
    // two terms mean that no reply is awaited and sending is free again.
    ASSERT_TRUE(Scorro([this] { return Richieste().size() >= 2 && CodiceAtteso == -1 && PossoInviare; }, 400));
    ASSERT_EQ(PaginaT_Impianto(), p);
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->BoxImpianto.Enabled());
    EXPECT_TRUE(p->Esci.Enabled());

    p->BoxImpianto.SetEnabled(false);
    p->Esci.SetEnabled(false);
    ModoGuidato = true;
    // 430 lies within 420-459, so the refusal passed in below, 7F3B22, is taken as one of this
    // page's.
    CodiceAtteso = 430;
    Gestori().RicevoRispostaNegativa(Risposta(H("7F3B22")));
    // Reset before the ASSERT, which would leave the test on failure with this global still set.
    ModoGuidato = false;
    ASSERT_EQ(PaginaT_Impianto(), p);
    EXPECT_TRUE(p->BoxImpianto.Enabled());
    EXPECT_FALSE(p->Esci.Enabled());
    EXPECT_EQ(CodiceAtteso, -1);
}

// ---- Menu exit ------------------------------------------------------------------------

TEST_F(PaginaImpianto_, MenuExitWithNoChangeClosesWithoutAWrite) {
    ASSERT_TRUE(Centralina("VLA"));
    T_Impianto* p = Apro();
    ASSERT_TRUE(LettureFinite());
    // Keeps the opening's own 3BCE00 out of the check for writes.
    ecu.clearRequests();
    p->Esci.Click();
    EXPECT_EQ(PaginaT_Impianto(), nullptr);
    EXPECT_TRUE(domande.isEmpty());
    // The condition never holds, so all 20 steps run and a late write would have time to appear.
    Scorro([] { return false; }, 20);
    EXPECT_TRUE(Scritture().empty());
}

TEST_F(PaginaImpianto_, ACylinderChangeAsksTheEngineQuestionAndYesWritesTheFiveBlocks) {
    struct Caso {
        int16_t risposta;
        bool chiusa;
        std::vector<QByteArray> scritture;
    };
    for (const Caso& c : {Caso{forms::vbCancel, false, {}}, Caso{forms::vbNo, true, {}},
                          Caso{forms::vbYes, true, {"3BB4", "3BC5", "3BC6", "3BCC", "3BDB"}}}) {
        SCOPED_TRACE(c.risposta);
        if (!campione_) {
            ASSERT_TRUE(Centralina("VLA"));
        }
        DiagnosiSpenta();
        T_Impianto* p = Apro();
        ASSERT_TRUE(LettureFinite());
        ecu.clearRequests();
        domande.clear();
        // Picks an entry other than the selected one: 0 gives 1, anything else gives 0.
        const int32_t altro = p->NCilindri.ListIndex() == 0 ? 1 : 0;
        p->NCilindri.SetListIndex(altro);
        ASSERT_NE(ParametriImpianto.NumeroCilindri.Valore, ParametriImpianto.NumeroCilindri.ValoreLetto);
        // Click runs the question to its end, so the answer must be in place first.
        risposta = c.risposta;
        p->Esci.Click();
        ASSERT_EQ(domande.size(), 1);
        EXPECT_EQ(domande[0], Testo("SEGNALAZIONI", "SEGNALAZIONE_92"));
        // Only Yes has writes to wait for. Cancel and No are settled when Click returns, so the
        // page is checked at once.
        if (!c.scritture.empty()) {
            ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() == nullptr; }, 600));
            // The image holds what was saved.
            EXPECT_EQ(Immagine().mid(8 * 166, 6), QByteArray("00000") + QByteArray::number(int(ParametriImpianto.NumeroCilindri.Valore)));
        }
        EXPECT_EQ(PaginaT_Impianto() == nullptr, c.chiusa);
        EXPECT_EQ(Scritture(), c.scritture);
        // Cancel leaves the page open; it is unloaded so that the next case opens a fresh one.
        if (PaginaT_Impianto()) forms::Unload(*PaginaT_Impianto());
    }
}

// The NRK edition's menu exit with a diagnosis enabled and the engine
// changed: the save question, then the diagnosis question (No keeps the
// diagnosis records), then the engine question (No writes only B4, C5, C6);
// Cancel on any of them leaves the page as it was.
TEST_F(PaginaImpianto_, TheNrkExitAsksSaveThenDiagnosisThenEngine) {
    struct Caso {
        const char* nome;
        std::vector<int16_t> risposte;
        std::vector<const char*> domande;
        bool chiusa, diagnosiTenuta;
        std::vector<QByteArray> scritture;
    };
    const std::vector<QByteArray> cinque{"3BB4", "3BC5", "3BC6", "3BCC", "3BDB"};
    const std::vector<QByteArray> tre{"3BB4", "3BC5", "3BC6"};
    // The answers are given in the order of the questions, and a Cancel ends the row. In "engine
    // cancelled" the diagnosis question got a Yes, yet the records must stay: nothing is applied
    // until the last answer is in.
    const Caso casi[] = {
        {"no", {forms::vbNo}, {"SEGNALAZIONE_55"}, true, true, {}},
        {"cancel", {forms::vbCancel}, {"SEGNALAZIONE_55"}, false, true, {}},
        {"diagnosis cancelled", {forms::vbYes, forms::vbCancel}, {"SEGNALAZIONE_55", "SEGNALAZIONE_89"}, false, true, {}},
        {"engine cancelled", {forms::vbYes, forms::vbYes, forms::vbCancel},
         {"SEGNALAZIONE_55", "SEGNALAZIONE_89", "SEGNALAZIONE_94"}, false, true, {}},
        {"both kept", {forms::vbYes, forms::vbNo, forms::vbNo},
         {"SEGNALAZIONE_55", "SEGNALAZIONE_89", "SEGNALAZIONE_94"}, true, true, tre},
        {"both taken", {forms::vbYes, forms::vbYes, forms::vbYes},
         {"SEGNALAZIONE_55", "SEGNALAZIONE_89", "SEGNALAZIONE_94"}, true, false, cinque},
    };
    ASSERT_TRUE(Centralina("VLA"));
    FlagEdizione.EdizioneNRK = true;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        {
            // Rows that save change the image, so each row starts from the expected one. The inner
            // scope closes the file before Immagine() reads it.
            QFile f(PercorsoImmagineMappa());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ImmagineAttesa());
        }
        // A record takes 8 bytes, 6 of them digits. Offset 8 * 480 = 3840 is the start of record
        // 481, and 24 bytes cover records 481 to 483.
        const QByteArray diagnosi = Immagine().mid(8 * 480, 8 * 3);
        // With all 18 digits zero no diagnosis would be enabled, and kept records could not be
        // told from cleared ones.
        ASSERT_NE(diagnosi.mid(0, 6) + diagnosi.mid(8, 6) + diagnosi.mid(16, 6), QByteArray(18, '0'));
        T_Impianto* p = Apro();
        ASSERT_TRUE(LettureFinite());
        ecu.clearRequests();
        domande.clear();
        p->NCilindri.SetListIndex(p->NCilindri.ListIndex() == 0 ? 1 : 0);
        box.risposte.assign(c.risposte.begin(), c.risposte.end());
        risposta = forms::vbCancel;
        p->Esci.Click();
        ASSERT_EQ(domande.size(), qsizetype(c.domande.size()));
        for (size_t i = 0; i < c.domande.size(); ++i) EXPECT_EQ(domande[qsizetype(i)], Testo("SEGNALAZIONI", c.domande[i]));
        if (!c.scritture.empty()) {
            ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() == nullptr; }, 600));
        } else {
            Scorro([] { return false; }, 20);
        }
        EXPECT_EQ(PaginaT_Impianto() == nullptr, c.chiusa);
        EXPECT_EQ(Scritture(), c.scritture);
        // The comparison must equal the flag, so "both taken" fails if the records are left
        // unchanged.
        EXPECT_EQ(Immagine().mid(8 * 480, 8 * 3) == diagnosi, c.diagnosiTenuta);
        if (PaginaT_Impianto()) {
            EXPECT_EQ(PaginaT_Impianto(), p);
            forms::Unload(*p);
        }
    }
    // The edition flags are global and would otherwise carry over into later tests.
    FlagEdizione = {};
}

}  // namespace
}  // namespace cadrix::test
