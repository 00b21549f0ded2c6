// The painted chart's update path: points appended are drawn onto the
// picture and only their strip is repainted; the picture is painted anew
// when a trace is replaced by other points or loses points to its capacity,
// never for the same points again, nor for a moved cursor; grids lie on the
// ticks; titles are whole.
#include "platform/forms/Chart.h"
#include "platform/forms/Forms.h"
#include "platform/forms/internal/ChartQt.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace cadrix::forms {
namespace {

class PaginaTraccia : public Form {
public:
    PaginaTraccia() : Form("PaginaTraccia") { SetClientSize(12000, 9000); }
    Chart Grafico{*this};
};

std::vector<ChartPoint> PuntiTraccia(std::initializer_list<std::pair<double, double>> l) {
    std::vector<ChartPoint> v;
    for (auto [x, y] : l) v.push_back({x, y});
    return v;
}

void UnaScala(Chart& g, double da, double a) {
    g.SetNumberOfProfiles(1);
    g.Plot(1).Scales = 1;
    g.Scale(1).Visible = true;
    g.Scale(1).Mode = 1;
    g.Scale(1).Minimum = da;
    g.Scale(1).Maximum = a;
    g.Profile(1).Visible = g.Profile(1).Shown = true;
    g.Profile(1).Scale = 1;
}

// The pixel of (x, y) on plot 1 with the fixed scale 1.
QPoint Dove(const detail::DrawnChart& d, double x, double y, double t0, double t1) {
    const QRect r = d.Plots[0].Area;
    const detail::DrawnAxis& a = d.Plots[0].Axes.at(0);
    return {int(std::lround(r.left() + (x - t0) / (t1 - t0) * r.width())),
            int(std::lround(r.top() + r.height() - (y - a.Minimum) / (a.Maximum - a.Minimum) * r.height()))};
}

bool Verde(const QImage& img, QPoint at) {
    const QColor c = img.pixelColor(at);
    return c.green() > 200 && c.red() < 100 && c.blue() < 100;
}

TEST(ChartPaintedRedraw, AppendedPointsRepaintTheirStripAndOnlyOtherPointsPaintAnew) {
    PaginaTraccia p;
    Chart& g = p.Grafico;
    ASSERT_EQ(RecordingOf(g), nullptr);
    g.Move(0, 0, 12000, 6000);
    UnaScala(g, 0, 10);
    g.SetTimeRange(0, 8000);
    g.ReplacePoints(1, PuntiTraccia({{1000, 0}, {1000, 10}}));
    g.Redraw();
    p.Show();
    QCoreApplication::processEvents();
    auto disegno = [&] { return detail::DrawnOf(g); };
    ASSERT_NE(disegno().Canvas, nullptr);
    const int intere = disegno().WholePaints;
    EXPECT_EQ(disegno().Runs[0], (std::vector<int>{2}));

    // The same points again: nothing painted.
    g.ReplacePoints(1, PuntiTraccia({{1000, 0}, {1000, 10}}));
    g.Redraw();
    QCoreApplication::processEvents();
    EXPECT_EQ(disegno().WholePaints, intere);

    // Other points: painted anew; a gap makes two runs, then one again.
    g.ReplacePoints(1, PuntiTraccia({{1, 1}, {2, 2}, {3, kNoValue}, {4, 4}, {5, 5}}));
    g.Redraw();
    EXPECT_GT(disegno().WholePaints, intere);
    EXPECT_EQ(disegno().Runs[0], (std::vector<int>{2, 2}));
    g.ReplacePoints(1, PuntiTraccia({{6, 6}, {7, 7}}));
    g.Redraw();
    EXPECT_EQ(disegno().Runs[0], (std::vector<int>{2}));

    // Appended points continue the run and repaint only the strip they cover.
    g.SetTimeRange(0, 100);
    g.Profile(1).Colour = 0x00FF00;
    g.ReplacePoints(1, PuntiTraccia({{10, 2}, {20, 3}}));
    g.Redraw();
    QCoreApplication::processEvents();
    const int prima = disegno().WholePaints;
    g.Append(1, PuntiTraccia({{22, 8}}));
    g.Redraw();
    const detail::DrawnChart d = disegno();
    EXPECT_EQ(d.WholePaints, prima);
    EXPECT_EQ(d.Runs[0], (std::vector<int>{3}));
    const QRect area = d.Plots[0].Area;
    EXPECT_LT(d.LastUpdate.width(), area.width() / 4);
    EXPECT_TRUE(d.LastUpdate.contains(Dove(d, 22, 8, 0, 100)));
    // ... and show on the screen, the segment into the new point included.
    QCoreApplication::processEvents();
    const QImage img = d.Canvas->grab().toImage();
    const QPoint a = Dove(d, 20, 3, 0, 100), b = Dove(d, 22, 8, 0, 100);
    EXPECT_TRUE(Verde(img, (a + b) / 2) || Verde(img, (a + b) / 2 + QPoint(1, 0)) || Verde(img, (a + b) / 2 - QPoint(1, 0)));

    // No points: no runs.
    g.ReplacePoints(1, {});
    g.Redraw();
    EXPECT_TRUE(disegno().Runs[0].empty());
}

// A cloud of markers without a line kept to its capacity: a point appended
// past it takes the oldest off the screen.
TEST(ChartPaintedRedraw, AMarkersCloudAtItsCapacityLosesTheOldestFromTheScreen) {
    PaginaTraccia p;
    Chart& g = p.Grafico;
    g.Move(0, 0, 12000, 6000);
    UnaScala(g, 0, 100);
    ChartProfile& pr = g.Profile(1);
    pr.Markers = pr.NoLine = true;
    pr.Colour = 0x00FF00;
    g.SetCapacity(1, 3);
    g.SetTimeRange(0, 8000);
    p.Show();
    g.Redraw();
    QCoreApplication::processEvents();
    const std::pair<double, double> punti[] = {{1000, 20}, {3000, 50}, {5000, 80}, {7000, 30}};
    for (auto [x, y] : punti) {
        const ChartPoint q{x, y};
        g.Append(1, {&q, 1});
        g.Redraw();
        QCoreApplication::processEvents();
    }
    const detail::DrawnChart d = detail::DrawnOf(g);
    EXPECT_EQ(d.Runs[0], (std::vector<int>{3}));
    const QImage img = d.Canvas->grab().toImage();
    EXPECT_FALSE(Verde(img, Dove(d, 1000, 20, 0, 8000)));
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(Verde(img, Dove(d, punti[i].first, punti[i].second, 0, 8000))) << i;
}

// The cursor over a trace: a move repaints the strip it leaves and the one
// it enters, not the picture; the trace under its old place shows again.
TEST(ChartPaintedRedraw, AMovedCursorRepaintsItsTwoStripsOnly) {
    PaginaTraccia p;
    Chart& g = p.Grafico;
    g.Move(0, 0, 12000, 6000);
    UnaScala(g, 0, 10);
    g.Profile(1).Colour = 0x00FF00;
    g.SetTimeRange(0, 8000);
    g.ReplacePoints(1, PuntiTraccia({{0, 5}, {8000, 5}}));
    g.SetCursor(2000);
    g.Redraw();
    p.Show();
    QCoreApplication::processEvents();
    const detail::DrawnChart d0 = detail::DrawnOf(g);
    const QRect area = d0.Plots[0].Area;
    const QPoint prima = Dove(d0, 2000, 5, 0, 8000), dopo = Dove(d0, 6000, 5, 0, 8000);
    auto nero = [](const QImage& img, QPoint at) { return img.pixelColor(at) == QColor(Qt::black); };
    const QImage img0 = d0.Canvas->grab().toImage();
    EXPECT_TRUE(nero(img0, prima));
    EXPECT_TRUE(nero(img0, prima - QPoint(0, area.height() / 3)));
    const int intere = d0.WholePaints;

    g.SetCursor(6000);
    g.Redraw();
    const detail::DrawnChart d = detail::DrawnOf(g);
    EXPECT_EQ(d.WholePaints, intere);
    EXPECT_LE(d.LastUpdate.width(), 2);
    EXPECT_TRUE(d.LastUpdate.contains(dopo));
    QCoreApplication::processEvents();
    const QImage img = d.Canvas->grab().toImage();
    EXPECT_TRUE(nero(img, dopo));
    EXPECT_FALSE(nero(img, prima));
    EXPECT_TRUE(Verde(img, prima) || Verde(img, prima + QPoint(0, 1)) || Verde(img, prima - QPoint(0, 1)));

    // Outside the time axis, or none: not shown.
    for (double x : {9000.0, kNoValue}) {
        g.SetCursor(x);
        g.Redraw();
        QCoreApplication::processEvents();
        EXPECT_FALSE(nero(d.Canvas->grab().toImage(), dopo)) << x;
        EXPECT_EQ(detail::DrawnOf(g).WholePaints, intere) << x;
    }
}

// The grid lines lie on the ticks, one pixel wide, across the plot.
TEST(ChartPaintedRedraw, GridLinesLieOnTheTicks) {
    PaginaTraccia p;
    Chart& g = p.Grafico;
    g.Move(0, 0, 9000, 6000);
    UnaScala(g, 0, 100);
    g.Scale(1).Tick = 20;
    g.Scale(1).Grid = true;
    g.Scale(1).Title = QStringLiteral("kPa");
    g.SetTimeRange(0, 30);
    g.Redraw();
    p.Show();
    QCoreApplication::processEvents();
    const detail::DrawnChart d = detail::DrawnOf(g);
    const detail::DrawnAxis& y = d.Plots[0].Axes.at(0);
    EXPECT_EQ(y.Labels, (QStringList{"0", "20", "40", "60", "80", "100"}));
    const QImage img = d.Canvas->grab().toImage();
    const QRect r = d.Plots[0].Area;
    const int x = r.center().x();
    for (double v : {20.0, 40.0, 60.0, 80.0}) {
        const int at = Dove(d, 0, v, 0, 30).y();
        EXPECT_NE(img.pixelColor(x, at), QColor(Qt::white)) << v;
        EXPECT_EQ(img.pixelColor(x, at - 1), QColor(Qt::white)) << v;
        EXPECT_EQ(img.pixelColor(x, at + 1), QColor(Qt::white)) << v;
    }
}

// A time window moved by the program, with nothing else changed: the time
// ticks and labels follow it, also when its last label is wider.
TEST(ChartPaintedRedraw, TheTimeLabelsFollowAMovedTimeWindow) {
    PaginaTraccia p;
    Chart& g = p.Grafico;
    g.Move(0, 0, 9000, 6000);
    UnaScala(g, 0, 10);
    g.SetTimeRange(0, 100);
    g.Redraw();
    p.Show();
    QCoreApplication::processEvents();
    struct Finestra {
        double da, a;
    };
    double x = 0;
    for (const Finestra& f : {Finestra{20, 120}, Finestra{40, 140}, Finestra{900, 1000}, Finestra{920, 1020}}) {
        SCOPED_TRACE(f.a);
        g.SetTimeRange(f.da, f.a);
        x = f.a - 1;
        const ChartPoint q[] = {{x, 5}};
        g.Append(1, q);
        g.Redraw();
        QCoreApplication::processEvents();
        const detail::DrawnAxis t = detail::DrawnOf(g).Plots[0].Time;
        EXPECT_DOUBLE_EQ(t.Minimum, f.da);
        EXPECT_DOUBLE_EQ(t.Maximum, f.a);
        ASSERT_FALSE(t.Labels.isEmpty());
        EXPECT_EQ(t.Labels.front(), QString::number(f.da));
        EXPECT_EQ(t.Labels.back(), QString::number(f.a));
    }
}

// Ten scales on a window of 800 x 600 with long titles, on three plots or
// all on one: every title whole, in lines that fit the plot's height, every
// axis numbered apart, and room left for the plot.
TEST(ChartPaintedRedraw, TenScalesKeepTheirTitlesWholeAndThePlotItsRoom) {
    for (const std::array<int16_t, 3> piani : {std::array<int16_t, 3>{4, 3, 3}, std::array<int16_t, 3>{10, 0, 0}}) {
        SCOPED_TRACE(piani[0]);
        PaginaTraccia p;
        Chart& g = p.Grafico;
        g.Move(0, 0, 12000, 9000);
        g.SetNumberOfProfiles(10);
        g.SetNumberOfPlots(piani[1] ? 3 : 1);
        for (int c = 0; c < 3; ++c) g.Plot(c + 1).Scales = piani[size_t(c)];
        for (int s = 1; s <= 10; ++s) {
            g.Scale(s).Visible = true;
            g.Scale(s).Title = QStringLiteral("Gas injection time bank %1 [ms]").arg(s);
            g.Scale(s).Format = QStringLiteral("#0.0");
            g.Profile(s).Visible = g.Profile(s).Shown = true;
            g.Profile(s).Scale = int16_t(s);
            g.Append(s, PuntiTraccia({{0, 0.1 * s}, {10, 1000.0 * s}}));
        }
        g.SetTimeRange(0, 30);
        g.TimeScale().Title = QStringLiteral("Time [s]");
        g.Redraw();
        p.Show();
        QCoreApplication::processEvents();
        const detail::DrawnChart d = detail::DrawnOf(g);
        int assi = 0, ultimo = 0;
        for (int c = 0; c < 3; ++c) {
            const detail::DrawnPlot& pl = d.Plots[size_t(c)];
            if (!pl.Shown) continue;
            ultimo = c;
            EXPECT_GT(pl.Area.width(), 800 / 4);
            for (const detail::DrawnAxis& a : pl.Axes) {
                ++assi;
                SCOPED_TRACE(a.Title.toStdString());
                EXPECT_EQ(a.TitleLines.join(' '), a.Title);
                for (const QString& riga : a.TitleLines)
                    EXPECT_LE(QFontMetrics(a.TitleFont).horizontalAdvance(riga), pl.Area.height());
                QStringList etichette = a.Labels;
                EXPECT_EQ(etichette.removeDuplicates(), 0);
                EXPECT_GE(a.Labels.size(), 2);
                for (const QString& l : a.Labels) EXPECT_LE(QFontMetrics(a.LabelsFont).horizontalAdvance(l), a.Box.width());
                // Each axis beside the next, none over another or the plot.
                EXPECT_LE(a.Box.right(), pl.Area.left());
                EXPECT_GE(a.Box.left(), 0);
            }
        }
        EXPECT_EQ(assi, 10);
        EXPECT_EQ(d.Plots[size_t(ultimo)].Time.TitleLines.join(' '), QStringLiteral("Time [s]"));
        if (ultimo > 0) {
            EXPECT_TRUE(d.Plots[0].Time.TitleLines.isEmpty());
        }
    }
}

}  // namespace
}  // namespace cadrix::forms
