// The Qt Charts renderer's update path: a trace replaced as a whole keeps
// its series (a series added or removed lays the whole chart out again) and
// an unchanged one is not touched.
#include "platform/forms/Chart.h"
#include "platform/forms/Forms.h"

#include <QChartView>
#include <QCoreApplication>
#include <QAbstractAxis>
#include <QImage>
#include <QLineSeries>
#include <QPen>
#include <gtest/gtest.h>

#include <vector>

namespace cadrix::forms {
namespace {

class PaginaTraccia : public Form {
public:
    PaginaTraccia() : Form("PaginaTraccia") { SetClientSize(9000, 6000); }
    Chart Grafico{*this};
};

std::vector<ChartPoint> PuntiTraccia(std::initializer_list<std::pair<double, double>> l) {
    std::vector<ChartPoint> v;
    for (auto [x, y] : l) v.push_back({x, y});
    return v;
}

// The chart over its page, one profile on one plot with one visible scale
// (linear, 0 to `massimo`).
void UnaScala(Chart& g, double massimo) {
    g.Move(0, 0, 9000, 6000);
    g.SetNumberOfProfiles(1);
    g.Plot(1).Scales = 1;
    g.Scale(1).Visible = true;
    g.Scale(1).Mode = 1;
    g.Scale(1).Minimum = 0;
    g.Scale(1).Maximum = massimo;
}

TEST(ChartQtRedraw, AReplacedTraceKeepsItsSeriesAndAnUnchangedOneIsNotTouched) {
    PaginaTraccia p;
    Chart& g = p.Grafico;
    ASSERT_EQ(RecordingOf(g), nullptr);
    UnaScala(g, 10);
    g.Profile(1).Visible = g.Profile(1).Shown = true;
    g.Profile(1).Scale = 1;
    g.SetTimeRange(0, 8000);
    g.ReplacePoints(1, PuntiTraccia({{1000, 0}, {1000, 10}}));
    g.Redraw();
    p.Show();
    QCoreApplication::processEvents();
    QChart* c = g.Widget()->findChildren<QChartView*>().at(0)->chart();
    auto serie = [&] {
        std::vector<QLineSeries*> s;
        for (QAbstractSeries* x : c->series()) s.push_back(static_cast<QLineSeries*>(x));
        return s;
    };
    ASSERT_EQ(serie().size(), 1u);
    QLineSeries* prima = serie()[0];
    int sostituite = 0;
    QObject::connect(prima, &QXYSeries::pointsReplaced, [&] { ++sostituite; });

    // Moved: the same series, its points replaced.
    g.ReplacePoints(1, PuntiTraccia({{2000, 0}, {2000, 10}}));
    g.Redraw();
    ASSERT_EQ(serie().size(), 1u);
    EXPECT_EQ(serie()[0], prima);
    EXPECT_EQ(prima->points(), (QList<QPointF>{{2000, 0}, {2000, 10}}));
    EXPECT_EQ(sostituite, 1);

    // The same points again: nothing done.
    g.ReplacePoints(1, PuntiTraccia({{2000, 0}, {2000, 10}}));
    g.Redraw();
    EXPECT_EQ(sostituite, 1);

    // A gap makes two runs, then one again: the first series is kept throughout.
    g.ReplacePoints(1, PuntiTraccia({{1, 1}, {2, 2}, {3, kNoValue}, {4, 4}, {5, 5}}));
    g.Redraw();
    ASSERT_EQ(serie().size(), 2u);
    EXPECT_EQ(serie()[0], prima);
    EXPECT_EQ(serie()[1]->points(), (QList<QPointF>{{4, 4}, {5, 5}}));
    g.ReplacePoints(1, PuntiTraccia({{6, 6}, {7, 7}}));
    g.Redraw();
    ASSERT_EQ(serie().size(), 1u);
    EXPECT_EQ(serie()[0], prima);
    // A point appended after the replacement continues its run.
    g.Append(1, PuntiTraccia({{8, 8}}));
    g.Redraw();
    ASSERT_EQ(serie().size(), 1u);
    EXPECT_EQ(prima->count(), 3);
    // No points: no series.
    g.ReplacePoints(1, {});
    g.Redraw();
    EXPECT_TRUE(serie().empty());
}

// A cloud of markers without a line (a profile collecting points over engine
// speed, kept to its capacity): every point is on the series, in its colour,
// but the chart's scene holds no graphics item a point.
TEST(ChartQtRedraw, AMarkersOnlyCloudKeepsNoItemAPoint) {
    PaginaTraccia p;
    Chart& g = p.Grafico;
    UnaScala(g, 100);
    ChartProfile& pr = g.Profile(1);
    pr.Visible = pr.Shown = true;
    pr.Scale = 1;
    pr.Markers = pr.NoLine = true;
    pr.Colour = 0x00FF00;
    g.SetCapacity(1, 1000);
    g.SetTimeRange(0, 8000);
    p.Show();
    g.Redraw();
    QCoreApplication::processEvents();
    QChartView* v = g.Widget()->findChildren<QChartView*>().at(0);
    const qsizetype vuota = v->scene()->items().size();
    for (int i = 0; i < 3000; ++i) {
        const ChartPoint q[] = {{double(800 + (i * 37) % 6000), double((i * 13) % 100)}};
        g.Append(1, q);
        g.Redraw();
        if (i % 100 == 0) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    qsizetype punti = 0;
    for (QAbstractSeries* x : v->chart()->series()) {
        auto* s = static_cast<QXYSeries*>(x);
        punti += s->count();
        EXPECT_TRUE(s->pointsVisible());
        EXPECT_EQ(s->color(), QColor(0, 0xFF, 0));
    }
    EXPECT_EQ(punti, 1000);
    EXPECT_LT(v->scene()->items().size(), vuota + 10);
}

}  // namespace
}  // namespace cadrix::forms

namespace cadrix::forms {
namespace {

// Grid, axis and tick lines are drawn with zero-width pens (the scene finds
// their bounds without stroking them at each repaint); the picture is the one
// the theme's one-pixel pens draw, pixel for pixel.
TEST(ChartQtRedraw, OnePixelLinesAreDrawnAsBeforeWithoutAStrokedOutline) {
    PaginaTraccia p;
    Chart& g = p.Grafico;
    g.Move(0, 0, 9000, 6000);
    g.SetNumberOfProfiles(1);
    g.Plot(1).Scales = 1;
    g.Scale(1).Visible = true;
    g.Scale(1).Grid = true;
    g.Scale(1).Title = QStringLiteral("kPa");
    g.TimeScale().Grid = true;
    g.Profile(1).Visible = g.Profile(1).Shown = true;
    g.Profile(1).Scale = 1;
    g.SetTimeRange(0, 30);
    g.ReplacePoints(1, PuntiTraccia({{0, 20}, {7, 80}, {15, 35}, {29, 60}}));
    g.Redraw();
    p.Show();
    QCoreApplication::processEvents();
    QChartView* v = g.Widget()->findChildren<QChartView*>().at(0);
    const QList<QAbstractAxis*> assi = v->chart()->axes();
    ASSERT_GE(assi.size(), 2);
    for (QAbstractAxis* a : assi) {
        EXPECT_EQ(a->gridLinePen().widthF(), 0);
        EXPECT_EQ(a->linePen().widthF(), 0);
    }
    const QImage sottili = v->grab().toImage();
    for (QAbstractAxis* a : assi) {
        for (auto [leggo, scrivo] : {std::pair{&QAbstractAxis::gridLinePen, &QAbstractAxis::setGridLinePen},
                                     std::pair{&QAbstractAxis::linePen, &QAbstractAxis::setLinePen}}) {
            QPen pen = (a->*leggo)();
            pen.setWidthF(1);
            (a->*scrivo)(pen);
        }
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(v->grab().toImage() == sottili);
}

}  // namespace
}  // namespace cadrix::forms
