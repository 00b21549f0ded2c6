/*
 * Draws a line on a widget just large enough to hold it. SetPoints keeps the end points in
 * container twips and places the widget around them; PaintOn converts them again and shifts them
 * to the widget's origin.
 */
#include "platform/forms/Line.h"

#include "platform/forms/internal/Detail.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace cadrix::forms {

Line::Line(Container& parent) : Control(parent, new detail::PaintedWidget<Line>(parent.ClientWidget(), false)) {
    static_cast<detail::PaintedWidget<Line>*>(Widget())->owner = this;
    Widget()->setFocusPolicy(Qt::NoFocus);
    SetTabStop(false);
    SetPoints(0, 0, 0, 0);
}

void Line::SetPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    const int l = ToPixels(std::min(x1, x2)), t = ToPixels(std::min(y1, y2));
    const int r = ToPixels(std::max(x1, x2)), b = ToPixels(std::max(y1, y2));
    // The extra pixel takes in both ends: pixels (10, 20) to (50, 20) give a widget 41 wide and 1
    // high, never an empty one.
    Widget()->setGeometry(l, t, r - l + 1, b - t + 1);
    Widget()->update();
}

void Line::SetBorderColor(int32_t c) {
    colour_ = c;
    Widget()->update();
}

void Line::PaintOn(QPainter& p) {
    // End points are relative to the container but painting is relative to the widget, so in that
    // example the line runs from (0, 0) to (40, 0).
    const QPoint o = Widget()->pos();
    p.setPen(ToQColor(colour_));
    p.drawLine(QPoint(ToPixels(x1_), ToPixels(y1_)) - o, QPoint(ToPixels(x2_), ToPixels(y2_)) - o);
}

}  // namespace cadrix::forms
