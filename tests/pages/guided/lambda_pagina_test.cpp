// The lambda-probe page against the test ECU, as a technician uses it: opened
// from the main menu it reads its probes one after the other and polls the
// live record; an option goes out at once as the blocks of the ECU's probes;
// leaving asks, saves and writes, or writes the values as read back.
#include "support/app/BancoPagina.h"
#include "calibration/ModelloLambda.h"
#include "support/models/RecordImmagine.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "diagnostics/Stato.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Impianto.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "link/Gestori.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/T_Lambda.h"
#include "shell/SceltaOpzioni.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"

#include <QFile>
#include <algorithm>
#include <deque>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

class PaginaLambda : public BancoPagina {
protected:
    void SetUp() override {
        PreparoPagine({RigaDi(QStringLiteral("S&R"), {{QStringLiteral("Lambda1"), true}}),
                       RigaDi(QStringLiteral("VLA"), {{QStringLiteral("Lambda1"), true}, {QStringLiteral("Lambda2"), true}})});
    }
    void TearDown() override {
        Servizi().CodiceDiagnosiPrevisto = {};
        BancoPagina::TearDown();
    }

    static uint16_t Parola(ecusim::Ecu& e, int record) { return e.memory().word(0xE0000 + 2 * uint32_t(record - 1)); }
    static void Parola(ecusim::Ecu& e, int record, uint16_t v) { e.memory().setWord(0xE0000 + 2 * uint32_t(record - 1), v); }

    // The sample ECU of the family with the probe block of the example, the
    // working image as read from it, the page opened from the menu.
    T_Lambda* Apro(const char* famiglia, uint16_t configurazione = 0x30) {
        const ecusim::SampleEcu* s = ecusim::SampleOf(QLatin1String(famiglia));
        ecusim::UseSample(ecu, *s);
        ecusim::UseInstallation(ecu, *s);
        ecusim::UseLambdaProbes(ecu, ecusim::HasLambda(*s, 0), ecusim::HasLambda(*s, 1));
        motore = ecusim::InstallLiveData(ecu);
        motore->feedState = 1;
        const std::pair<int, uint16_t> blocco[] = {{163, configurazione}, {164, 3}, {162, 1}, {260, 4},
                                                   {261, 100}, {262, 900}, {263, 200}, {264, 450}};
        for (auto [n, v] : blocco) Parola(ecu, n, v);
        // The image as the memory read leaves it (the identification drops an older one).
        EXPECT_TRUE(CollegoConImmagine(600));
        Richieste();
        Scritti();
        ScelgoOpzione(10);
        Giro();
        return PaginaT_Lambda();
    }
    // Every probe read answered.
    void Letture() {
        for (int i = 0; i < 6 && CodiceAtteso != -1; ++i) Scorro(1);
        ASSERT_EQ(CodiceAtteso, -1);
    }
    static QString Record(int n) { return TestoRecord(n); }

};

struct CasoLetture {
    const char* famiglia;
    V letture;
};

class LetturePagina : public PaginaLambda, public ::testing::WithParamInterface<CasoLetture> {};

