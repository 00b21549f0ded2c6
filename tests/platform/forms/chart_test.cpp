// The chart control's model on the recording renderer, the Qt Charts
// renderer run through a layout, gaps and scrolling, the toolbar, the line
// and menu shortcuts.
#include "platform/forms/Chart.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Line.h"
#include "platform/forms/Toolbar.h"

#include <QCoreApplication>
#include <QLineSeries>
#include <QChartView>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace cadrix::forms {
namespace {

class PaginaGrafico : public Form {
public:
    PaginaGrafico() : Form("PaginaGrafico") { SetClientSize(9000, 6000); }
    Toolbar Barra{*this};
    TextBox Testo{Barra};
    Chart Grafico{*this};
    Line Riga{*this};
    Menu File{*this};
    Menu Voce{File};
    Menu Altra{File};
};

std::vector<ChartPoint> Punti(std::initializer_list<std::pair<double, double>> l) {
    std::vector<ChartPoint> v;
    for (auto [x, y] : l) v.push_back({x, y});
    return v;
}

TEST(Chart, PropertiesChangeTheModelAndRedrawTellsTheRendererWhatChanged) {
    RecordingCharts registrati;
    PaginaGrafico p;
    Chart& g = p.Grafico;
    RecordingChartRenderer* r = RecordingOf(g);
    ASSERT_NE(r, nullptr);

    g.SetNumberOfProfiles(12);  // held to 10
    EXPECT_EQ(g.NumberOfProfiles(), 10);
    g.SetNumberOfPlots(0);
    EXPECT_EQ(g.NumberOfPlots(), 1);
    g.Profile(3).Colour = 0xFF;
    g.Scale(2).Mode = 1;
    g.Redraw();
    ASSERT_EQ(r->Log().size(), 1u);
    EXPECT_TRUE(r->Log()[0].Change.Layout);

    // Points and the time range alone are no new layout.
    g.Append(3, Punti({{0, 1}, {1, 2}}));
    g.SetTimeRange(5, 35);
    g.Redraw();
    ASSERT_EQ(r->Log().size(), 2u);
    EXPECT_FALSE(r->Log()[1].Change.Layout);
    EXPECT_TRUE(r->Log()[1].Change.TimeRange);
    EXPECT_EQ(r->Log()[1].Change.Appended[2], 2);
    EXPECT_EQ(g.TimeMinimum(), 5);
    EXPECT_EQ(g.TimeMaximum(), 35);
    EXPECT_EQ(g.Redraws(), 2);

    // Out-of-range numbers do not reach outside the model.
    g.Append(0, Punti({{0, 1}}));
    g.Append(11, Punti({{0, 1}}));
    EXPECT_EQ(g.Points(3).size(), 2u);
}

TEST(Chart, CapacityKeepsTheNewestPointsAndClearsOneOrAll) {
    RecordingCharts registrati;
    PaginaGrafico p;
    Chart& g = p.Grafico;
    std::vector<ChartPoint> molti;
    for (int i = 0; i < 10005; ++i) molti.push_back({double(i), double(i)});
    g.Append(1, molti);
    ASSERT_EQ(g.Points(1).size(), size_t(kProfileCapacity));
    EXPECT_EQ(g.Points(1).front().X, 5);
    EXPECT_EQ(g.Points(1).back().X, 10004);

    // Capacity 1 and back to 10000 discards the points; a replaced array stays.
    g.Append(2, Punti({{0, 1}, {1, 1}}));
    g.SetCapacity(1, 1);
    EXPECT_EQ(g.Points(1).size(), 1u);
    const auto vuoto = Punti({{0, kNoValue}});
    g.ReplacePoints(1, vuoto);
    g.SetCapacity(1, kProfileCapacity);
    ASSERT_EQ(g.Points(1).size(), 1u);
    EXPECT_TRUE(IsNoValue(g.Points(1)[0].Y));
    EXPECT_EQ(g.Points(2).size(), 2u);

    g.Clear(2);
    EXPECT_TRUE(g.Points(2).empty());
    g.Append(2, Punti({{0, 1}}));
    g.ClearAll();
    for (int i = 1; i <= kChartProfiles; ++i) EXPECT_TRUE(g.Points(i).empty()) << i;
}

TEST(Chart, ScalesBelongToThePlotsInOrder) {
    ChartModel m;
    m.Plot[0].Scales = 2;
    m.Plot[1].Scales = 0;
    m.Plot[2].Scales = 3;
    const int atteso[] = {0, 1, 1, 3, 3, 3, 0, 0, 0, 0, 0};
    for (int s = 0; s <= 10; ++s) EXPECT_EQ(m.PlotOfScale(s), atteso[s]) << s;
    EXPECT_TRUE(IsNoValue(1.79E+308));
    EXPECT_TRUE(IsNoValue(1.5E+308));
    EXPECT_FALSE(IsNoValue(1E+300));
}

TEST(Chart, PlotAreaAndMouseComeFromTheRenderer) {
    RecordingCharts registrati;
    PaginaGrafico p;
    RecordingOf(p.Grafico)->SetPlotArea(2, 600, 1500);
    EXPECT_EQ(p.Grafico.PlotLeft(2), 600);
    EXPECT_EQ(p.Grafico.PlotTop(2), 1500);
    EXPECT_EQ(p.Grafico.PlotLeft(4), 0);
    int16_t premuto = 0;
    p.Grafico.PlotMouseDown = [&](int16_t b, int16_t, int16_t plot, float, float) { premuto = int16_t(b * 10 + plot); };
    p.Grafico.PlotMouseDown(vbRightButton, 0, 3, 0, 0);
    EXPECT_EQ(premuto, 23);
}

// The Qt Charts renderer: a run of points broken by no-value points becomes
// one series per run, old points leave the series as the time axis moves,
// and a mouse press on a plot is reported with its number.
TEST(ChartQt, GapsBreakTheTraceAndOldPointsLeave) {
    PaginaGrafico p;
    Chart& g = p.Grafico;
    ASSERT_EQ(RecordingOf(g), nullptr);
    g.Move(0, 0, 9000, 6000);
    g.SetNumberOfProfiles(10);
    g.SetNumberOfPlots(2);
    g.Plot(1).Scales = 1;
    g.Plot(2).Scales = 1;
    g.Scale(1).Visible = true;
    g.Scale(1).Mode = 1;
    g.Scale(1).Minimum = 0;
    g.Scale(1).Maximum = 24;
    g.Scale(1).Tick = 3;
    g.Scale(2).Visible = true;
    g.Profile(1).Visible = g.Profile(1).Shown = true;
    g.Profile(1).Scale = 1;
    g.Profile(2).Visible = g.Profile(2).Shown = true;
    g.Profile(2).Scale = 2;
    g.TimeScale().Minimum = 0;
    g.TimeScale().Maximum = 30;
    g.Redraw();
    p.Show();
    QCoreApplication::processEvents();

    g.Append(1, Punti({{1, 1}, {2, 2}, {3, kNoValue}, {4, 4}, {5, 5}}));
    g.Append(2, Punti({{1, 100}, {2, 200}}));
    g.Redraw();
    auto series = [&](int plot) {
        auto viste = p.Grafico.Widget()->findChildren<QChartView*>();
        std::vector<int> n;
        for (QAbstractSeries* s : viste.at(plot - 1)->chart()->series())
            n.push_back(int(static_cast<QLineSeries*>(s)->count()));
        return n;
    };
    EXPECT_EQ(series(1), (std::vector<int>{2, 2}));
    EXPECT_EQ(series(2), (std::vector<int>{2}));

    // The window moves on: runs older than one span before it go.
    g.SetTimeRange(70, 100);
    g.Append(1, Punti({{71, 7}}));
    g.Redraw();
    EXPECT_EQ(series(1), (std::vector<int>{2}));  // one point before the window stays, for the line into it
    EXPECT_TRUE(series(2).empty());
    EXPECT_EQ(g.Points(1).size(), 6u);  // the model keeps them

    int16_t piano = 0;
    g.PlotMouseDown = [&](int16_t, int16_t, int16_t plot, float, float) { piano = plot; };
    auto viste = p.Grafico.Widget()->findChildren<QChartView*>();
    QWidget* vp = viste.at(1)->viewport();
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(10, 10), vp->mapToGlobal(QPointF(10, 10)), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &e);
    EXPECT_EQ(piano, 2);
    EXPECT_GE(g.PlotTop(2), g.PlotTop(1));
}

