// The fine-tuning page against the test ECU: opened from the menu it reads
// 0xD0, 0xCD, 0xC0, holds 0xC0 in its tuning state, reads the polled PIDs and
// polls 0xA8; a slider move writes the line once; the exits write what they
// should; the working points go to their files and the gas cloud is redrawn
// in batches; the idle adjustment runs to its end or stops.
#include "support/app/BancoPaginaImpianto.h"

#include "pages/autocal/Affinamento.h"
#include "pages/autocal/ModiLight.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/Stato.h"
#include "base/Colori.h"
#include "base/Stato.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ParoleImpianto.h"
#include "platform/basic/Basic.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Veicolo.h"
#include "link/Stato.h"
#include "livedata/Canali.h"
#include "livedata/Commutatore.h"
#include "link/Servizi.h"
#include "pages/autocal/RecordAutomappatura.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "platform/forms/Keys.h"
#include "replies/Stato.h"
#include "platform/system/Clock.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"
#include "support/base/RispostaMsgBox.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace cadrix::test {
namespace {

FaseMinimo FaseRegolazione() { return RegolazioneMinimo; }

class PaginaModiLightTest : public BancoPaginaImpianto {
protected:
    ModiLight* Apro(bool veicolo = false, const char* famiglia = "VLA") {
        if (!Centralina(famiglia)) {
            ADD_FAILURE() << "no link";
            return nullptr;
        }
        ecusim::InstallInjectors(ecu, motore, {4, 3});
        mappa = std::make_shared<ecusim::Mapping>();
        ecusim::InstallMapping(ecu, motore, mappa);
        if (veicolo) {
            ecusim::VehicleOptions v;
            v.polled = {0x04, 0x06, 0x07, 0x08, 0x09};
            ecusim::InstallVehicle(ecu, motore, v);
        }
        if (primaDiAprire) primaDiAprire();
        DiagnosiSpenta();
        ImmagineLetta = true;
        ecu.clearRequests();
        viste_ = 0;
        ScelgoOpzione(kModiLight);
        Giro();
        ModiLight* p = PaginaModiLight();
        if (!p || !Scorro([] { return SequenzaLettura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; }, 2000)) {
            ADD_FAILURE() << "reads not finished";
            return nullptr;
        }
        return p;
    }
    // Requests since the last call, the polls left out.
    std::vector<QByteArray> Nuove() { return NuoveSenza({"21A8", "21A9", "3E"}); }
    // The next request beginning with `servizio` goes unanswered and its
    // time-out fires (by hand unless it fired by itself).
    bool Perdo(const char* servizio, ecusim::FaultRule regola) {
        const QByteArray s = QByteArray::fromHex(servizio);
        const auto quante = [this, s] {
            return std::count_if(ecu.requests().begin(), ecu.requests().end(),
                                 [s](const ecusim::Request& q) { return q.service.startsWith(s); });
        };
        const auto prima = quante();
        ecu.addFault(regola);
        if (!Avanti([&] { return quante() > prima; }, 20)) return false;
        TimeOut();
        return !CollegamentoAttivo;
    }
    static QByteArray File(const char* nome) {
        QFile f(CartellaApplicazione + QLatin1Char('/') + QLatin1String(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::shared_ptr<ecusim::Mapping> mappa;
    std::function<void()> primaDiAprire;  // the ECU changed before the page opens
};

TEST_F(PaginaModiLightTest, TheReadsThenThePoll) {
    ModiLight* p = Apro(true);
    ASSERT_NE(p, nullptr);
    std::vector<QByteArray> r;
    for (const ecusim::Request& q : ecu.requests()) r.push_back(q.service.toHex().toUpper());
    ASSERT_GE(r.size(), 5u);
    // Read 0F 20: open with 06 FF 00; every fuel trim polled already.
    EXPECT_EQ(std::vector<QByteArray>(r.begin(), r.begin() + 5),
              (std::vector<QByteArray>{"21D0", "21CD", "21C0", "3BC006FF00", "21DE"}));
    EXPECT_EQ(CorrettoriOBDRichiesti, 15);
    EXPECT_TRUE(p->BoxTar[0].Enabled());
    EXPECT_TRUE(p->BoxTar[1].Enabled());
    Nuove();
    Avanti([] { return false; }, 2);
    EXPECT_TRUE(Nuove().empty());
    EXPECT_EQ(p->DatoM[0].Caption().toInt() / 100, 8);  // about 800 rpm
    EXPECT_FALSE(p->lblL1.Visible());                     // NRK edition only
    // The working-point chart's MAP axis is numbered in 5 to 20 steps.
    forms::Chart& g = p->GraficoAffinamento;
    const double passi = (g.TimeMaximum() - g.TimeMinimum()) / g.TimeScale().Tick;
    EXPECT_TRUE(passi >= 5 && passi <= 20) << passi;
    // Both clouds' scale belongs to the shown plot, so their points are drawn.
    for (int t : {tracciaAffinamento::Benzina, tracciaAffinamento::Gas})
        EXPECT_EQ(g.Model().PlotOfScale(g.Profile(t).Scale), 1) << t;
    // ALTRO adds 0xA9 in the first blank slot; OK blanks only that slot.
    p->Avanzate_Click();
    EXPECT_FALSE(ListaCiclica.Trame[1].isEmpty());
    ecu.clearRequests();
    viste_ = 0;
    Avanti([] { return false; }, 2);
    int a9 = 0;
    for (const ecusim::Request& q : ecu.requests()) a9 += q.service == QByteArray::fromHex("21A9");
    EXPECT_GE(a9, 2);
    p->OKErr_Click();
    EXPECT_TRUE(ListaCiclica.Trame[1].isEmpty());
    EXPECT_FALSE(ListaCiclica.Trame[0].isEmpty());
}

// The NRK edition repeats the four correctors with their bank prefixes,
// between the correctors and the charts.
TEST_F(PaginaModiLightTest, TheNrkEditionRepeatsTheCorrectors) {
    FlagEdizione.EdizioneNRK = true;
    ModiLight* p = Apro(true);
    FlagEdizione.EdizioneNRK = false;
    ASSERT_NE(p, nullptr);
    Avanti([] { return false; }, 2);
    const char* prefissi[] = {"S1: ", "F1: ", "S2: ", "F2: "};
    for (int i = 0; i < 4; ++i) {
        const forms::Label& l = p->EtichettaCorrettore(i);
        EXPECT_TRUE(l.Visible()) << i;
        ASSERT_FALSE(p->DatoCorrettore[int16_t(i)].Caption().isEmpty()) << i;
        EXPECT_EQ(l.Caption(), QLatin1String(prefissi[i]) + p->DatoCorrettore[int16_t(i)].Caption()) << i;
        EXPECT_GE(l.Top(), p->Correttori[0].Top() + p->Correttori[0].Height()) << i;
        EXPECT_LE(l.Top() + l.Height(), p->GraficoLambda.Top()) << i;
    }
}

TEST_F(PaginaModiLightTest, WithoutTheFuelTrimsPolledTheLinkStatusIsRead) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    std::vector<QByteArray> r;
    for (const ecusim::Request& q : ecu.requests()) r.push_back(q.service.toHex().toUpper());
    ASSERT_GE(r.size(), 6u);
    EXPECT_EQ(r[4], "21DE");
    EXPECT_EQ(r[5], "21DC");  // protocol 0: the correctors stay off
    EXPECT_FALSE(p->Correttori[0].Enabled());
    EXPECT_EQ(PIDRichiestiVisualizzazione.Numero, -1);
}

TEST_F(PaginaModiLightTest, ASliderMoveWritesTheLineOnce) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    Nuove();
    const double m = ParametriCalibrazioneGas.M.ValoreLetto;
    p->ModiM.SetValue(10);
    Avanti([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 2);
    auto w = Nuove();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].left(4), "3BD0");
    EXPECT_EQ(w[0].size(), 2 * 24);
    EXPECT_NEAR(ParametriCalibrazioneGas.M.Valore, m * 1.1, 1e-9);
    EXPECT_EQ(p->DatoDC(0).Caption(), QStringLiteral("10"));
    // A refresh of the sliders, the link down: nothing goes out.
    p->MostroCursori();
    CollegamentoAttivo = false;
    p->ModiQD.SetValue(20);
    CollegamentoAttivo = true;
    Avanti([] { return false; }, 1);
    EXPECT_TRUE(Nuove().empty());
    // The minimum gas time as typed: "1,5" is 1.5 ms (188 ticks, halves to
    // even), one write; typed again, nothing; 25 is clamped to 20.
    for (const char* t : {"1,5", "1.5", "25"}) {
        p->DatoTOn_GotFocus();
        p->DatoTOn.SetText(QString());
        for (const char* c = t; *c; ++c) {
            int16_t k = *c;
            p->DatoTOn_KeyPress(k);
            if (k) p->DatoTOn.SetText(p->DatoTOn.Text() + QChar(k));
        }
        p->DatoTOn_LostFocus();
        Avanti([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 2);
        EXPECT_EQ(Nuove().size(), std::string(t) == "1.5" ? 0u : 1u) << t;
        // Unchanged, the field shows the clamped text, not the one it had.
        if (std::string(t) == "1.5") {
            EXPECT_EQ(p->DatoTOn.Text(), QStringLiteral("1") + basic::DecimalSeparator() + QStringLiteral("50"));
        }
    }
    EXPECT_EQ(p->DatoTOn.Text(), QStringLiteral("20") + basic::DecimalSeparator() + QStringLiteral("00"));
    EXPECT_EQ(ParametriCalibrazioneGas.TOnMinGas.Valore, 2500);
    // F5: the changeover on the next record.
    int16_t k = forms::vbKeyF1 + 4;
    p->KeyDown(k, 0);
    Avanti([] { return RichiestaCommutazione == -1; }, 2);
    w = Nuove();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_TRUE(w[0] == "3BCE01" || w[0] == "3BCE00");
}

// Enter in the minimum gas time moves the focus on as Tab; the edit is taken
// on leaving the field: one write, the text clamped and right-aligned.
TEST_F(PaginaModiLightTest, EnterInTheMinimumGasTimeMovesOnAndTakesTheEdit) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    p->Avanzate_Click();
    Nuove();
    ASSERT_TRUE(p->DatoTOn.SetFocus());
    QCoreApplication::processEvents();
    ASSERT_TRUE(p->DatoTOn.HasFocus());
    p->DatoTOn.SetText(QString());
    for (const char c : {'2', '5', ',', '1', char(forms::vbKeyReturn)}) {
        int16_t k = c;
        p->DatoTOn_KeyPress(k);
        if (k) p->DatoTOn.SetText(p->DatoTOn.Text() + QChar(k));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(p->DatoTOn.HasFocus());
    Avanti([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 2);
    const auto w = Nuove();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].left(4), "3BD0");
    EXPECT_EQ(p->DatoTOn.Text(), QStringLiteral("20") + basic::DecimalSeparator() + QStringLiteral("00"));
    EXPECT_EQ(ParametriCalibrazioneGas.TOnMinGas.Valore, 2500);
}

// A new link while the page holds a line of the technician's: the blocks are
// not read again over it, the tuning state goes out again before the next
// line (an ECU that restarted left it), and the polled list is read again.
TEST_F(PaginaModiLightTest, ANewLinkPutsTheTuningStateBackBeforeTheNextLine) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    Nuove();
    const double m = ParametriCalibrazioneGas.M.ValoreLetto;
    p->ModiM.SetValue(10);
    Avanti([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 2);
    ASSERT_EQ(Nuove().size(), 1u);
    ASSERT_TRUE(Perdo("21A8", ecusim::FaultRule::Silent(0x21).at(0xA8)));
    ASSERT_TRUE(Avanti([] { return CollegamentoAttivo && SequenzaLettura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; },
                       40));
    Avanti([] { return false; }, 2);
    std::vector<QByteArray> r = Nuove();
    const auto sessione = std::find_if(r.begin(), r.end(), [](const QByteArray& x) { return x.startsWith("10"); });
    ASSERT_NE(sessione, r.end());
    std::vector<QByteArray> dopo;
    for (auto i = sessione; i != r.end(); ++i)
        if (!i->startsWith("10") && !i->startsWith("1A")) dopo.push_back(*i);
    // The polled list without the fuel trims: the link status follows, as at the opening.
    EXPECT_EQ(dopo, (std::vector<QByteArray>{"3BC006FF00", "21DE", "21DC"}));
    EXPECT_NEAR(ParametriCalibrazioneGas.M.Valore, m * 1.1, 1e-9);
    EXPECT_EQ(p->DatoDC(0).Caption(), QStringLiteral("10"));
    EXPECT_TRUE(p->BoxTar[1].Enabled());
    p->ModiM.SetValue(20);
    Avanti([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 2);
    const auto w = Nuove();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].left(4), "3BD0");
}

