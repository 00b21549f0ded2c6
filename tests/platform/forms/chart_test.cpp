// The chart control's model on the recording renderer, the painted chart run
// through a layout, gaps and scrolling, the toolbar, the line and menu
// shortcuts.
#include "platform/forms/Chart.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Line.h"
#include "platform/forms/Toolbar.h"

#include "platform/forms/internal/ChartQt.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

// A page reads the scales and profiles on every record: only a real change
// of them lays the chart out again; the record's point is appended.
TEST(Chart, ReadingAPartIsNoNewLayoutChangingOneIs) {
    RecordingCharts registrati;
    PaginaGrafico p;
    Chart& g = p.Grafico;
    RecordingChartRenderer* r = RecordingOf(g);
    g.Scale(1).Visible = true;
    g.Profile(1).Visible = true;
    g.Redraw();
    struct Caso {
        const char* cosa;
        std::function<void()> azione;
        bool layout;
    };
    double letto = 0;
    const Caso casi[] = {
        {"reads", [&] { letto = g.Scale(1).Maximum + g.Profile(1).Colour + g.Plot(1).HeightPercent + g.TimeScale().Tick; }, false},
        {"the same value written", [&] { g.Scale(1).Maximum = g.Model().Scale[0].Maximum; }, false},
        {"the time range through the time scale", [&] { g.TimeScale().Maximum += 5; }, false},
        {"a scale's maximum", [&] { g.Scale(1).Maximum += 1; }, true},
        {"a profile's colour", [&] { g.Profile(1).Colour = 0xFF; }, true},
        {"a plot's height", [&] { g.Plot(1).HeightPercent = 50; }, true},
        {"the time axis title", [&] { g.TimeScale().Title = QStringLiteral("s"); }, true},
    };
    double t = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        c.azione();
        const ChartPoint q{t++, 1};
        g.Append(1, {&q, 1});
        g.Redraw();
        const ChartChange& d = r->Log().back().Change;
        EXPECT_EQ(d.Layout, c.layout);
        if (!c.layout) {
            EXPECT_EQ(d.Appended[0], 1);
        }
    }
    EXPECT_TRUE(r->Log()[3].Change.TimeRange);
    (void)letto;
}