TEST_P(LetturePagina, ReadsItsProbesOneAfterTheOtherThenPolls) {
    const CasoLetture& c = GetParam();
    {
        T_Lambda* t = Apro(c.famiglia);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(PaginaAttiva, IdPagina::T_Lambda);
        Scorro(1);
        // The first read's frame, then the second only after its reply.
        EXPECT_EQ(Scritti().left(7), H("8391F121BA00E0"));
        V r = Richieste();
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r[0], "21BA00");
        Letture();
        const V dopo = Richieste();
        r.insert(r.end(), dopo.begin(), dopo.end());
        const V letture(r.begin(), std::find(r.begin(), r.end(), QByteArray("21A1")));
        EXPECT_EQ(letture, c.letture);
        Scorro(6);
        r = Richieste();
        ASSERT_NO_FATAL_FAILURE(PollAlterni(r, "21A1", "21A7"));
        // Probe 0 shown with the ECU's values; probe 1 only where the ECU has it.
        EXPECT_EQ(SondaCorrente, 0);
        EXPECT_EQ(t->SogliaLH.Text(), QStringLiteral("     450"));
        EXPECT_TRUE(t->EmulazionePre1[1].Value());
        EXPECT_EQ(t->Sonda[1].Enabled(), c.letture.size() == 2);
        EXPECT_TRUE(t->BoxS[0].Visible());
        EXPECT_FALSE(t->BoxInfLambda.Visible());  // NRK only
        EXPECT_TRUE(t->BoxLambda.Visible());
        t->Esci_Click();
        Giro();
        EXPECT_EQ(PaginaT_Lambda(), nullptr);
        EXPECT_TRUE(domande.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Famiglie, LetturePagina,
                         ::testing::Values(CasoLetture{"S&R", {"21BA00"}}, CasoLetture{"VLA", {"21BA00", "21BA01"}}),
                         [](const auto& i) {
                             std::string n = i.param.famiglia;
                             std::erase(n, '&');
                             return n;
                         });

// On this one-probe ECU only probe 0's block goes out: probe 1 was never read.
TEST_F(PaginaLambda, AnOptionGoesOutAtOnceAsTheBlockOfTheEcusProbe) {
    T_Lambda* t = Apro("S&R");
    ASSERT_NE(t, nullptr);
    Letture();
    Scorro(2);
    Richieste();
    Scritti();
    t->DirInvPre1[1].SetValue(true);  // "Sonda invertita" of probe 0
    EXPECT_EQ(ParametriSonde[0].OpzioniSonda.Valore, 0x0C);
    Scorro(6);
    const QByteArray scritti = Scritti();
    EXPECT_TRUE(scritti.contains(H("8F91F13BBA0030030 10C6400 8403C800C201BC"))) << Esa(scritti).toStdString();
    const V r = Richieste();
    V blocchi;
    for (const QByteArray& x : r)
        if (x.startsWith("3BBA")) blocchi.push_back(x);
    ASSERT_EQ(blocchi.size(), 1u);
    EXPECT_TRUE(blocchi[0].startsWith("3BBA00"));
    EXPECT_EQ(Parola(ecu, 260), 0x0C);  // read back as written
    EXPECT_NE(PaginaT_Lambda(), nullptr);

    // A probe switch or a refresh writes nothing.
    t->Sonda_Click(0);
    t->AggiornoPaginaLambda(0);
    Scorro(3);
    for (const QByteArray& x : Richieste()) EXPECT_FALSE(x.startsWith("3B")) << x.toStdString();
}

// On a page wider than designed the probe frame is centred and the frames
// under it and the message go along with it.
TEST_F(PaginaLambda, TheLowerFramesAndTheMessageFollowTheCentredProbeFrame) {
    T_Lambda* t = Apro("S&R");
    ASSERT_NE(t, nullptr);
    t->Move(0, 0, 15000, 9000);
    t->Resize();
    const int32_t sinistra = t->BoxSonda.Left(), destra = sinistra + t->BoxSonda.Width();
    ASSERT_GT(sinistra, 120);
    // (The chart frame stands out of the probe frame's right edge by design, 80 twips.)
    struct Caso {
        forms::Control* c;
        int32_t oltre;
    };
    for (const Caso& k : {Caso{&t->BoxInfLambda, 0}, Caso{&t->BoxLambda, 120}, Caso{&t->Msg_Lambda, 0}}) {
        EXPECT_GE(k.c->Left(), sinistra) << k.c->Name().toStdString();
        EXPECT_LE(k.c->Left() + k.c->Width(), destra + k.oltre) << k.c->Name().toStdString();
    }
    EXPECT_GE(t->Msg_Lambda.Top(), t->BoxLambda.Top() + t->BoxLambda.Height());
}

// An option write the ECU refuses or never answers: the choice stays shown,
// the status line says in red that the ECU may not hold it, and leaving the
// page writes the block again even with the choice put back by hand.
TEST_F(PaginaLambda, ARefusedOrLostOptionWriteSaysSoAndLeavingWritesAgain) {
    for (bool rifiutata : {true, false}) {
        SCOPED_TRACE(rifiutata ? "refused" : "lost");
        T_Lambda* t = Apro("S&R");
        ASSERT_NE(t, nullptr);
        Letture();
        Scorro(2);
        Richieste();
        ecusim::FaultRule guasto =
            rifiutata ? ecusim::FaultRule::Negative(0x22, 0x3B, 1) : ecusim::FaultRule::Silent(0x3B, 1);
        guasto.sub = 0xBA;
        ecu.addFault(guasto);
        t->DirInvPre1[1].SetValue(true);
        Scorro(6);
        if (!rifiutata) {
            ASSERT_TRUE(m().TimeOutReq.Enabled());
            EXPECT_EQ(CodiceAtteso, 251);
            ASSERT_TRUE(TimeOut());
        }
        if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
        Scorro(4);
        V blocchi;
        for (const QByteArray& x : Richieste())
            if (x.startsWith("3BBA")) blocchi.push_back(x);
        ASSERT_EQ(blocchi.size(), 1u);  // the one probe's block, not sent again
        ASSERT_EQ(PaginaT_Lambda(), t);
        EXPECT_TRUE(t->DirInvPre1[1].Value());
        EXPECT_TRUE(t->ScritturaPersa);
        EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(kFinestraT_Lambda, "SCELTA_NON_SCRITTA"));
        EXPECT_EQ(m().Segnalazione1.Caption(), AvvisoPagina);
        EXPECT_EQ(m().Segnalazione1.ForeColor(), forms::vbRed);
        EXPECT_TRUE(t->Esci.Enabled());

        // Put back by hand (this write is lost too), the page still leaves with its writes.
        ecu.addFault(guasto);
        t->DirInvPre1[0].SetValue(true);
        Scorro(6);
        if (m().TimeOutReq.Enabled() && CodiceAtteso == 251) TimeOut();
        if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
        Scorro(4);
        ecu.clearFaults();
        Richieste();
        domande.clear();
        risposte.assign({forms::vbYes});
        t->Esci_Click();
        Scorro(6);
        Giro();
        EXPECT_EQ(domande.size(), 1);
        blocchi.clear();
        for (const QByteArray& x : Richieste())
            if (x.startsWith("3BBA")) blocchi.push_back(x);
        ASSERT_EQ(blocchi.size(), 1u);
        EXPECT_TRUE(blocchi[0].startsWith("3BBA00"));
        EXPECT_EQ(PaginaT_Lambda(), nullptr);
        EXPECT_EQ(Parola(ecu, 260), 0x04);
        EXPECT_TRUE(AvvisoPagina.isEmpty());  // the exit's writes taken: no stale warning
        Giro();
        m().Comunic.setPortOpen(false);
        CollegamentoAttivo = false;
        Scorro(2);
        Richieste();
    }
}