TEST_F(PaginaModiLightTest, LeavingUnchangedRestoresTheBlockOnly) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    Nuove();
    RispostaMsgBox box{forms::vbYes};
    p->Esci_Click();
    Avanti([] { return PaginaModiLight() == nullptr; }, 2);
    EXPECT_EQ(Nuove(), (std::vector<QByteArray>{"3BC0072020"}));
    EXPECT_TRUE(box.mostrati.empty());
    EXPECT_EQ(PaginaModiLight(), nullptr);
}

// Left unchanged with the link down: the page waits for the ECU, then writes
// the block as read and closes.
TEST_F(PaginaModiLightTest, LeavingUnchangedWithTheLinkDownWaitsForTheEcu) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Perdo("21A8", ecusim::FaultRule::Silent(0x21).at(0xA8)));
    ecu.clearFaults();
    Nuove();
    RispostaMsgBox box{forms::vbYes};
    p->Esci_Click();
    EXPECT_TRUE(box.mostrati.empty());
    ASSERT_EQ(PaginaModiLight(), p);
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua(QStringLiteral("AVVISI"), QStringLiteral("USCITA_IN_ATTESA")));
    // Exit again while it waits: still nothing to ask, nothing to save or tick.
    p->Esci_Click();
    EXPECT_TRUE(box.mostrati.empty());
    ASSERT_EQ(PaginaModiLight(), p);
    ASSERT_TRUE(Avanti([] { return PaginaModiLight() == nullptr; }, 60));
    std::vector<QByteArray> scritte;
    for (const QByteArray& x : Nuove())
        if (x.startsWith("3B")) scritte.push_back(x);
    EXPECT_EQ(scritte, (std::vector<QByteArray>{"3BC0072020"}));
    EXPECT_FALSE(PagineModificate[size_t(kModiLight)]);
}