TEST(Toolbar, ButtonsByKeyTwoStateAndClicksOnlyWhenUsable) {
    PaginaGrafico p;
    Toolbar& t = p.Barra;
    t.AddButton("Inizio");
    t.AddButton("Esci");
    t.AddButton("Alpha", 1);
    std::vector<QString> premuti;
    t.ButtonClick = [&](ToolbarButton& b) { premuti.push_back(b.Key() + QString::number(b.Value())); };

    ASSERT_NE(t.Button("ALPHA"), nullptr);
    EXPECT_EQ(t.Button("nessuno"), nullptr);
    t.ClickButton("alpha");
    t.ClickButton("Alpha");
    t.Button("Esci")->SetEnabled(false);
    t.ClickButton("Esci");
    t.Button("Inizio")->SetValue(1);  // drawn pressed: a click keeps it so
    t.ClickButton("Inizio");
    EXPECT_EQ(premuti, (std::vector<QString>{"Alpha1", "Alpha0", "Inizio1"}));

    // Hidden buttons take no room.
    EXPECT_EQ(t.Button("Esci")->Left(), t.Button("Inizio")->Left() + t.Button("Inizio")->Width());
    t.Button("Esci")->SetVisible(false);
    EXPECT_EQ(t.Button("Alpha")->Left(), t.Button("Inizio")->Left() + t.Button("Inizio")->Width());
    t.ClickButton("Esci");
    EXPECT_EQ(premuti.size(), 3u);
    t.Button("Esci")->SetToolTipText("F2 - Fine");
    EXPECT_EQ(t.Button("Esci")->ToolTipText(), "F2 - Fine");
}

