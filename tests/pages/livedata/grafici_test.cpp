// The live-data window's charts on the recording renderer: section GRAFICI
// read, repaired and rewritten, channels added and removed, the chart count,
// the scales, the batches of points, the time window and freezing.
#include "pages/livedata/BancoVisualDati.h"

#include "base/TabellaCanali.h"
#include "base/Impostazioni.h"

#include <QFile>
#include "link/Risposta.h"
#include "livedata/DatiLive.h"
#include "obd/Stato.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Menu.h"

namespace cadrix::test {
namespace {

class Grafici : public BancoVisualDati {
protected:
    // Section GRAFICI as given (every other key removed), then the window opened.
    VisualDati* AproCon(std::initializer_list<std::pair<const char*, const char*>> chiavi) {
        QFile::remove(IniImpostazioni());
        for (auto [k, val] : chiavi) ScrivoImpostazione("GRAFICI", QLatin1String(k), QLatin1String(val));
        return Apro();
    }
    QString Grafico(const char* k) { return Ini("GRAFICI", QLatin1String(k)); }
    std::vector<int16_t> Canali() {
        std::vector<int16_t> r;
        for (const ProfiloGrafico& p : TabellaProfili) r.push_back(p.CanaleProfilo);
        return r;
    }
    std::vector<int16_t> GraficiDi() {
        std::vector<int16_t> r;
        for (const ProfiloGrafico& p : TabellaProfili) r.push_back(p.GraficoProfilo);
        return r;
    }
    // Opens the pop-up of plot p as a right click does and chooses an entry.
    void Scelgo(int16_t piano, forms::Menu& voce) {
        forms::SetPopupHook([&](forms::Menu&, float, float) { voce.Click(); });
        v().GraficoDati.PlotMouseDown(forms::vbRightButton, 0, piano, 0, 0);
        forms::SetPopupHook(nullptr);
    }
    // Records through the decoder, each 150 ms after the last.
    void Record(int n) {
        for (int i = 0; i < n; ++i) {
            DecodificoRispostaDatiLive(Risposta(RecordA1(2000, timbro_, 0)));
            timbro_ += 150;
        }
    }
    int timbro_ = 0;
};

using V = std::vector<int16_t>;

TEST_F(Grafici, ANewSettingsFileGivesTwoChartsOfTwoChannels) {
    ASSERT_NE(Apro(), nullptr);
    EXPECT_EQ(NumeroGrafici, 2);
    EXPECT_EQ(ProfiliUsati, 4);
    EXPECT_EQ(Canali(), (V{0, 1, 7, 8, -1, -1, -1, -1, -1, -1}));
    const forms::ChartModel& g = v().GraficoDati.Model();
    EXPECT_EQ(g.Plots, 2);
    EXPECT_EQ(g.Plot[0].Scales, 2);
    EXPECT_EQ(g.Plot[1].Scales, 2);
    EXPECT_EQ(g.Plot[0].HeightPercent, 50);
    EXPECT_TRUE(g.Stacked);
    EXPECT_EQ(g.Profile[2].Scale, 3);
    EXPECT_TRUE(g.Profile[2].Visible);
    EXPECT_FALSE(g.Profile[4].Visible);
    EXPECT_TRUE(g.Scale[0].Grid);   // the first trace of each chart has the grid
    EXPECT_FALSE(g.Scale[1].Grid);
    EXPECT_TRUE(g.Scale[2].Grid);
    EXPECT_EQ(g.Time.Maximum, 30);
    EXPECT_EQ(g.Time.Tick, 5);
    EXPECT_EQ(ProfiloCanale[7], 3);
    EXPECT_TRUE(v().MenuG[1]->Checked());
    EXPECT_EQ(g.Scale[0].Title, TabellaCanali[0].Nome.trimmed());
    EXPECT_EQ(g.Profile[0].Colour, TabellaCanali[0].Colore);
}

TEST_F(Grafici, WithoutKeysTheLowestChartableChannelIsChartedAlone) {
    ASSERT_NE(AproCon({}), nullptr);
    EXPECT_EQ(Canali()[0], 0);
    EXPECT_EQ(ProfiliUsati, 1);
    EXPECT_EQ(NumeroGrafici, 1);
    EXPECT_EQ(Grafico("NGrafici"), "1");
    EXPECT_EQ(Grafico("CanaleP1"), "0");
    EXPECT_EQ(Grafico("GraficoP1"), "1");
    // It cannot be removed while alone; a second one comes and goes.
    Scelgo(1, *v().chgrafico[0]);
    EXPECT_EQ(ProfiliUsati, 1);
    Scelgo(1, *v().chgrafico[6]);
    EXPECT_EQ(ProfiliUsati, 2);
    EXPECT_EQ(Grafico("CanaleP2"), "6");
    Scelgo(1, *v().chgrafico[6]);
    EXPECT_EQ(ProfiliUsati, 1);
    EXPECT_EQ(Grafico("CanaleP2"), "-1");
    EXPECT_EQ(Grafico("GraficoP2"), "0");
}

TEST_F(Grafici, ChannelNumbersOutsideTheRecordFreeTheirSlot) {
    struct Caso {
        const char* canale;
        const char* famiglia;
        int16_t atteso;
    };
    const Caso casi[] = {
        {"20", "", -1},   {"47", "TDX", -1}, {"49", "", -1}, {"99", "", -1},  {"154", "", -1},
        {"-5", "", -1},   {"120", "", 120},  {"10", "", -1},  // IX: not in the live record
        {"20", "TDX", 20}, {"47", "", 47},  {"6.4", "", 6},
    };
    for (const Caso& c : casi) {
        FamigliaCentralina = QLatin1String(c.famiglia);
        ASSERT_NE(AproCon({{"NGrafici", "1"}, {"CanaleP1", "0"}, {"CanaleP3", c.canale}}), nullptr);
        EXPECT_EQ(Canali()[2], c.atteso) << c.canale << " " << c.famiglia;
        v().Esci();
        Giro();
    }
    EXPECT_EQ(ProfiloOBD[20], -1);
}

TEST_F(Grafici, ChartNumbersAreHeldAndEmptyChartsCloseUp) {
    // GraficoP2 0 goes to chart 1, 7 to the last chart, "x" leaves the slot uncounted.
    ASSERT_NE(AproCon({{"NGrafici", "3"}, {"CanaleP1", "0"}, {"GraficoP1", "1"}, {"CanaleP2", "1"},
                       {"GraficoP2", "0"}, {"CanaleP3", "6"}, {"GraficoP3", "7"}, {"CanaleP4", "7"},
                       {"GraficoP4", "x"}}),
              nullptr);
    // Chart 2 was empty: chart 3 became chart 2.
    EXPECT_EQ(NumeroGrafici, 2);
    EXPECT_EQ(GraficiDi(), (V{1, 1, 2, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(ProfiliUsati, 3);
    EXPECT_EQ(Grafico("NGrafici"), "2");
    EXPECT_EQ(Grafico("GraficoP3"), "2");
    EXPECT_EQ(Grafico("GraficoP5"), "-1");  // all ten rewritten
    EXPECT_EQ(Canali()[3], 7);              // kept, on no chart
    v().Esci();
    Giro();

    // Charts 1 and 2 empty: chart 3 is chart 1.
    ASSERT_NE(AproCon({{"NGrafici", "3"}, {"CanaleP1", "6"}, {"GraficoP1", "3"}}), nullptr);
    EXPECT_EQ(NumeroGrafici, 1);
    EXPECT_EQ(GraficiDi()[0], 1);
    EXPECT_EQ(Grafico("NGrafici"), "1");
    v().Esci();
    Giro();

    // A chart above the count goes to the last chart, and the file says so.
    ASSERT_NE(AproCon({{"NGrafici", "1"}, {"CanaleP1", "0"}, {"CanaleP2", "6"}, {"GraficoP2", "2"}}), nullptr);
    EXPECT_EQ(NumeroGrafici, 1);
    EXPECT_EQ(GraficiDi()[1], 1);
    EXPECT_EQ(Grafico("GraficoP2"), "1");
    EXPECT_EQ(v().GraficoDati.Model().Plot[0].Scales, 2);
}

TEST_F(Grafici, RemovingTheLastChannelOfAChartClosesIt) {
    ASSERT_NE(Apro(), nullptr);  // 0, 1 on chart 1; 7, 8 on chart 2
    Scelgo(1, *v().chgrafico[0]);
    Scelgo(1, *v().chgrafico[1]);
    EXPECT_EQ(NumeroGrafici, 1);
    EXPECT_EQ(GraficiDi(), (V{0, 0, 1, 1, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(v().MenuG[0]->Checked());
    EXPECT_FALSE(v().MenuG[1]->Checked());
    EXPECT_EQ(Grafico("NGrafici"), "1");
    EXPECT_EQ(Grafico("GraficoP3"), "1");
    EXPECT_EQ(v().GraficoDati.Model().Plots, 1);

    // The same with an OBD value: nothing written.
    TabellaValoriOBD[20].Visualizzato = TabellaValoriOBD[20].Disponibile = -1;
    v().MenuG_Click(1);  // two charts again: chart 2 gets the lowest free channel
    EXPECT_EQ(NumeroGrafici, 2);
    EXPECT_EQ(Canali()[0], 0);
    EXPECT_EQ(GraficiDi()[0], 2);
    Scelgo(2, *v().chgraficoOBD[20]);
    EXPECT_EQ(Canali()[1], 120);
    Scelgo(2, *v().chgrafico[0]);
    Scelgo(2, *v().chgraficoOBD[20]);
    EXPECT_EQ(NumeroGrafici, 1);
    EXPECT_EQ(Grafico("CanaleP2"), "-1");  // from the first removal, not the OBD one
    EXPECT_EQ(Grafico("NGrafici"), "2");   // as the chart menu left it
}

TEST_F(Grafici, TheLimitsOfChannelsAndCharts) {
    ASSERT_NE(AproCon({{"NGrafici", "1"}, {"CanaleP1", "0"}, {"CanaleP2", "1"}, {"CanaleP3", "2"},
                       {"CanaleP4", "3"}, {"CanaleP5", "4"}, {"CanaleP6", "5"}, {"CanaleP7", "6"},
                       {"CanaleP8", "7"}, {"CanaleP9", "8"}}),
              nullptr);
    EXPECT_EQ(ProfiliUsati, 9);
    v().MenuG_Click(2);  // 9 + 2 > 10
    EXPECT_EQ(NumeroGrafici, 1);
    Scelgo(1, *v().chgrafico[9]);
    EXPECT_EQ(ProfiliUsati, 10);
    Scelgo(1, *v().chgrafico[12]);  // an eleventh
    EXPECT_EQ(ProfiliUsati, 10);
    EXPECT_EQ(ProfiloCanale[12], -1);

    // One to two charts discards the points; three to one keeps them.
    Scelgo(1, *v().chgrafico[9]);
    v().GraficoDati.Append(1, std::vector<forms::ChartPoint>{{1, 1}});
    v().MenuG_Click(1);
    EXPECT_TRUE(v().GraficoDati.Points(1).empty());
    EXPECT_EQ(Canali()[9], 9);  // the lowest free chartable channel
    EXPECT_EQ(GraficiDi()[9], 2);
    v().GraficoDati.Append(1, std::vector<forms::ChartPoint>{{1, 1}});
    v().MenuG_Click(0);
    EXPECT_EQ(NumeroGrafici, 1);
    EXPECT_EQ(v().GraficoDati.Points(1).size(), 1u);
    EXPECT_EQ(GraficiDi()[9], 1);
    EXPECT_EQ(Grafico("GraficoP10"), "1");

    // A channel of chart 1 is not ticked in chart 2's pop-up, and choosing it there does nothing.
    Scelgo(1, *v().chgrafico[8]);
    Scelgo(1, *v().chgrafico[7]);
    v().MenuG_Click(1);
    EXPECT_EQ(ProfiloCanale[7], int16_t(8));
    std::vector<bool> spunte;
    forms::SetPopupHook([&](forms::Menu&, float, float) {
        spunte = {v().chgrafico[0]->Checked(), v().chgrafico[7]->Checked()};
        v().chgrafico[0]->Click();
    });
    const int16_t prima = ProfiliUsati;
    v().GraficoDati.PlotMouseDown(forms::vbRightButton, 0, 2, 0, 0);
    forms::SetPopupHook(nullptr);
    EXPECT_EQ(spunte, (std::vector<bool>{false, true}));
    EXPECT_EQ(ProfiliUsati, prima);
    EXPECT_EQ(v().GraficoSelezionato, -1);
}

TEST_F(Grafici, FixedScalesOfAChartShareItsGridLines) {
    ASSERT_NE(AproCon({{"NGrafici", "1"}, {"CanaleP1", "7"}, {"CanaleP2", "9"}}), nullptr);
    const forms::ChartModel& g = v().GraficoDati.Model();
    EXPECT_EQ(g.Scale[0].Mode, 1);
    EXPECT_EQ(g.Scale[0].Tick, 3);
    EXPECT_EQ(g.Scale[1].Tick, 2500);
    EXPECT_EQ(g.Scale[1].Maximum, 20000);
    EXPECT_EQ(LineeGrafico[0], 9);
}

TEST_F(Grafici, BatchesOpenWithTheGapAndTheTimeWindowMovesInSteps) {
    ParametriCollegamento.TempoAcqDati = 150;
    ASSERT_NE(Apro(), nullptr);
    forms::RecordingChartRenderer& r = Registro();
    r.ClearLog();
    Record(4);
    EXPECT_TRUE(r.Log().empty());
    Record(1);  // positions 2..6 with the gap at 1: six points
    ASSERT_EQ(r.Log().size(), 1u);
    EXPECT_EQ(r.Log()[0].Change.Appended[0], 6);
    EXPECT_EQ(r.Log()[0].Change.Appended[4], 0);  // a free slot
    const auto& p = v().GraficoDati.Points(1);
    ASSERT_EQ(p.size(), 6u);
    EXPECT_TRUE(forms::IsNoValue(p[0].Y));
    EXPECT_EQ(p[1].X, 0);
    EXPECT_EQ(p[1].Y, 1200);
    EXPECT_NEAR(p[5].X, 0.6, 1e-9);
    Record(5);
    EXPECT_EQ(r.Log().size(), 1u);
    Record(1);
    EXPECT_EQ(r.Log().size(), 2u);
    EXPECT_EQ(v().GraficoDati.Points(1).size(), 12u);

    // 31.2 s with the window at 0..30 moves it to 5..35; 36 s to 10..40.
    timbro_ = 31200 - 5 * 150;
    Record(6);
    EXPECT_NEAR(TempoCampione, 31.2, 1e-9);
    EXPECT_EQ(v().GraficoDati.TimeMinimum(), 5);
    EXPECT_EQ(v().GraficoDati.TimeMaximum(), 35);
    timbro_ = 36000 - 5 * 150;
    Record(6);
    EXPECT_EQ(v().GraficoDati.TimeMinimum(), 10);
    EXPECT_EQ(v().GraficoDati.TimeMaximum(), 40);
}

TEST_F(Grafici, OneSamplePerBatchDrawsOnlyTheGapFirst) {
    ParametriCollegamento.TempoAcqDati = 1000;
    ASSERT_NE(Apro(), nullptr);
    Record(1);
    ASSERT_EQ(v().GraficoDati.Points(1).size(), 1u);
    EXPECT_TRUE(forms::IsNoValue(v().GraficoDati.Points(1)[0].Y));
    Record(1);
    ASSERT_EQ(v().GraficoDati.Points(1).size(), 2u);
    EXPECT_EQ(v().GraficoDati.Points(1)[1].Y, 1200);
}

TEST_F(Grafici, BloccaStopsTheFeedingAndSbloccaEmptiesTheBuffer) {
    ASSERT_NE(Apro(), nullptr);
    Record(3);
    v().Premo("Blocca");
    const int16_t indice = IndiceBufferGrafico;
    const size_t punti = v().GraficoDati.Points(1).size();
    Record(20);
    EXPECT_EQ(IndiceBufferGrafico, indice);
    EXPECT_EQ(v().GraficoDati.Points(1).size(), punti);
    // Frozen: the pop-up is not offered.
    bool aperto = false;
    forms::SetPopupHook([&](forms::Menu&, float, float) { aperto = true; });
    v().GraficoDati.PlotMouseDown(forms::vbRightButton, 0, 1, 0, 0);
    EXPECT_FALSE(aperto);
    forms::SetPopupHook(nullptr);
    v().MenuG_Click(5);  // Sblocca through the menu
    EXPECT_FALSE(GraficoBloccato);
    EXPECT_EQ(IndiceBufferGrafico, -1);
    for (const auto& slot : BufferGrafici) EXPECT_TRUE(forms::IsNoValue(slot[3].Valore));
    Record(5);
    const auto& p = v().GraficoDati.Points(1);
    ASSERT_EQ(p.size(), punti + 6);
    EXPECT_TRUE(forms::IsNoValue(p[punti].Y));  // the break after the release
}

TEST_F(Grafici, ThePopUpOpensAtTheTopLeftOfThePlotArea) {
    ASSERT_NE(Apro(), nullptr);
    Registro().SetPlotArea(2, 450, 3000);
    float x = 0, y = 0;
    forms::SetPopupHook([&](forms::Menu& m, float px, float py) {
        EXPECT_EQ(&m, &v().CanaliGraficabili);
        x = px;
        y = py;
    });
    v().GraficoDati.PlotMouseDown(forms::vbLeftButton, 0, 2, 10, 10);
    EXPECT_EQ(x, 0);
    v().GraficoDati.PlotMouseDown(forms::vbRightButton, 0, 2, 10, 10);
    EXPECT_EQ(x, v().GraficoDati.Left() + 450);
    EXPECT_EQ(y, v().GraficoDati.Top() + 3000);
    EXPECT_EQ(v().GraficoSelezionato, 2);
    EXPECT_TRUE(v().chgrafico[7]->Checked());
    EXPECT_FALSE(v().chgrafico[0]->Checked());
    // OBD entries stay hidden until the vehicle's values are known.
    for (const auto& m : v().chgraficoOBD) EXPECT_FALSE(m->Visible());
    EXPECT_FALSE(v().chsep->Visible());
}

}  // namespace
}  // namespace cadrix::test