TEST_F(PaginaModiLightTest, KeepingSavesTheImageAndThePercentages) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    p->ModiM.SetValue(-20);
    Avanti([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 2);
    Nuove();
    {
        RispostaMsgBox box{forms::vbCancel};
        p->Esci_Click();
        Avanti([] { return false; }, 1);
        EXPECT_EQ(box.mostrati.size(), 1u);
        EXPECT_TRUE(Nuove().empty());
        ASSERT_EQ(PaginaModiLight(), p);
    }
    const double m = ParametriCalibrazioneGas.M.Valore;
    RispostaMsgBox box{forms::vbYes};
    p->Esci_Click();
    Avanti([] { return PaginaModiLight() == nullptr; }, 2);
    EXPECT_EQ(Nuove(), (std::vector<QByteArray>{"3BC0072020"}));
    EXPECT_TRUE(PagineModificate[2]);
    ASSERT_TRUE(affinamento::CaricoParametriModiLight(PercorsoImmagineMappa(), false));
    EXPECT_NEAR(ParametriCalibrazioneGas.M.Valore, m, 2.5e-4);  // one raw step
    // Reopened in the same run: the values as read are the line the ECU took,
    // the sliders at 0 over it; the tick stays.
    ScelgoOpzione(kModiLight);
    Giro();
    ASSERT_TRUE(Scorro([] { return SequenzaLettura.Indice == -1 && CodiceAtteso == -1 && PossoInviare; }, 2000));
    ASSERT_NE(PaginaModiLight(), nullptr);
    EXPECT_NEAR(ParametriCalibrazioneGas.M.ValoreLetto, m, 2.5e-4);
    EXPECT_EQ(PercentualiCursori[1], 0);
    EXPECT_EQ(PaginaModiLight()->ModiM.Value(), 0);
    EXPECT_TRUE(PagineModificate[2]);
}

