// Internals of the forms layer: the chart drawn with Qt Charts.
#pragma once
#include <memory>

class QWidget;

namespace cadrix::forms {
class Chart;
class ChartRenderer;
}

namespace cadrix::forms::detail {

std::unique_ptr<ChartRenderer> MakeQtChartRenderer(Chart& chart, QWidget* host);

}  // namespace cadrix::forms::detail
