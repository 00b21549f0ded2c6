// What dragging a point on a chart relies on: the sample cursor written in
// place, the light redraw that hands over only those profiles, the plot
// area's size, and on the painted chart a press whose twips land on the value
// drawn under it, with the move and the release reported alike.
#include "platform/forms/Chart.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Keys.h"

#include "platform/forms/internal/ChartQt.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace cadrix::forms::trascino {

class FinestraGrafico : public Form {
public:
    FinestraGrafico() : Form("FinestraTrascino") { SetClientSize(9000, 6000); }
    Chart Grafico{*this};
};

TEST(ChartDrag, TheSampleCursorWritesInPlaceAndTheLightRedrawHandsOverOnlyThose) {
    RecordingCharts registrati;
    FinestraGrafico f;
    Chart& g = f.Grafico;
    RecordingChartRenderer* r = RecordingOf(g);
    r->KeepModels = true;
    const ChartPoint punti[] = {{10, 1}, {20, 2}, {30, 3}};
    g.ReplacePoints(2, punti);
    g.Redraw();
    r->ClearLog();

    // Column 2p - 1 is X, 2p is Y of profile p; outside the samples no value.
    EXPECT_EQ(g.SampleValue(2, 3), 20);
    EXPECT_EQ(g.SampleValue(2, 4), 2);
    EXPECT_TRUE(IsNoValue(g.SampleValue(4, 4)));
    EXPECT_TRUE(IsNoValue(g.SampleValue(1, 0)));
    g.SetSampleValue(2, 4, 7.5);
    EXPECT_EQ(g.Points(2)[1].Y, 7.5);
    EXPECT_EQ(g.Points(2)[1].X, 20);
    // Past the last sample: no-value samples up to it.
    g.SetSampleValue(2, 10, 4);
    ASSERT_EQ(g.Points(5).size(), 2u);
    EXPECT_TRUE(IsNoValue(g.Points(5)[0].Y));
    EXPECT_EQ(g.Points(5)[1].Y, 4);

    // A pending layout change waits for the full redraw.
    g.Scale(1).Maximum = 9;
    g.RedrawLight();
    ASSERT_EQ(r->Log().size(), 1u);
    const ChartChange& c = r->Log()[0].Change;
    EXPECT_FALSE(c.Layout);
    EXPECT_TRUE(c.Replaced[1]);
    EXPECT_TRUE(c.Replaced[4]);
    EXPECT_FALSE(c.Replaced[0]);
    EXPECT_EQ(r->Log()[0].Model.Points[1][1].Y, 7.5);
    EXPECT_EQ(g.LightRedraws(), 1);
    g.Redraw();
    EXPECT_TRUE(r->Log()[1].Change.Layout);
    EXPECT_FALSE(r->Log()[1].Change.Replaced[1]);
}

TEST(ChartDrag, ThePlotAreaSizeTheOwnAreasAndTheLogFlagsAreTheModels) {
    RecordingCharts registrati;
    FinestraGrafico f;
    Chart& g = f.Grafico;
    RecordingOf(g)->SetPlotArea(2, 100, 200, 3000, 1500);
    EXPECT_EQ(g.PlotLeft(2), 100);
    EXPECT_EQ(g.PlotTop(2), 200);
    EXPECT_EQ(g.PlotWidth(2), 3000);
    EXPECT_EQ(g.PlotHeight(2), 1500);
    EXPECT_EQ(g.PlotWidth(4), 0);
    EXPECT_FALSE(g.OwnPlotAreas());
    g.SetOwnPlotAreas(true);
    g.Scale(3).Logarithmic = true;
    g.TimeScale().Logarithmic = true;
    EXPECT_TRUE(g.Model().OwnPlotAreas);
    EXPECT_TRUE(g.Model().Scale[2].Logarithmic);
    EXPECT_TRUE(g.Model().Time.Logarithmic);
}

TEST(ChartDragQt, APressLandsOnTheValueDrawnThereAndMovesAndReleasesAreReported) {
    FinestraGrafico f;
    f.Show();
    Chart& g = f.Grafico;
    g.Move(300, 300, 8000, 5000);
    g.Profile(1).Scale = 1;
    g.Profile(1).Visible = g.Profile(1).Shown = true;
    g.Profile(1).Colour = vbRed;
    ChartScale& s = g.Scale(1);
    s.Visible = true;
    s.Mode = 1;
    s.Minimum = 60;
    s.Maximum = 140;
    g.Plot(1).Scales = 1;
    g.SetTimeRange(0, 8000);
    const ChartPoint punti[] = {{1000, 80}, {3000, 100}, {6000, 120}};
    g.ReplacePoints(1, punti);
    g.Redraw();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    const detail::DrawnChart d = detail::DrawnOf(g);
    ASSERT_NE(d.Canvas, nullptr);
    // Where (3000, 100) is painted: the red line's pixels in the column of 3000.
    const QRect area = d.Plots[0].Area;
    ASSERT_GT(area.width(), 0);
    const int colonna = area.left() + int(std::lround(3000.0 / 8000 * area.width()));
    const QImage quadro = d.Canvas->grab().toImage();
    int somma = 0, rossi = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QColor c = quadro.pixelColor(colonna, y);
        if (c.red() > 200 && c.green() < 120 && c.blue() < 120) somma += y, ++rossi;
    }
    ASSERT_GT(rossi, 0);
    const QPoint in(colonna, (somma + rossi / 2) / rossi);
    struct Evento {
        int16_t pulsante = -1, piano = 0;
        float x = 0, y = 0;
    } premuto, mosso, lasciato;
    auto registro = [](Evento& e) {
        return [&e](int16_t b, int16_t, int16_t p, float x, float y) { e = {b, p, x, y}; };
    };
    g.PlotMouseDown = registro(premuto);
    g.PlotMouseMove = registro(mosso);
    g.PlotMouseUp = registro(lasciato);
    QWidget* vp = d.Canvas;
    auto manda = [vp](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons tenuti) {
        QMouseEvent e(t, QPointF(p), vp->mapToGlobal(QPointF(p)), b, tenuti, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    manda(QEvent::MouseButtonPress, in, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(premuto.piano, 1);
    EXPECT_EQ(premuto.pulsante, vbLeftButton);
    // The twips through the plot area give back the value, within a pixel.
    const double l = g.PlotLeft(1), t = g.PlotTop(1), w = g.PlotWidth(1), h = g.PlotHeight(1);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const double x = 0 + 8000 * (premuto.x - l) / w;
    const double y = 140 - 80 * (premuto.y - t) / h;
    EXPECT_NEAR(x, 3000, 8000 * 1.5 * kTwipsPerPixel / w);
    EXPECT_NEAR(y, 100, 80 * 1.5 * kTwipsPerPixel / h);

    manda(QEvent::MouseMove, in + QPoint(0, -10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(mosso.pulsante, vbLeftButton);
    EXPECT_FLOAT_EQ(mosso.y, premuto.y - 10 * kTwipsPerPixel);
    manda(QEvent::MouseButtonRelease, in + QPoint(0, -10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(lasciato.pulsante, vbLeftButton);
    EXPECT_EQ(lasciato.piano, 1);
    EXPECT_FLOAT_EQ(lasciato.y, mosso.y);
}

}  // namespace cadrix::forms::trascino