TEST_F(PaginaModiLightTest, DecliningPutsTheEcuAndTheImageBack) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    const double letto = ParametriCalibrazioneGas.M.ValoreLetto;
    p->ModiQD.SetValue(30);
    p->ModiM.SetValue(30);
    Avanti([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 2);
    Nuove();
    RispostaMsgBox box{forms::vbNo};
    p->Esci_Click();
    Avanti([] { return PaginaModiLight() == nullptr; }, 2);
    const auto w = Nuove();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].left(4), "3BD0");
    EXPECT_EQ(w[1], "3BC0072020");
    EXPECT_EQ(PercentualiCursori[0], 0);
    EXPECT_EQ(PercentualiCursori[1], 0);
    EXPECT_FALSE(PagineModificate[2]);
    ASSERT_TRUE(affinamento::CaricoParametriModiLight(PercorsoImmagineMappa(), false));
    EXPECT_NEAR(ParametriCalibrazioneGas.M.Valore, letto, 1e-5);
}

// The idle adjustment on a sample, after the MARCIA slider was moved: the
// steeper the line, the more of the error one tick of petrol time is.
struct CasoMinimo {
    const char* famiglia;
    int32_t marcia;
};

class RegolazioneMinimoTest : public PaginaModiLightTest, public testing::WithParamInterface<CasoMinimo> {};

INSTANTIATE_TEST_SUITE_P(Campioni, RegolazioneMinimoTest,
                         testing::Values(CasoMinimo{"VLA", 0}, CasoMinimo{"S&R", 0}, CasoMinimo{"S&R", 50},
                                         CasoMinimo{"S&R", 100}),
                         [](const testing::TestParamInfo<CasoMinimo>& i) {
                             return std::string(i.param.famiglia[0] == 'S' ? "SR" : i.param.famiglia) + "_" +
                                    std::to_string(i.param.marcia);
                         });

TEST_P(RegolazioneMinimoTest, AnIdleAdjustmentToItsEnd) {
    ModiLight* p = Apro(false, GetParam().famiglia);
    ASSERT_NE(p, nullptr);
    if (GetParam().marcia != 0) {
        p->ModiM.SetValue(GetParam().marcia);
        Avanti([] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; }, 2);
    }
    Nuove();
    p->Aff_Minimo_Click();
    ASSERT_TRUE(p->BoxMinimo.Visible());
    EXPECT_FALSE(p->Esci.Enabled());
    p->TastoStartM_Click();
    EXPECT_TRUE(p->DatoTOn.Locked());
    ASSERT_TRUE(Avanti([] { return FaseRegolazione() == FaseMinimo::Nessuna; }, 300)) << FaseAutomappatura;
    const auto w = Nuove();
    ASSERT_GE(w.size(), 7u);
    EXPECT_EQ(w[0], "3BCE80");
    EXPECT_EQ(w[1].left(4), "3BD0");  // after 10 s of petrol
    EXPECT_EQ(w[2], "3BCD0F0F");      // 4 cylinders, delay 15
    EXPECT_EQ(w[3], "3BCE81");
    for (size_t i = 4; i + 2 < w.size(); ++i) EXPECT_EQ(w[i].left(4), "3BD0") << i;
    EXPECT_EQ(w[w.size() - 2], "3BCD0F03");  // the delay as read
    EXPECT_EQ(w.back(), "3BCE01");
    EXPECT_EQ(p->SegnalazioneMinimo.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraModiLight),
                                                                QStringLiteral("SEGNALAZIONEMINIMO.1")));
    EXPECT_FALSE(RegolazioneMinimoInCorso);
    EXPECT_TRUE(p->TastoStartM.Visible());
    EXPECT_FALSE(p->DatoTOn.Locked());
    // The line was turned to its zero bound and regulated again: the offset
    // is its zero crossing; the minimum time was stored and shown.
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const double zero = -g.Q.Valore / g.M.Valore;
    EXPECT_NEAR(zero, 1.1, 0.1);
    if (!BitParola(g.OpzioniGas.Valore, 1)) {
        EXPECT_EQ(g.TOnMaxExtraInj.Valore, Arrotondo(zero, 3));
    }
    EXPECT_EQ(p->DatoTOn.Text().trimmed(), basic::Format(ConvertoTickInMillisecondi(g.TOnMinGas.Valore),
                                                         QStringLiteral("#0.00")));
}

