// The ECU information page against the test ECU: the OBD link read first,
// the identification polled and the rows repainted, the counter resets, the
// EOBD switch-off and the writes that put the read link bytes back.
#include "BancoInformazioni.h"

#include "base/Colori.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "pages/diagnostics/Registrazione.h"
#include "platform/forms/Keys.h"
#include "link/Stato.h"
#include "support/base/RispostaMsgBox.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace cadrix::test {
namespace {

using R = std::vector<QByteArray>;

// Opens the ECU information page on a bench ECU and checks the frames received along with what the
// page shows. The load reads the link bytes with 21E0, after which 1A80 is polled; the bytes read
// are kept and go back in a 3BE0 frame on the way out. Giri runs rounds of the link, while Scatta
// fires a page timer by hand, so repaints and resets happen when the test asks. Tests note the
// size of the request list before an action and compare Dal(size), the frames sent since. The last
// tests need no page and call the calculations directly.
class PaginaInformazioni : public BancoInformazioni {
protected:
    // Null stands for three failures: the ECU did not start, the page did not open, or the link
    // did not settle after the load. A fault meant to hit the first read must be added between Ecu
    // and Apri, so such a test cannot use this helper.
    VisInf* Apro(const char* famiglia) {
        if (!Ecu(famiglia)) return nullptr;
        VisInf* p = Apri(kFinestraVisInf, &PaginaVisInf);
        if (p && !Quieta()) return nullptr;
        return p;
    }
    // One repaint of the rows.
    void Ridipingo(VisInf& p) { Scatta(p.AggInfC); }
    // Bound to the VISINF section; texts of another section, such as the title of the question
    // box, are read with LeggoTestoLingua.
    static QString Testo(const char* chiave) { return LeggoTestoLingua(QStringLiteral("VISINF"), QLatin1String(chiave)); }
};

TEST_F(PaginaInformazioni, ReadsTheLinkBytesFirstThenPollsAndRepaintsTheRows) {
    VisInf* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::VisInf);
    Giri(3);
    const R r = Richieste();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0], "21E0");
    // The number of polls depends on the rounds run, so the expected list is built to the length
    // received: after the first request, all must be 1A80.
    EXPECT_EQ(R(r.begin() + 1, r.end()), R(r.size() - 1, "1A80"));
    EXPECT_EQ(m().InvioMessaggio.Interval(), 300);
    EXPECT_TRUE(p->TastoCOMOBD.Enabled());
    Ridipingo(*p);
    EXPECT_EQ(p->InfVis[0].Caption().trimmed(), "7H393010");
    EXPECT_EQ(p->InfVis[1].Caption(), "S&R");
    // Days, then hours and minutes: 1500 is 1440 + 60, one day and one hour.
    EXPECT_EQ(p->InfVis[14].Caption(), "1-01:00");  // 1500 minutes
    EXPECT_EQ(p->InfVis[15].Caption(), "0-01:00");
    EXPECT_EQ(p->InfVis[16].Caption(), "3/7");
    EXPECT_EQ(p->InfVis[4].Caption(), "CSNRA");
    EXPECT_EQ(p->NumVis[1].Caption(), "012");
    EXPECT_EQ(p->NumVis[2].Caption(), "001");
    EXPECT_EQ(p->InfVis[14].BackColor(), kBianco);
    // Outside the NRK edition: no minute-counter reset, no micro code.
    EXPECT_FALSE(p->CancellaContatori.Visible());
    EXPECT_FALSE(p->LblMicro.Visible());
    EXPECT_FALSE(p->InfVis[17].Visible());
}

// At the pages' smallest size, in every language: each button shows its whole
// caption inside the page, right of the counter rows.
TEST_F(PaginaInformazioni, ButtonsShowTheirWholeCaptionsInsideThePage) {
    // Must come before the page is opened, because the load decides whether CancellaContatori is
    // shown.
    FlagEdizione.EdizioneNRK = true;
    VisInf* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        LinguaCorrente = QLatin1String(lingua);
        // Loading again on the open form puts the captions of the new language on the same
        // buttons.
        p->Form_Load();
        for (forms::CommandButton* b : {&p->CancellaContatori, &p->CancellaContatoriF, &p->TastoCOMOBD}) {
            SCOPED_TRACE(lingua + (": " + b->Caption()).toStdString());
            EXPECT_FALSE(b->Caption().isEmpty());
            const auto* q = qobject_cast<const QPushButton*>(b->Widget());
            ASSERT_NE(q, nullptr);
            // sizeHint is the width Qt needs for the whole caption; a button narrower than that
            // would cut it.
            EXPECT_LE(q->sizeHint().width(), q->width());
            EXPECT_LE(b->Left() + b->Width(), p->ScaleWidth());
            EXPECT_GT(b->Left(), p->InfVis[14].Left() + p->InfVis[14].Width());
        }
    }
}