// A trace over time that scrolls keeps the points of its window and one
// before it, however long it runs; a trace on the hidden 0..1 axis keeps its own.
TEST(Chart, ATimeTraceKeepsOnlyItsWindow) {
    RecordingCharts registrati;
    PaginaGrafico p;
    Chart& g = p.Grafico;
    g.SetNumberOfProfiles(2);
    g.SetTimeRange(0, 20);
    g.Profile(2).XAxis = 2;
    for (int i = 0; i < 4000; ++i) {  // 1000 s at 4 points a second
        const double t = i * 0.25;
        if (t > g.TimeMaximum()) g.SetTimeRange(g.TimeMinimum() + 20, g.TimeMaximum() + 20);
        const ChartPoint q{t, double(i % 7)};
        g.Append(1, {&q, 1});
        if (i < 100) g.Append(2, {&q, 1});
    }
    const auto& punti = g.Points(1);
    ASSERT_GE(punti.size(), 2u);
    EXPECT_LT(punti[0].X, g.TimeMinimum());
    EXPECT_GE(punti[1].X, g.TimeMinimum());
    EXPECT_EQ(punti.back().X, 999.75);
    EXPECT_LE(punti.size(), size_t(20 / 0.25 + 2));
    EXPECT_EQ(g.Points(2).size(), 100u);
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

// The painted chart: a run of points broken by no-value points is drawn as
// runs apart, old points are no longer drawn as the time axis moves, and a
// mouse press on a plot is reported with its number.
TEST(ChartPainted, GapsBreakTheTraceAndOldPointsLeave) {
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
    auto series = [&](int profile) { return detail::DrawnOf(g).Runs[size_t(profile - 1)]; };
    EXPECT_EQ(series(1), (std::vector<int>{2, 2}));
    EXPECT_EQ(series(2), (std::vector<int>{2}));

    // The window moves on: runs older than one span before it go.
    g.SetTimeRange(70, 100);
    g.Append(1, Punti({{71, 7}}));
    g.Redraw();
    EXPECT_EQ(series(1), (std::vector<int>{2}));  // one point before the window stays, for the line into it
    EXPECT_TRUE(series(2).empty());
    // The model keeps the window and the point before it.
    ASSERT_EQ(g.Points(1).size(), 2u);
    EXPECT_EQ(g.Points(1).front().X, 5);

    int16_t piano = 0;
    g.PlotMouseDown = [&](int16_t, int16_t, int16_t plot, float, float) { piano = plot; };
    const detail::DrawnChart d = detail::DrawnOf(g);
    QWidget* vp = d.Canvas;
    ASSERT_NE(vp, nullptr);
    for (int plot : {2, 1}) {
        const QPointF at = d.Plots[size_t(plot - 1)].Area.topLeft() + QPointF(10, 10);
        QMouseEvent e(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
        EXPECT_EQ(piano, plot);
    }
    EXPECT_GE(g.PlotTop(2), g.PlotTop(1));
}

// A trace drawn holds no more points than its profile keeps, whatever its X.
TEST(ChartPainted, ASeriesKeepsNoMoreThanTheCapacity) {
    PaginaGrafico p;
    Chart& g = p.Grafico;
    g.Move(0, 0, 6000, 3000);
    g.Plot(1).Scales = 1;
    g.Scale(1).Visible = true;
    g.Profile(1).Visible = g.Profile(1).Shown = true;
    g.Profile(1).NoLine = true;  // points over engine speed
    g.SetTimeRange(500, 7000);
    g.SetCapacity(1, 5);
    g.Redraw();
    for (int i = 0; i < 40; ++i) {
        const ChartPoint q{1000.0 + (i * 733) % 5000, double(i % 9)};
        g.Append(1, {&q, 1});
        g.Redraw();
    }
    int punti = 0;
    const detail::DrawnChart d = detail::DrawnOf(g);
    for (int n : d.Runs[0]) punti += n;
    EXPECT_EQ(punti, 5);
}

// The axes are numbered in round, distinct steps that fit, and their titles
// are whole: an automatic scale whose format has no decimals never steps by
// less than 1, the time ticks of a narrow chart space out, a long title
// takes a smaller type.
TEST(ChartPainted, AxesStepRoundAndDistinctAndTitlesFit) {
    PaginaGrafico p;
    Chart& g = p.Grafico;
    g.Move(0, 0, 3000, 4800);  // 200 x 320 pixels, two plots
    g.SetNumberOfProfiles(1);
    g.SetNumberOfPlots(2);
    g.Plot(1).Scales = 1;
    g.Plot(2).Scales = 1;
    g.Scale(2).Visible = true;
    g.Scale(2).Mode = 1;
    g.Scale(2).Minimum = 0;
    g.Scale(2).Maximum = 24;
    g.Scale(2).Format = QStringLiteral("#0.00");
    g.Scale(1).Visible = true;
    g.Scale(1).Format = QStringLiteral("#0");
    g.Scale(1).Title = QStringLiteral("Lambda probe 1 [mV]");
    g.Profile(1).Visible = g.Profile(1).Shown = true;
    g.Profile(1).Scale = 1;
    g.SetTimeRange(0, 60);
    g.TimeScale().Tick = 5;
    p.Show();
    QCoreApplication::processEvents();
    auto piano = [&](int i = 0) { return detail::DrawnOf(g).Plots[size_t(i)]; };
    auto asseY = [&](int i = 0) { return piano(i).Axes.at(0); };
    // As many ticks as fit the plot's height, two label heights apart.
    auto entrano = [&](int i) {
        return piano(i).Area.height() / (2 * QFontMetrics(asseY(i).LabelsFont).height()) + 1;
    };
    auto asseT = [&] { return piano().Time; };
    auto tondo = [](double passo) {
        const double e = std::pow(10.0, std::floor(std::log10(passo)));
        const double k = passo / e;
        return std::abs(k - 1) < 1e-6 || std::abs(k - 2) < 1e-6 || std::abs(k - 5) < 1e-6;
    };
    struct Caso {
        const char* cosa;
        double da, a;
    };
    const Caso casi[] = {{"lambda 0..1", 0, 1}, {"around 450", 449.2, 450.8}, {"a wide range", -120, 4870}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        g.ClearAll();
        std::vector<ChartPoint> v;
        for (int i = 0; i <= 10; ++i) v.push_back({double(i), c.da + (c.a - c.da) * i / 10});
        g.Append(1, v);
        g.Redraw();
        QCoreApplication::processEvents();
        const detail::DrawnAxis y = asseY();
        EXPECT_GE(y.Step, 1);  // "#0" prints no two ticks alike
        EXPECT_TRUE(tondo(y.Step)) << y.Step;
        EXPECT_LE(y.Minimum, c.da);
        EXPECT_GE(y.Maximum, c.a);
        EXPECT_LE((y.Maximum - y.Minimum) / y.Step + 1, entrano(0));
        QStringList etichette = y.Labels;
        EXPECT_EQ(etichette.removeDuplicates(), 0) << y.Labels.join(' ').toStdString();
    }
    // The lower plot's fixed 0..24 is numbered too, in steps that fit it.
    const detail::DrawnAxis basso = asseY(1);
    EXPECT_TRUE(tondo(basso.Step)) << basso.Step;
    EXPECT_GE(24 / basso.Step, 2);
    EXPECT_LE(24 / basso.Step + 1, entrano(1));
    // Time: 5 s ticks over 60 s would crowd 200 pixels; a multiple of 5 fits.
    const detail::DrawnAxis t = asseT();
    const double passo = t.Step;
    EXPECT_EQ(std::fmod(passo, 5), 0);
    const QFontMetrics fm(t.LabelsFont);
    EXPECT_LE((60 / passo + 1) * fm.horizontalAdvance(QStringLiteral("60")), piano().Area.width());
    // The title whole along the plot, every word of it.
    const detail::DrawnAxis y = asseY();
    EXPECT_EQ(y.TitleLines.join(' '), y.Title);
    for (const QString& riga : y.TitleLines)
        EXPECT_LE(QFontMetrics(y.TitleFont).horizontalAdvance(riga), piano().Area.height() + 1) << riga.toStdString();
    EXPECT_GE(y.TitleFont.pointSizeF(), 6);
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
