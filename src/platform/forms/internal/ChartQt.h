// Internals of the forms layer: the chart painted with QPainter on one widget,
// and what it drew, for the tests.
#pragma once
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QWidget;

namespace cadrix::forms {
class Chart;
class ChartRenderer;
}

namespace cadrix::forms::detail {

std::unique_ptr<ChartRenderer> MakeQtChartRenderer(Chart& chart, QWidget* host);

// One axis as drawn: its range, ticks from `Anchor` every `Step`, its tick
// labels, and its title in the lines and type it was fitted to.
struct DrawnAxis {
    int Scale = 0;  // 1..10; 0 the time axis
    double Minimum = 0, Maximum = 1, Anchor = 0, Step = 1;
    QStringList Labels;
    QFont LabelsFont;
    QString Title;
    QStringList TitleLines;
    QFont TitleFont;
    QRect Box;  // what it covers, pixels in the control
};

struct DrawnPlot {
    bool Shown = false;
    QRect Area;  // the plot area, pixels in the control
    DrawnAxis Time;
    std::vector<DrawnAxis> Axes;  // innermost first
};

struct DrawnChart {
    QWidget* Canvas = nullptr;  // the widget painted on (mouse events go there)
    std::array<DrawnPlot, 3> Plots;
    // Per profile, the points of each unbroken run it draws.
    std::array<std::vector<int>, 10> Runs;
    int WholePaints = 0;  // pictures painted anew as a whole
    QRect LastUpdate;     // the part of the widget the last redraw asked to repaint
};

// What the chart drew; Canvas is nullptr when it is not painted here.
DrawnChart DrawnOf(const Chart& chart);

}  // namespace cadrix::forms::detail