// A gas cycle's error of exactly 5 % is green and corrects Q by itself; past
// 5 % it is red and the correction is 5 % of the gas time.
TEST_F(PaginaModiLightTest, TheGasCycleErrorBoundIsFivePercent) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    p->Aff_Minimo_Click();
    p->TastoStartM_Click();
    struct Caso {
        const char* ton;  // the ECU's petrol time, ms; 20 ms expected
        const char* errore;
        bool verde;
        double dq;  // the correction of Q: the error x the gas time 20
    } casi[] = {{"21", "5.0", true, 1.0}, {"21.002", "5.0", false, 1.0}, {"20.8", "4.0", true, 0.8},
                {"18", "-10.0", false, -1.0}};
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    MacchinaAutomappatura& a = Automappatura;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.ton);
        g.M.Valore = 1;
        g.Q.Valore = 0;
        a.DeltaVE = 1;
        a.TONBenzina = 20;
        a.KBenzina = 0;
        a.MAPBenzina = 400;
        a.VelocitaCorrezione = 0;
        a.TempoFase = a.TempoStabile = -1;
        RegolazioneMinimo = FaseMinimo::CicloGas;
        for (auto [canale, testo] : {std::pair{1, "400"}, {7, c.ton}, {22, "192"}})
            ScrivoCella(*PosizioneDi(canale), QLatin1String(testo));
        ASSERT_TRUE(p->EseguoRegolazioneMinimo());
        clock::Advance(2500000);
        ASSERT_TRUE(p->EseguoRegolazioneMinimo());
        EXPECT_EQ(FaseRegolazione(), FaseMinimo::AttesaCicloGas);
        EXPECT_NEAR(g.Q.Valore, c.dq, 1e-9);
        EXPECT_EQ(p->DatoErrore.Caption(), QString::fromLatin1(c.errore).replace('.', basic::DecimalSeparator()));
        EXPECT_EQ(p->DatoErrore.BackColor(), c.verde ? kVerde : kRosso);
        EXPECT_EQ(a.TempoStabile != -1, c.verde);
    }
}

TEST_F(PaginaModiLightTest, StopAndTheSupplyLostPutTheEcuBack) {
    for (bool alimentazione : {false, true}) {
        SCOPED_TRACE(alimentazione);
        ModiLight* p = PaginaModiLight() ? PaginaModiLight() : Apro();
        ASSERT_NE(p, nullptr);
        mappa->supplyLost = false;
        p->Aff_Minimo_Click();
        p->TastoStartM_Click();
        ASSERT_TRUE(Avanti([] { return FaseRegolazione() >= FaseMinimo::CicloGas; }, 30));
        Nuove();
        if (alimentazione)
            mappa->supplyLost = true;
        else
            p->TastoStopM_Click();
        ASSERT_TRUE(Avanti([p] { return p->TastoStartM.Visible(); }, 5));
        const auto w = Nuove();
        ASSERT_GE(w.size(), 2u);
        EXPECT_EQ(w[w.size() - 2], "3BCD0F03");
        EXPECT_EQ(w.back(), "3BCE00");
        EXPECT_EQ(p->SegnalazioneMinimo.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraModiLight),
                                                                    QStringLiteral("SEGNALAZIONEMINIMO.0")));
        EXPECT_EQ(FaseRegolazione(), FaseMinimo::Nessuna);
        p->TastoChiudiM_Click();
    }
}

// A request lost while the idle adjustment runs, a poll as well: the
// adjustment stops and, once the link is up again, the stop writes put the
// ECU back.
TEST_F(PaginaModiLightTest, ARequestLostDuringTheIdleAdjustmentStopsIt) {
    struct Caso {
        const char* nome;
        const char* servizio;
        ecusim::FaultRule regola;
        bool inCiclo;  // lost once the gas cycles run, else the first mode write
    };
    const Caso casi[] = {{"poll", "21A8", ecusim::FaultRule::Silent(0x21).at(0xA8), true},
                         {"mode write", "3BCE", ecusim::FaultRule::Silent(0x3B).at(0xCE), false}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ModiLight* p = PaginaModiLight() ? PaginaModiLight() : Apro();
        ASSERT_NE(p, nullptr);
        p->Aff_Minimo_Click();
        p->TastoStartM_Click();
        if (c.inCiclo) {
            ASSERT_TRUE(Avanti([] { return FaseRegolazione() >= FaseMinimo::CicloGas; }, 30));
        }
        ASSERT_TRUE(Perdo(c.servizio, c.regola));
        Nuove();
        EXPECT_FALSE(RegolazioneMinimoInCorso);
        EXPECT_EQ(p->SegnalazioneMinimo.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraModiLight),
                                                                    QStringLiteral("SEGNALAZIONEMINIMO.0")));
        ASSERT_TRUE(Avanti([p] { return CollegamentoAttivo && p->TastoStartM.Visible(); }, 20));
        std::vector<QByteArray> w;
        for (const QByteArray& x : Nuove())
            if (x.startsWith("3BCD") || x.startsWith("3BCE")) w.push_back(x);
        EXPECT_EQ(w, (std::vector<QByteArray>{"3BCD0F03", "3BCE00"}));
        EXPECT_FALSE(mappa->mappingMode);
        EXPECT_EQ(FaseRegolazione(), FaseMinimo::Nessuna);
        EXPECT_TRUE(p->Enabled());
        p->TastoChiudiM_Click();
    }
}