TEST_F(PaginaInformazioni, VariatorRowsOnlyForVLAAndMissingCountersRed) {
    VisInf* p = Apro("VLA");  // its record stops before the counters
    ASSERT_NE(p, nullptr);
    Giri(2);
    Ridipingo(*p);
    for (int16_t n : {17, 18}) {
        EXPECT_TRUE(p->InfVis[n].Visible()) << n;
        EXPECT_TRUE(p->LabInfC[n].Visible()) << n;
    }
    EXPECT_EQ(p->InfVis[17].Caption(), "VFWSI");
    EXPECT_EQ(p->NumVis[3].Caption(), "M00");
    EXPECT_EQ(p->NumVis[5].Caption(), "010");
    // A counter absent from the record is blank on red, which keeps it apart from a counter that
    // was read as zero, such as "0/0" after a reset.
    for (int16_t n : {14, 15, 16}) {
        EXPECT_EQ(p->InfVis[n].Caption(), "") << n;
        EXPECT_EQ(p->InfVis[n].BackColor(), kRosso) << n;
    }
    EXPECT_GT(p->InfVis[5].Top(), p->InfVis[18].Top());  // the variator rows right after row 4
}

TEST_F(PaginaInformazioni, BothResetsBeforeTheTimerGoInOneSequenceAndTheCountersComeBackCleared) {
    FlagEdizione.EdizioneNRK = true;
    VisInf* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->CancellaContatori.Visible());
    RispostaMsgBox box{forms::vbYes};
    // With the answer Yes, a click only notes the reset, and the CancelloContatori timer sends
    // what was noted. The second click on the same button must therefore not add a second frame.
    p->CancellaContatori.Click();
    p->CancellaContatori.Click();
    p->CancellaContatoriF.Click();
    const size_t da = Richieste().size();
    Scatta(p->CancelloContatori);
    ASSERT_TRUE(Quieta());
    EXPECT_EQ(Dal(da), (R{"3B9C", "3B9B"}));
    // The cleared values reach the page only with a new identification read, so polls have to run
    // before the repaint.
    Giri(2);
    Ridipingo(*p);
    EXPECT_EQ(p->InfVis[14].Caption(), "0-00:00");
    EXPECT_EQ(p->InfVis[16].Caption(), "0/0");
    // One button clicked twice: one write.
    p->CancellaContatoriF.Click();
    p->CancellaContatoriF.Click();
    const size_t poi = Richieste().size();
    Scatta(p->CancelloContatori);
    ASSERT_TRUE(Quieta());
    EXPECT_EQ(Dal(poi), (R{"3B9B"}));
    EXPECT_EQ(p->LblMicro.Caption(), "MicroP : 1234");
}

TEST_F(PaginaInformazioni, EobdOffRepeatsTheSwitchOffAndItsExitPutsTheReadBytesBack) {
    VisInf* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    p->TastoCOMOBD.Click();
    EXPECT_TRUE(p->DisabCOMOBD.Visible());
    EXPECT_FALSE(p->TastoCOMOBD.Enabled());
    EXPECT_FALSE(p->CancellaContatoriF.Enabled());
    size_t da = Richieste().size();
    Giri(4);
    // With the frame shown, the switch-off takes the place of the poll, one in each round. The
    // type byte becomes 00 and the mode byte stays 11, as read.
    EXPECT_EQ(Dal(da), R(4, "3BE00011"));
    EXPECT_EQ(m().InvioMessaggio.Interval(), 300);
    EXPECT_EQ(motore->obdLinkType, 0);
    EXPECT_TRUE(p->Enabled());
    p->TastoAnnulla.Click();
    ASSERT_TRUE(Quieta());
    Giri(2);
    // Cancelling first sends the write that restores the bytes, then polling resumes; the last two
    // requests are enough to show that it did.
    da = Richieste().size() - 2;
    EXPECT_EQ(Dal(da), (R{"1A80", "1A80"}));
    EXPECT_EQ(motore->obdLinkType, 0x10);
    EXPECT_FALSE(p->DisabCOMOBD.Visible());
    EXPECT_TRUE(p->TastoCOMOBD.Enabled());
    // Esc with the frame shown: the same write, then the menu.
    p->TastoCOMOBD.Click();
    Giri(2);
    da = Richieste().size();
    int16_t tasto = forms::vbKeyEscape;
    p->KeyDown(tasto, 0);
    ASSERT_TRUE(Scorro(&BancoInformazioni::Fuori));
    // A single frame: the repeated switch-off stops before the exit write, so nothing can undo it.
    EXPECT_EQ(Dal(da), (R{"3BE01011"}));
    EXPECT_EQ(motore->obdLinkType, 0x10);
    EXPECT_EQ(PaginaVisInf(), nullptr);
}

