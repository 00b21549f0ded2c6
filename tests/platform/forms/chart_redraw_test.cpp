// The Qt Charts renderer's update path: a trace replaced as a whole keeps
// its series (a series added or removed lays the whole chart out again) and
// an unchanged one is not touched.
#include "platform/forms/Chart.h"
#include "platform/forms/Forms.h"

#include <QChartView>
#include <QCoreApplication>
#include <QLineSeries>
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

TEST(ChartQtRedraw, AReplacedTraceKeepsItsSeriesAndAnUnchangedOneIsNotTouched) {
    PaginaTraccia p;
    Chart& g = p.Grafico;
    ASSERT_EQ(RecordingOf(g), nullptr);
    g.Move(0, 0, 9000, 6000);
    g.SetNumberOfProfiles(1);
    g.Plot(1).Scales = 1;
    g.Scale(1).Visible = true;
    g.Scale(1).Mode = 1;
    g.Scale(1).Minimum = 0;
    g.Scale(1).Maximum = 10;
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

}  // namespace
}  // namespace cadrix::forms