// The idle's MAP equal to MAP0 (no petrol slope to measure): the adjustment
// ends with SEGNALAZIONEMINIMO.2 and its stop writes.
TEST_F(PaginaModiLightTest, AnIdleMapEqualToMap0EndsTheAdjustment) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    ParametriCalibrazioneGas.MAP0.Valore = 400;  // the test engine's idle
    Nuove();
    p->Aff_Minimo_Click();
    p->TastoStartM_Click();
    ASSERT_TRUE(Avanti([p] { return p->TastoStartM.Visible(); }, 30)) << FaseAutomappatura;
    EXPECT_EQ(Nuove(), (std::vector<QByteArray>{"3BCE80", "3BCD0F03", "3BCE00"}));
    EXPECT_EQ(p->SegnalazioneMinimo.Caption(), LeggoTestoLingua(QString::fromLatin1(kFinestraModiLight),
                                                                QStringLiteral("SEGNALAZIONEMINIMO.2")));
    EXPECT_EQ(FaseRegolazione(), FaseMinimo::Nessuna);
    EXPECT_FALSE(RegolazioneMinimoInCorso);
    EXPECT_FALSE(mappa->mappingMode);
    EXPECT_FALSE(p->DatoTOn.Locked());
}

// The switch position on every 0xA8 record; with ALTRO open the 0xA9
// conditions, the water temperature's cell on its bar or its indicator.
TEST_F(PaginaModiLightTest, ThePanelShowsTheSwitchAndTheWaterTemperature) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    forms::Label& commutatore = p->DatoTT2[1];
    Avanti([] { return false; }, 1);
    EXPECT_EQ(commutatore.Caption(), LeggoTestoLingua(QStringLiteral("COMMUTATORE"), QStringLiteral("STATO.0")));
    EXPECT_EQ(commutatore.BackColor(), kRosso);
    mappa->onGas = true;
    Avanti([] { return false; }, 1);
    EXPECT_EQ(commutatore.Caption(), LeggoTestoLingua(QStringLiteral("COMMUTATORE"), QStringLiteral("STATO.1")));
    EXPECT_EQ(commutatore.BackColor(), kVerde);
    p->Avanzate_Click();
    Avanti([] { return false; }, 1);
    const QString acqua = CellaCanale(23).value_or(QString()).trimmed();
    ASSERT_FALSE(acqua.isEmpty());
    ASSERT_GE(ValoreCanale(42), 100);  // the test ECU's water is past its threshold
    EXPECT_TRUE(p->TT2Color[1].Visible());
    EXPECT_FALSE(p->BarraTT2[1].Visible());
    EXPECT_EQ(p->TT2Color[1].ToolTipText(), acqua);
    EXPECT_EQ(p->TT2Color[1].Text(), acqua);
    // Below the threshold the bar carries the value and the tooltip.
    ScrivoCella(*PosizioneDi(42), QStringLiteral("59"));
    p->MostroRecordA9();
    EXPECT_FALSE(p->TT2Color[1].Visible());
    EXPECT_TRUE(p->BarraTT2[1].Visible());
    EXPECT_EQ(p->BarraTT2[1].Value(), 59);
    EXPECT_EQ(p->BarraTT2[1].ToolTipText(), acqua);
}

// The 0xA9 record paints the two states and the switch picture as the 0xA8
// record does: the cells of the last 0xA8 record, the picture only on a change.
TEST_F(PaginaModiLightTest, TheA9RecordPaintsTheStatesAndTheSwitchPicture) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    p->Avanzate_Click();
    Avanti([] { return false; }, 1);
    const std::function<void(forms::Image&, int16_t)> originale = Servizi().ImpostoImmagineComm;
    std::vector<int16_t> figure;
    Servizi().ImpostoImmagineComm = [&](forms::Image&, int16_t i) { figure.push_back(i); };
    for (int canale : {21, 22, 24}) ASSERT_TRUE(PosizioneDi(canale)) << canale;
    ScrivoCella(*PosizioneDi(24), QStringLiteral("3"));
    ScrivoCella(*PosizioneDi(22), QStringLiteral("230"));
    ScrivoCella(*PosizioneDi(21), QStringLiteral("1"));
    for (int16_t i : {2, 4}) p->DatoTT2[i].SetCaption(QStringLiteral("?"));
    p->MostroRecordA9();
    EXPECT_EQ(p->DatoTT2[2].Caption(), CellaCanale(24).value_or(QString()).trimmed());
    EXPECT_EQ(p->DatoTT2[2].BackColor(), ColoroStatoTT2(3));
    EXPECT_EQ(p->DatoTT2[4].Caption(), "230");
    EXPECT_EQ(p->DatoTT2[1].Caption(), LeggoTestoLingua(QStringLiteral("COMMUTATORE"), QStringLiteral("STATO.1")));
    EXPECT_EQ(figure, std::vector<int16_t>{IndiceCommutatore()});
    // The same cells again: no new picture.
    p->MostroRecordA9();
    EXPECT_EQ(figure.size(), 1u);
    Servizi().ImpostoImmagineComm = originale;
}