TEST_F(PaginaInformazioni, AnUnknownLinkTypeGoesBackAsRead) {
    VisInf* p = ApriConOBD(7, 1);
    ASSERT_NE(p, nullptr);
    p->TastoCOMOBD.Click();
    Giri(1);
    // The ECU's value is changed behind the page's back. The exit has to write 07 01, the bytes
    // read at load, and neither 0x55 nor the 00 of the switch-off.
    motore->obdLinkType = 0x55;  // whatever the ECU holds now
    const size_t da = Richieste().size();
    p->TastoOK.Click();
    ASSERT_TRUE(Scorro(&BancoInformazioni::Fuori));
    EXPECT_EQ(Dal(da), (R{"3BE00701"}));
    EXPECT_EQ(motore->obdLinkType, 7);
}

// The exit write refused or lost: the page closes, saying so in red.
class UscitaFallita : public PaginaInformazioni, public ::testing::WithParamInterface<bool> {};

TEST_P(UscitaFallita, ClosesThePageWithTheWarning) {
    const bool silenzio = GetParam();
    VisInf* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    // Added once the page is open and settled, so the reads succeed and the first write, the one
    // made by the exit, meets the fault.
    ecu.addFault(silenzio ? ecusim::FaultRule::Silent(0x3B) : ecusim::FaultRule::Negative(0x22, 0x3B));
    p->TastoOK.Click();
    Giri(2);
    if (silenzio) {
        // A refusal ends the exchange by itself. With silence the page is still waiting for the
        // reply to its write, and only the time-out lets it go.
        EXPECT_EQ(CodiceAtteso, 1202);
        TimeOut();
    }
    EXPECT_TRUE(Fuori());
    EXPECT_EQ(AvvisoPagina, Testo("SEGNALAZIONE.0"));  // red on the status line until the next page
}

// Bool() gives false and true, which the lambda turns into the suffixes Refused and Lost.
INSTANTIATE_TEST_SUITE_P(RifiutoOSilenzio, UscitaFallita, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "Lost" : "Refused"); });

// Exit with the link down: the page waits for the ECU, saying so, then gives
// the bytes as read back and closes on their acknowledgement.
TEST_F(PaginaInformazioni, WithTheLinkDownTheExitWaitsToGiveTheBytesBack) {
    // 07 01 differs from the 10 11 of the other tests, so the frame found at the end can only come
    // from this read.
    VisInf* p = ApriConOBD(7, 1);
    ASSERT_NE(p, nullptr);
    // A fatal assertion inside a helper leaves only the helper; this wrapper makes it end the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(PerdoCollegamento());
    // The click is passed in so that it happens while the link is down; the helper then brings the
    // link back and returns the requests.
    const R r = RestituzioneDopoIlCollegamento([&] { p->TastoOK.Click(); });
    ASSERT_TRUE(Fuori());
    EXPECT_EQ(std::count(r.begin(), r.end(), "3BE00701"), 1);
    EXPECT_EQ(r.back(), "3BE00701");
}

