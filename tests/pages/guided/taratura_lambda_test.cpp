// The probe self-calibration on the fake clock: scripted live records, one
// step each; phases, crossings, the speed band, the chart and the buttons.
#include "support/app/Banco.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/ModelloLambda.h"
#include "calibration/Stato.h"
#include "link/Gestori.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "livedata/Canali.h"
#include "pages/autocal/Stato.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/Stato.h"
#include "pages/guided/T_Lambda.h"
#include "platform/system/Clock.h"
#include "shell/Finestre.h"
#include "shell/Stato.h"

namespace cadrix::test {
namespace {

QString Segnalazione(int n) { return LeggoTestoLingua("SEGNALAZIONI", QStringLiteral("SEGNALAZIONE_%1").arg(n)); }
FaseTaraturaLambda FaseLambda() { return AutotaraturaLambda; }

class TaraturaLambdaPagina : public BancoFinestra {
protected:
    void SetUp() override {
        clock::SetAutoAdvance(0);  // the clock moves only where the test moves it
        CostruiscoTabellaCanali();
        CaratteristicheCentralina.Lambda1 = 1;
        CaratteristicheCentralina.Lambda2 = 1;
        m().Show();
        AproFinestra(QString::fromLatin1(kFinestraT_Lambda));
        Giro();
        t = PaginaT_Lambda();
        ASSERT_NE(t, nullptr);
        // The model as read: both probes used, voltage probes.
        ConfigurazioneImpiantoLambda.Valore = ConfigurazioneImpiantoLambda.ValoreLetto = 0x30;
        for (SondaLambda& s : ParametriSonde) {
            s.SogliaSuperioreSonda.Valore = s.SogliaSuperioreSonda.ValoreLetto = 520;
            s.SogliaInferioreSonda.Valore = s.SogliaInferioreSonda.ValoreLetto = 380;
            s.LambdaMinSonda.Valore = s.LambdaMinSonda.ValoreLetto = 120;
            s.LambdaMaxSonda.Valore = s.LambdaMaxSonda.ValoreLetto = 880;
        }
        CodiceAtteso = -1;
        t->AggiornoPaginaLambda(0);
        t->SetEnabled(true);
    }

    // A live record 61 A1 of this page's 24 channels, then 250 ms later.
    void Record(double giri, double lambda, double lambda2 = -1) {
        if (lambda2 < 0) lambda2 = lambda;
        QByteArray b = H("61A1");
        auto w = [&](double v) {
            const int x = int(v);
            b.append(char(x & 0xFF));
            b.append(char((x >> 8) & 0xFF));
        };
        auto c = [&](int v) { b.append(char(v)); };
        w(0x0138); c(0); c(0); c(25);            // 13, 32, 21, 22
        w(1200); w(600); w(600); w(600); w(0);   // 0, 1, 23, 2, 47
        w(600); w(600); w(600);                  // 3, 7, 8
        w(giri); w(lambda); w(lambda2);          // 6, 4, 5
        w(3000); w(13800); w(1024); w(1024);     // 27, 9, 12, 16
        c(0); w(100); c(0); c(0); w(0);          // 48, 14, 28, 29, 25
        Gestori().DecodificoRispostaDatiLive(b);
        clock::Advance(250000);
    }
    // The ECU's status reply with its first word.
    void Stato(int primo) { TabellaValoriCanali[0].StatoCentralina[0] = int16_t(primo); }
    void Avvio() {
        Stato(1);
        t->IniTarLambda_Click();
        ASSERT_EQ(TaraturaInCorso, 4 + SondaCorrente);
        Record(3000, 500);  // the speed cell filled
        t->AvantiLambda_Click();
        ASSERT_EQ(FaseLambda(), FaseTaraturaLambda::Preimpostazione);
    }
    // The preset's 5 s over samples 100 .. 900 (21 of them, mean 500), the last one ending it.
    void Preimposto() {
        for (int i = 0; i < 21; ++i) Record(3000, i == 0 ? 100 : i == 1 ? 900 : 500);
    }
    const forms::Chart& grafico() const { return t->GraficoLambda; }