// NRK's F1 stores the petrol points (the buffer written out first) in a copy;
// F2 puts the copy back over the petrol file and redraws the petrol cloud.
// With a shift key held, or in another edition, both do nothing.
TEST_F(PaginaModiLightTest, F1StoresThePetrolPointsAndF2BringsThemBack) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    p->Aff_Facile_Click();
    const auto scrivo = [](const char* nome, std::initializer_list<std::pair<double, double>> punti) {
        QFile f(CartellaApplicazione + QLatin1Char('/') + QLatin1String(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (auto [x, y] : punti) f.write(*affinamento::RecordPunto(x, y));
    };
    scrivo("PUNTIAFFBENZ.TXT", {{300, 2.5}, {400, 3}, {500, 3.5}});
    BufferPuntiAffinamento& b = Affinamento.Benzina;
    b.Punti[0] = {600, 4};
    b.Punti[1] = {700, 4.5};
    b.Numero = 1;
    forms::PressKey(*p, forms::vbKeyF1);
    EXPECT_FALSE(QFile::exists(CartellaApplicazione + QStringLiteral("/AFFBENZINA.TXT")));
    FlagEdizione.EdizioneNRK = true;
    forms::PressKey(*p, forms::vbKeyF1, 1);
    EXPECT_FALSE(QFile::exists(CartellaApplicazione + QStringLiteral("/AFFBENZINA.TXT")));
    EXPECT_EQ(b.Numero, 1);
    forms::PressKey(*p, forms::vbKeyF1);
    const QByteArray copia = File("AFFBENZINA.TXT");
    EXPECT_EQ(copia, File("PUNTIAFFBENZ.TXT"));
    EXPECT_EQ(copia.size(), 22 * 5);
    EXPECT_EQ(b.Numero, -1);
    scrivo("PUNTIAFFBENZ.TXT", {{800, 5}});
    forms::PressKey(*p, int16_t(forms::vbKeyF1 + 1));
    FlagEdizione.EdizioneNRK = false;
    EXPECT_EQ(File("PUNTIAFFBENZ.TXT"), copia);
    std::vector<double> x;
    for (const forms::ChartPoint& c : p->GraficoAffinamento.Points(tracciaAffinamento::Benzina))
        if (!forms::IsNoValue(c.Y)) x.push_back(c.X);
    EXPECT_EQ(x, (std::vector<double>{300, 400, 500, 600, 700}));
    EXPECT_TRUE(p->Esci.Enabled());
}

TEST_F(PaginaModiLightTest, WorkingPointsOnPetrolThenGas) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    p->Aff_Facile_Click();
    ASSERT_TRUE(p->BoxAffi.Visible());
    p->StartAcq_Click();
    EXPECT_FALSE(p->BoxTar[0].Enabled());
    // Two short records write no line and leave the collection running: the
    // time-out after the first brings a new link, the page reads its blocks
    // again and goes on.
    ecu.addFault(ecusim::FaultRule::Cut(20, 0x21, 2).at(0xA8));
    Nuove();
    for (int i = 0; i < 16; ++i) {
        clock::Advance(125000);
        Invio();
        Giro(4);
        if (m().TimeOutReq.Interval() == 200) TimeOut();  // the trap's
        Giro();
    }
    for (const QByteArray& w : Nuove()) EXPECT_FALSE(w.startsWith("3BD0")) << w.constData();
    EXPECT_TRUE(AcquisizionePuntiAffinamento);
    for (const forms::ChartPoint& c : p->GraficoAffinamento.Points(tracciaAffinamento::Benzina))
        EXPECT_TRUE(forms::IsNoValue(c.Y) || (std::isfinite(c.Y) && c.X >= 100));
    Avanti([] { return Affinamento.Benzina.Numero >= 3; }, 5);
    EXPECT_GE(Affinamento.Benzina.Numero, 3);
    EXPECT_TRUE(File("PUNTIAFFBENZ.TXT").isEmpty());
    const int16_t benzina = Affinamento.Benzina.Numero;
    // The first gas point flushes the petrol buffer.
    mappa->onGas = true;
    ASSERT_TRUE(Avanti([] { return Affinamento.Gas.Numero >= 2; }, 5));
    const QByteArray b = File("PUNTIAFFBENZ.TXT");
    EXPECT_EQ(b.size() % 22, 0);
    EXPECT_GE(b.size(), 22 * (benzina + 1));
    EXPECT_EQ(b.mid(20, 2), "\r\n");
    EXPECT_EQ(Affinamento.Benzina.Numero, -1);
    // The 501st point of a fuel writes the whole buffer.
    Affinamento.Gas.Numero = 499;
    ASSERT_TRUE(Avanti([] { return Affinamento.Gas.Numero == -1; }, 2));
    EXPECT_EQ(File("PUNTIAFF.TXT").size(), 22 * 501);
    p->StopAcq_Click();
    EXPECT_TRUE(p->BoxTar[0].Enabled());
    EXPECT_GT(p->GraficoAffinamento.Points(tracciaAffinamento::Gas).size(), 2u);
    EXPECT_TRUE(p->GraficoAffinamento.Profile(tracciaAffinamento::Gas).NoLine);
}