TEST(Toolbar, TakesTheTopStripOfItsForm) {
    PaginaGrafico p;
    p.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.Barra.Top(), 0);
    EXPECT_EQ(p.Barra.Width(), p.ScaleWidth());
    p.Testo.Move(3000, 60, 1200, 300);
    EXPECT_EQ(p.Testo.Left(), 3000);
}

TEST(Line, EndsInTwips) {
    PaginaGrafico p;
    p.Riga.SetPoints(0, 1500, 3000, 1500);
    EXPECT_EQ(p.Riga.X2(), 3000);
    EXPECT_EQ(p.Riga.Y1(), 1500);
    EXPECT_EQ(p.Riga.Top(), 1500);
    EXPECT_EQ(p.Riga.Width(), 3015);
}

TEST(Menu, ShortcutsChooseEnabledItemsBeforeTheFormSeesTheKey) {
    PaginaGrafico p;
    p.SetKeyPreview(true);
    int voce = 0, altra = 0;
    std::vector<int16_t> tasti;
    p.Voce.Click = [&] { ++voce; };
    p.Altra.Click = [&] { ++altra; };
    p.KeyDown = [&](int16_t& k, int16_t) { tasti.push_back(k); };
    p.Voce.SetCaption("Inizio");
    p.Voce.SetShortcut(vbKeyF1 + 1, vbShiftMask);
    p.Altra.SetShortcut(vbKeyF1 + 4, vbShiftMask);
    p.Show();
    PressKey(p, vbKeyF1 + 1, vbShiftMask);
    EXPECT_EQ(voce, 1);
    PressKey(p, vbKeyF1 + 1, 0);  // no shift: an ordinary key
    EXPECT_EQ(voce, 1);
    EXPECT_EQ(tasti, std::vector<int16_t>{int16_t(vbKeyF1 + 1)});
    p.Altra.SetEnabled(false);
    PressKey(p, vbKeyF1 + 4, vbShiftMask);
    EXPECT_EQ(altra, 0);
    EXPECT_EQ(tasti.size(), 2u);
}

}  // namespace
}  // namespace cadrix::forms