// A counter reset refused or lost: said in red, the page stays usable.
// A counter reset cannot be undone: each button asks first, No by default; No,
// clicked or taken by Return, sends nothing; Yes sends the button's frame
// alone. The page opens with the focus on Exit.
TEST_F(PaginaInformazioni, EachCounterResetAsksFirstNoByDefault) {
    FlagEdizione.EdizioneNRK = true;
    VisInf* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ActiveControl(), &p->TastoOK);
    // Ties each button to the key of its question and to the one frame it may send.
    struct Caso {
        forms::CommandButton* tasto;
        const char* domanda;
        const char* trama;
    };
    for (const Caso& c : {Caso{&p->CancellaContatori, "DOMANDA.0", "3B9C"}, Caso{&p->CancellaContatoriF, "DOMANDA.1", "3B9B"}}) {
        SCOPED_TRACE(c.domanda);
        RispostaMsgBox box{forms::vbNo};
        std::vector<int16_t> predefinito;
        bool invio = false;
        // Runs while the box is open. It notes which button is first in the tab order and, on the
        // second press, answers with Return instead of a click.
        box.mentre = [&](MsgBox1& b) {
            for (int16_t i = 0; i < 2; ++i)
                if (b.TastoSiNo[i].TabIndex() == 0) predefinito.push_back(i);
            if (invio) forms::PressKey(b, forms::vbKeyReturn);
        };
        const size_t da = Richieste().size();
        c.tasto->Click();  // No clicked
        invio = true;
        box.risposta = forms::vbYes;  // only if Return left the box open
        c.tasto->Click();
        // The timer is fired although nothing should be waiting, so a reset noted in spite of the
        // No would show up as a frame.
        Scatta(p->CancelloContatori);
        ASSERT_TRUE(Quieta());
        EXPECT_EQ(box.testi, QStringList(2, Testo(c.domanda)));
        // Without this check a missing text would pass, since the box and the lookup would both
        // give an empty string.
        EXPECT_FALSE(Testo(c.domanda).isEmpty());
        ASSERT_EQ(box.mostrati.size(), 2u);
        EXPECT_EQ(box.mostrati[0].pulsanti, 4);  // Yes/No
        EXPECT_EQ(box.mostrati[0].titolo, LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("TITOLO_1")));
        // Index 1 is No, and it must be the default each time the box opens.
        EXPECT_EQ(predefinito, (std::vector<int16_t>{1, 1}));
        EXPECT_EQ(Dal(da), R{});
        EXPECT_EQ(PaginaDiagnostica_.RichiestaAzzeramento, 0);

        // Left true, Return would take the default No again and the Yes below would never be
        // given.
        invio = false;
        box.risposta = forms::vbYes;
        const size_t poi = Richieste().size();
        c.tasto->Click();
        Scatta(p->CancelloContatori);
        ASSERT_TRUE(Quieta());
        EXPECT_EQ(Dal(poi), R{c.trama});
    }
}

class AzzeramentoFallito : public PaginaInformazioni, public ::testing::WithParamInterface<bool> {};

TEST_P(AzzeramentoFallito, SaysTheCountersAreNotCleared) {
    const bool silenzio = GetParam();
    VisInf* p = Apro("S&R");
    ASSERT_NE(p, nullptr);
    ecu.addFault(silenzio ? ecusim::FaultRule::Silent(0x3B) : ecusim::FaultRule::Negative(0x22, 0x3B));
    RispostaMsgBox box{forms::vbYes};
    p->CancellaContatoriF.Click();
    Scatta(p->CancelloContatori);
    Giri(2);
    if (silenzio) {
        // The write is still unanswered, so the warning has to come from the time-out.
        EXPECT_EQ(CodiceAtteso, 1200);
        TimeOut();
    }
    // An empty text would also match an empty warning line and hide a missing message.
    EXPECT_FALSE(Testo("SEGNALAZIONE.1").isEmpty());
    EXPECT_EQ(AvvisoPagina, Testo("SEGNALAZIONE.1"));
    // Unlike a failed exit write, a failed reset leaves the page open, with the button ready for
    // another try.
    EXPECT_EQ(PaginaVisInf(), p);
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->CancellaContatoriF.Enabled());
}

INSTANTIATE_TEST_SUITE_P(RifiutoOSilenzio, AzzeramentoFallito, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "Lost" : "Refused"); });

TEST_F(PaginaInformazioni, WithoutAGoodReadNothingIsWrittenBack) {
    ASSERT_TRUE(Ecu("S&R"));
    // Only the read of E0 is refused, so the link stays up and the polls go on, but the page has
    // no bytes to give back.
    ecu.addFault(ecusim::FaultRule::Negative(0x31, 0x21).at(0xE0));
    VisInf* p = Apri(kFinestraVisInf, &PaginaVisInf);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Quieta());
    EXPECT_TRUE(p->Enabled());
    EXPECT_FALSE(p->TastoCOMOBD.Enabled());
    p->TastoCOMOBD.Click();
    EXPECT_FALSE(p->DisabCOMOBD.Visible());
    p->TastoOK.Click();
    // No write has to be acknowledged, so the page is gone as soon as the click returns.
    EXPECT_TRUE(Fuori());
    // More rounds after the closing give a late write the chance to appear before the list is
    // searched.
    Giri(3);
    for (const QByteArray& q : Richieste()) EXPECT_FALSE(q.startsWith("3BE0")) << q.toStdString();
}