// A refused option write followed by an acknowledged one: the warning goes.
TEST_F(PaginaLambda, AnAcknowledgedOptionWriteClearsTheWarning) {
    T_Lambda* t = Apro("S&R");
    ASSERT_NE(t, nullptr);
    Letture();
    Scorro(2);
    ecusim::FaultRule no = ecusim::FaultRule::Negative(0x22, 0x3B, 1);
    no.sub = 0xBA;
    ecu.addFault(no);
    t->DirInvPre1[1].SetValue(true);
    Scorro(6);
    if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
    ASSERT_FALSE(AvvisoPagina.isEmpty());
    t->CorrTensPre1[1].SetValue(true);
    Scorro(6);
    EXPECT_TRUE(AvvisoPagina.isEmpty());
    EXPECT_FALSE(t->ScritturaPersa);
    EXPECT_EQ(Parola(ecu, 260) & 0x0C, 0x0C);
}

TEST_F(PaginaLambda, LeavingAsksThenSavesOrWritesBack) {
    struct Caso {
        const char* cosa;
        uint16_t configurazione;
        bool nrk;
        bool diagnosi;
        std::vector<int16_t> risposte;
        std::vector<const char*> domande;
        uint8_t opzioniScritte;  // byte 7 of probe 0's exit block; 0: none sent
        uint8_t parola163;       // byte 4 of the exit blocks
        const char* record163;   // image record 163 after it ("": unchanged)
        bool chiusa;
    };
    const Caso casi[] = {
        {"yes", 0x30, false, false, {forms::vbYes}, {"SEGNALAZIONE_55"}, 0x0C, 0x30, "000048", true},
        {"no", 0x30, false, false, {forms::vbNo}, {"SEGNALAZIONE_55"}, 0x04, 0x30, "", true},
        {"cancel", 0x30, false, false, {forms::vbCancel}, {"SEGNALAZIONE_55"}, 0, 0, "", false},
        {"header 0x70", 0x70, false, false, {forms::vbYes}, {"SEGNALAZIONE_55"}, 0x0C, 0x30, "000112", true},
        {"diagnosis on", 0x30, false, true, {forms::vbYes}, {"SEGNALAZIONE_85"}, 0x0C, 0x30, "000048", true},
        {"diagnosis on, NRK", 0x30, true, true, {forms::vbYes, forms::vbNo}, {"SEGNALAZIONE_55", "SEGNALAZIONE_90"},
         0x0C, 0x30, "000048", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        FlagEdizione.EdizioneNRK = c.nrk;
        Servizi().CodiceDiagnosiPrevisto = [](int16_t) { return true; };
        T_Lambda* t = Apro("S&R", c.configurazione);
        ASSERT_NE(t, nullptr);
        // After the identification's table build: the switch reads the table.
        for (RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) r.Previsto = true;
        if (c.diagnosi) {
            ASSERT_TRUE(ScrivoValoreImmagine(PercorsoImmagineMappa(), 481, 8));
        }
        Letture();
        t->DirInvPre1[1].SetValue(true);
        Scorro(6);
        Richieste();
        domande.clear();
        risposte.assign(c.risposte.begin(), c.risposte.end());
        t->Esci_Click();
        Scorro(6);
        Giro();
        ASSERT_EQ(size_t(domande.size()), c.domande.size());
        for (size_t i = 0; i < c.domande.size(); ++i)
            EXPECT_EQ(domande[qsizetype(i)], LeggoTestoLingua("SEGNALAZIONI", QLatin1String(c.domande[i])));
        V blocchi;
        for (const QByteArray& x : Richieste())
            if (x.startsWith("3BBA")) blocchi.push_back(QByteArray::fromHex(x));
        if (c.opzioniScritte) {
            ASSERT_EQ(blocchi.size(), 1u);  // one probe on this ECU
            EXPECT_EQ(uint8_t(blocchi[0][2]), 0);
            EXPECT_EQ(uint8_t(blocchi[0][6]), c.opzioniScritte);
            EXPECT_EQ(uint8_t(blocchi[0][3]), c.parola163);
        } else {
            EXPECT_TRUE(blocchi.empty());
        }
        const QString atteso163 = *c.record163 ? QLatin1String(c.record163) : QString::asprintf("%06d", c.configurazione);
        EXPECT_EQ(Record(163), atteso163);
        if (c.diagnosi) {
            EXPECT_EQ(Record(481), c.nrk ? QStringLiteral("000008") : QStringLiteral("000000"));
        }
        EXPECT_EQ(PaginaT_Lambda() == nullptr, c.chiusa);
        DopoCaso(PaginaT_Lambda() != nullptr);
        Scorro(2);
        Richieste();
    }
}

// No with the link down: an option written as it was chosen may be held by
// the ECU, so the page waits for the link and then writes the block as read;
// a value only typed was never written and the page closes.
TEST_F(PaginaLambda, NoWithTheLinkDownWaitsOnlyAfterAnOptionWrite) {
    for (bool scelta : {true, false}) {
        SCOPED_TRACE(scelta ? "option written" : "value typed");
        T_Lambda* t = Apro("S&R");
        ASSERT_NE(t, nullptr);
        Letture();
        Scorro(2);
        if (scelta) t->DirInvPre1[1].SetValue(true);
        Scorro(6);
        if (!scelta) {
            t->SogliaLH.SetText(QStringLiteral("460"));
            t->SogliaLH.LostFocus();
            ASSERT_EQ(ParametriSonde[0].SogliaSuperioreSonda.Valore, 460);
        }
        Richieste();
        domande.clear();
        risposte.assign({forms::vbNo});
        CollegamentoAttivo = false;
        t->Esci_Click();
        Giro();
        EXPECT_EQ(domande.size(), 1);
        if (scelta) {
            EXPECT_EQ(PaginaT_Lambda(), t);
            EXPECT_EQ(AvvisoPagina, LeggoTestoLingua("AVVISI", "RIPRISTINO_IN_ATTESA"));
            ASSERT_TRUE(ScorroFino([] { return PaginaT_Lambda() == nullptr; }, 400));
        }
        EXPECT_EQ(PaginaT_Lambda(), nullptr);
        Scorro(4);
        V blocchi;
        for (const QByteArray& x : Richieste())
            if (x.startsWith("3BBA")) blocchi.push_back(x);
        if (scelta) {
            // The block as read at the opening: straight probe.
            ASSERT_EQ(blocchi.size(), 1u);
            EXPECT_EQ(blocchi[0], "3BBA003003010464008403C800C201");
        } else {
            EXPECT_TRUE(blocchi.empty());
        }
        EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
        DopoCaso(PaginaT_Lambda() != nullptr);
        Scorro(2);
        Richieste();
    }
}

TEST_F(PaginaLambda, ATypedValueBeyondTheSignedRangeIsRefused) {
    FlagEdizione.EdizioneNRK = true;
    T_Lambda* t = Apro("S&R");
    ASSERT_NE(t, nullptr);
    Letture();
    ASSERT_TRUE(t->BoxInfLambda.Visible());
    struct Caso {
        const char* testo;
        const char* mostrato;
        double valore;
    };
    for (const Caso& c : {Caso{"0012", "      12", 12}, Caso{"40000", "40000", 12}, Caso{"", "", 12},
                          Caso{"32767", "   32767", 32767}}) {
        t->SogliaLH.SetText(QLatin1String(c.testo));
        t->Valore_LostFocus(t->SogliaLH, 0);
        EXPECT_EQ(t->SogliaLH.Text(), QLatin1String(c.mostrato)) << c.testo;
        EXPECT_EQ(ParametriSonde[0].SogliaSuperioreSonda.Valore, c.valore) << c.testo;
    }
    EXPECT_EQ(ParametriSonde[1].SogliaSuperioreSonda.Valore, 500);  // the other probe as loaded
    FlagEdizione.EdizioneNRK = false;
}

}  // namespace
}  // namespace cadrix::test