TEST_F(PaginaModiLightTest, TheGasRedrawRunsInBatchesAndRestarts) {
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    p->Aff_Facile_Click();
    {
        QFile f(CartellaApplicazione + QStringLiteral("/PUNTIAFF.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 5000; ++i) f.write(*affinamento::RecordPunto(300 + i % 700, 2 + (i % 50) / 10.0));
    }
    const auto gas = [p] { return p->GraficoAffinamento.Points(tracciaAffinamento::Gas).size(); };
    p->ModiM.SetValue(5);
    ASSERT_TRUE(p->RidisegnoAffi.Enabled());
    p->RidisegnoAffi.Fire();
    EXPECT_EQ(gas(), 11u);  // the null point and one batch
    for (int i = 0; i < 100; ++i) p->RidisegnoAffi.Fire();
    EXPECT_EQ(gas(), 1011u);
    // A slider move restarts from the first record.
    p->ModiM.SetValue(6);
    p->RidisegnoAffi.Fire();
    EXPECT_EQ(gas(), 11u);
    QElapsedTimer t;
    t.start();
    int turni = 0;
    while (p->RidisegnoAffi.Enabled() && turni < 1000) {
        p->RidisegnoAffi.Fire();
        ++turni;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    EXPECT_EQ(gas(), 5001u);
    EXPECT_EQ(p->NumeroFileAffinamento, -1);
    std::printf("redraw of 5000 points: %.1f ms in %d turns, longest turn %.3f ms\n", ms, turni + 1,
                p->TurnoPiuLungoMs);
    // CHIUDI ends a redraw at its next turn.
    p->ModiM.SetValue(7);
    p->RidisegnoAffi.Fire();
    p->Chiudi_Click();
    p->RidisegnoAffi.Fire();
    EXPECT_FALSE(p->RidisegnoAffi.Enabled());
    EXPECT_EQ(gas(), 11u);
    EXPECT_EQ(p->NumeroFileAffinamento, -1);
}

// An ECU answering M = 0 reads as the smallest M; whatever the page does with
// it, each 0xD0 written carries the line the page holds.
TEST_F(PaginaModiLightTest, AZeroMultiplierFromTheEcu) {
    primaDiAprire = [this] {
        QByteArray d = ecu.record(0xD0);
        d.replace(0, 4, QByteArray(4, '\0'));
        ecu.setRecord(0xD0, d);
    };
    ModiLight* p = Apro();
    ASSERT_NE(p, nullptr);
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    EXPECT_DOUBLE_EQ(g.M.Valore, 1000.0 / 8 / 524288);
    auto campo = [](const QByteArray& w, int at) {
        return int32_t(uint32_t(uint8_t(w[at])) | uint32_t(uint8_t(w[at + 1])) << 8 |
                       uint32_t(uint8_t(w[at + 2])) << 16 | uint32_t(uint8_t(w[at + 3])) << 24);
    };
    auto ultimaLinea = [&](const char* passo) {
        QByteArray d0;
        for (const QByteArray& w : Nuove())
            if (w.startsWith("3BD0")) d0 = QByteArray::fromHex(w);
        if (d0.isEmpty()) return;
        ASSERT_EQ(d0.size(), 24) << passo;
        EXPECT_TRUE(std::isfinite(g.M.Valore) && std::isfinite(g.Q.Valore)) << passo;
        EXPECT_EQ(campo(d0, 2), int32_t(std::nearbyint(g.M.Valore * 8 * 524288 / 1000))) << passo;
        EXPECT_EQ(campo(d0, 6), int32_t(std::nearbyint(g.Q.Valore * 1024))) << passo;
    };
    const auto fermo = [] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1; };
    Nuove();
    for (int32_t v : {-99, 100}) {
        p->ModiM.SetValue(v);
        Avanti(fermo, 2);
        ultimaLinea("MARCIA");
    }
    p->ModiQD.SetValue(10);
    Avanti(fermo, 2);
    ultimaLinea("MINIMO");
    // Working points on gas, redrawn through the line: only whole records.
    p->Aff_Facile_Click();
    p->StartAcq_Click();
    mappa->onGas = true;
    Avanti([] { return false; }, 3);
    p->StopAcq_Click();
    p->ModiM.SetValue(50);
    for (int i = 0; i < 20 && p->RidisegnoAffi.Enabled(); ++i) p->RidisegnoAffi.Fire();
    Avanti(fermo, 2);
    ultimaLinea("redraw");
    for (const forms::ChartPoint& c : p->GraficoAffinamento.Points(tracciaAffinamento::Gas))
        EXPECT_TRUE(std::isfinite(c.Y));
    const QByteArray punti = File("PUNTIAFF.TXT") + File("PUNTIAFFBENZ.TXT");
    EXPECT_EQ(punti.size() % 22, 0);
    for (qsizetype i = 0; i + 22 <= punti.size(); i += 22) EXPECT_TRUE(affinamento::LeggoRecordPunto(punti.mid(i, 22)));
    p->Chiudi_Click();
    // The idle adjustment on that line, then STOP.
    p->Aff_Minimo_Click();
    p->TastoStartM_Click();
    ASSERT_TRUE(Avanti([] { return FaseRegolazione() == FaseMinimo::AttesaCicloGas; }, 40));
    Avanti([] { return FaseRegolazione() != FaseMinimo::AttesaCicloGas; }, 2);  // that cycle's write acknowledged
    ultimaLinea("idle");
    p->TastoStopM_Click();
    ASSERT_TRUE(Avanti([p] { return p->TastoStartM.Visible(); }, 5));
}

}  // namespace
}  // namespace cadrix::test