TEST(VersioneTaratura, Record16GivesItsLastTwoDigits) {
    QTemporaryDir d;
    const QString percorso = d.path() + QStringLiteral("/CDXMAPPA.TMP");
    // The file does not exist yet: the result is an empty version, not an error.
    EXPECT_EQ(LeggoVersioneTaratura(percorso), "");
    // The last two digits are taken as a number: 000123 gives 23 and 000007 gives 7, without its
    // zero. A letter anywhere makes the record empty, as 00A007 shows, and the sign of -00012 is
    // dropped.
    for (auto [record, atteso] : {std::pair{"000123", "23"}, {"000007", "7"}, {"00A007", ""}, {"-00012", "12"}}) {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Fifteen filler records, n from 1 to 15, put the tested one in sixteenth place.
        for (int n = 1; n < 16; ++n) f.write("000000\r\n");
        f.write(QByteArray(record) + "\r\n");
        f.close();
        EXPECT_EQ(LeggoVersioneTaratura(percorso), QLatin1String(atteso)) << record;
    }
}

// The rows are worked out from global records, so each test fills those directly and both SetUp
// and TearDown reset them; values left behind would reach the tests that follow.
class RigheInfo : public ::testing::Test {
protected:
    void SetUp() override {
        IdentificazioneCentralina = {};
        FamigliaCentralina = QStringLiteral("VLS");
        CaratteristicheCentralina.N_Cilindri = 4;
        FlagEdizione = {};
    }
    void TearDown() override {
        IdentificazioneCentralina = {};
        FamigliaCentralina.clear();
        CaratteristicheCentralina = {};
        FlagEdizione = {};
    }
};

TEST_F(RigheInfo, MissingValuesAreMarkedByTheirOwnTest) {
    RecordIdentificazione& id = IdentificazioneCentralina;
    id.CodiceCalibrazione = QString(11, QChar(0xFF));
    id.DataProgrammazione[0] = QStringLiteral("15/03/2010");
    // 1441 is 1440 + 1, one day and one minute, so the row reads 1-00:01.
    id.InfoC14 = 1441;
    // Only one of the two counts of row 16 is set. The row needs both, so it stays blank and
    // marked missing instead of showing half a pair.
    id.InfoC16A = 12;
    RigheInformazioni r = CalcoloRigheInformazioni();
    EXPECT_TRUE(r.Mancante[4]);                 // all 255
    EXPECT_FALSE(r.Mancante[8]);
    EXPECT_TRUE(r.Mancante[9]);                 // blank
    EXPECT_EQ(r.Testo[14], "1-00:01");
    EXPECT_TRUE(r.Mancante[15]);
    EXPECT_TRUE(r.Mancante[16]);                // one count missing
    EXPECT_EQ(r.Testo[16], "");
    EXPECT_EQ(r.Testo[2], "4");
    EXPECT_FALSE(r.Variatore);
    // The rows are a snapshot, so the changed cylinder count shows only in a new calculation,
    // where -1 means missing.
    CaratteristicheCentralina.N_Cilindri = -1;
    EXPECT_TRUE(CalcoloRigheInformazioni().Mancante[2]);
}

// Red depends on the family code being empty, not on the text shown: VLS has no name here and
// gives a blank row without red, while an empty code gives a blank row in red.
TEST_F(RigheInfo, TheRvkEditionNamesTwoFamiliesAndColoursByTheFamilyCode) {
    FlagEdizione.EdizioneRVK = true;
    for (auto [famiglia, testo, rosso] : {std::tuple{"Q31MY10", "ZO-DOVIZ", false},
                                          {"S&R", "VA-VOZ", false},
                                          {"VLS", "", false},
                                          {"", "", true}}) {
        FamigliaCentralina = QLatin1String(famiglia);
        const RigheInformazioni r = CalcoloRigheInformazioni();
        EXPECT_EQ(r.Testo[1], QLatin1String(testo)) << famiglia;
        EXPECT_EQ(r.Mancante[1], rosso) << famiglia;
    }
}

}  // namespace
}  // namespace cadrix::test