    T_Lambda* t = nullptr;
};

TEST_F(TaraturaLambdaPagina, TheStartWaitsForTheStatusReply) {
    t->IniTarLambda_Click();
    EXPECT_EQ(TaraturaInCorso, -1);
    EXPECT_EQ(t->Msg_Lambda.Caption(), LeggoTestoLingua(kFinestraT_Lambda, "MSG_LAMBDA.0"));
    EXPECT_TRUE(t->Esci.Enabled());
    Stato(1);
    t->IniTarLambda_Click();
    EXPECT_EQ(TaraturaInCorso, 4);
    EXPECT_EQ(FaseLambda(), FaseTaraturaLambda::AttesaGiri);
    EXPECT_EQ(t->Msg_Lambda.Caption(), Segnalazione(37));
    EXPECT_FALSE(t->Esci.Enabled());
    EXPECT_FALSE(t->Sonda[1].Enabled());
    EXPECT_FALSE(t->IniTarLambda.Visible());
    EXPECT_TRUE(t->AvantiLambda.Visible());
    EXPECT_EQ(ParametriSonde[0].LambdaMinSonda.Valore, -1);
    // "Avanti" out of the band does nothing; 4000 is in it.
    Record(4001, 500);
    t->AvantiLambda_Click();
    EXPECT_EQ(FaseLambda(), FaseTaraturaLambda::AttesaGiri);
    Record(4000, 500);
    t->AvantiLambda_Click();
    EXPECT_EQ(FaseLambda(), FaseTaraturaLambda::Preimpostazione);
}

TEST_F(TaraturaLambdaPagina, PhaseTwoPresetsTheThresholdsAndTheScale) {
    Avvio();
    Preimposto();
    const SondaLambda& s = ParametriSonde[0];
    EXPECT_EQ(FaseLambda(), FaseTaraturaLambda::Oscillazione);
    EXPECT_NEAR(s.SogliaSuperioreSonda.Valore, 553.333, 0.001);
    EXPECT_NEAR(s.SogliaInferioreSonda.Valore, 446.667, 0.001);
    EXPECT_EQ(t->SogliaLH.Text().trimmed(), QStringLiteral("553"));
    EXPECT_EQ(t->SogliaLL.Text().trimmed(), QStringLiteral("447"));
    EXPECT_EQ(grafico().Model().Scale[0].Minimum, -100);
    EXPECT_EQ(grafico().Model().Scale[0].Maximum, 1000);
    EXPECT_EQ(t->Msg_Lambda.Caption(), Segnalazione(38));
    // The threshold lines span the plot on the 0..1 axis.
    ASSERT_EQ(grafico().Points(5).size(), 2u);
    EXPECT_EQ(grafico().Points(5)[1].X, 1);
    EXPECT_NEAR(grafico().Points(5)[0].Y, 553.333, 0.001);
    EXPECT_EQ(grafico().Model().Profile[4].XAxis, 2);
}

TEST_F(TaraturaLambdaPagina, TenRisesAndTenFallsEndIt) {
    Avvio();
    Preimposto();
    // Between the thresholds nothing counts; each entry on a side counts once.
    Record(3000, 500);
    for (int i = 0; i < 9; ++i) {
        Record(3000, 900);
        Record(3000, 950);
        Record(3000, 100);
    }
    EXPECT_EQ(TaraturaLambda.NumeroSalite, 9);
    EXPECT_EQ(TaraturaLambda.NumeroDiscese, 9);
    Record(3000, 553);  // between the thresholds: no crossing
    Record(3000, 920);
    EXPECT_EQ(TaraturaInCorso, 4);
    Record(3000, 80);  // the tenth fall: the results within this step
    EXPECT_EQ(TaraturaInCorso, -1);
    EXPECT_EQ(FaseLambda(), FaseTaraturaLambda::Risultati);
    const SondaLambda& s = ParametriSonde[0];
    EXPECT_EQ(s.LambdaMaxSonda.Valore, 950);
    EXPECT_EQ(s.LambdaMinSonda.Valore, 80);
    EXPECT_EQ(t->LambdaM[1].Text().trimmed(), QStringLiteral("950"));
    EXPECT_EQ(t->Msg_Lambda.Caption(), Segnalazione(39));
    EXPECT_TRUE(t->IniTarLambda.Visible());
    EXPECT_TRUE(t->Esci.Enabled());
    EXPECT_TRUE(t->Sonda[1].Enabled());
    // Thresholds from the swing's samples.
    EXPECT_GT(s.SogliaSuperioreSonda.Valore, s.SogliaInferioreSonda.Valore);
    // Its reply still put its point on the chart.
    const auto& punti = grafico().Points(1);
    ASSERT_GE(punti.size(), 2u);
    EXPECT_EQ(punti.back().Y, 80);
    EXPECT_DOUBLE_EQ(punti[1].X - punti[0].X, 0.5);
}

TEST_F(TaraturaLambdaPagina, ACurrentProbeOfProbeTwoTakesEightSeconds) {
    ParametriSonde[1].OpzioniSonda.Valore = 1;
    t->Sonda_Click(1);
    Avvio();
    EXPECT_EQ(TaraturaInCorso, 5);
    Preimposto();
    ASSERT_EQ(FaseLambda(), FaseTaraturaLambda::Oscillazione);
    // 8 s at 4 records a second, whatever the crossings.
    for (int i = 0; i < 31; ++i) Record(3000, 450, 300 + 10 * (i % 7));
    EXPECT_EQ(TaraturaInCorso, 5);
    Record(3000, 450, 300);
    EXPECT_EQ(TaraturaInCorso, -1);
    // The extremes of every in-band sample of the swing, its first (500) included.
    EXPECT_EQ(ParametriSonde[1].LambdaMinSonda.Valore, 300);
    EXPECT_EQ(ParametriSonde[1].LambdaMaxSonda.Valore, 500);
    EXPECT_EQ(ParametriSonde[0].LambdaMinSonda.Valore, 120);  // probe 0 untouched
}

TEST_F(TaraturaLambdaPagina, LeavingTheBandRestartsTheWindowAndWarnsAfterFiveSeconds) {
    Avvio();
    Preimposto();
    for (int i = 0; i < 9; ++i) {
        Record(3000, 900);
        Record(3000, 100);
    }
    Record(1999, 900);  // out of the band: the counts start again
    EXPECT_EQ(TaraturaLambda.NumeroSalite, 0);
    EXPECT_EQ(TaraturaLambda.LatoSoglia, 2);
    EXPECT_FALSE(t->InformoS.Visible());
    for (int i = 0; i < 19; ++i) Record(4500, 900);
    EXPECT_FALSE(t->InformoS.Visible());
    Record(4500, 900);  // 5 s after the first out-of-band step
    EXPECT_TRUE(t->InformoS.Visible());
    EXPECT_EQ(t->InformoS.Caption(), Segnalazione(31));
    Record(3000, 900);  // back in the band: the swing hides it
    EXPECT_FALSE(t->InformoS.Visible());
    EXPECT_EQ(TaraturaLambda.NumeroSalite, 1);
    EXPECT_EQ(ParametriSonde[0].LambdaMaxSonda.Valore, 900);  // kept what it had gathered
}

TEST_F(TaraturaLambdaPagina, CancelRestoresTheValuesAsRead) {
    ParametriSonde[0].SogliaSuperioreSonda.Valore = 700;  // typed, not sent
    Avvio();
    Preimposto();
    t->AnnullaLambda_Click();
    EXPECT_EQ(TaraturaInCorso, -1);
    const SondaLambda& s = ParametriSonde[0];
    EXPECT_EQ(s.SogliaSuperioreSonda.Valore, 520);
    EXPECT_EQ(s.LambdaMinSonda.Valore, 120);
    EXPECT_EQ(t->SogliaLH.Text().trimmed(), QStringLiteral("520"));
    EXPECT_EQ(t->Msg_Lambda.Caption(), Segnalazione(36));
    EXPECT_TRUE(grafico().Points(1).empty());
    EXPECT_TRUE(grafico().Points(5).empty());
    EXPECT_TRUE(t->Esci.Enabled());
    EXPECT_TRUE(t->IniTarLambda.Visible());
}

TEST_F(TaraturaLambdaPagina, PointsHalfASecondApartAndTheScaleMovesAt75Point5) {
    Avvio();
    // TempoCampione 0.5 after the first record of Avvio.
    while (TempoCampione < 75.0) Record(1500, 500);
    EXPECT_EQ(grafico().TimeMaximum(), 75);
    EXPECT_EQ(grafico().Points(1).back().X, 74.5);
    Record(1500, 500);  // the point at 75.0
    EXPECT_EQ(grafico().TimeMaximum(), 75);
    Record(1500, 500);  // 75.5
    EXPECT_EQ(grafico().TimeMinimum(), 25);
    EXPECT_EQ(grafico().TimeMaximum(), 100);
}

}  // namespace
}  // namespace cadrix::test
