#include "platform/forms/Line.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace cadrix::forms {

namespace {

class LineWidget : public QWidget {
public:
    explicit LineWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    Line* line = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!line) return;
        QPainter p(this);
        line->PaintOn(p);
    }
};

}  // namespace

Line::Line(Container& parent) : Control(parent, new LineWidget(parent.ClientWidget())) {
    static_cast<LineWidget*>(Widget())->line = this;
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
    Widget()->setGeometry(l, t, r - l + 1, b - t + 1);
    Widget()->update();
}

void Line::SetBorderColor(int32_t c) {
    colour_ = c;
    Widget()->update();
}

void Line::PaintOn(QPainter& p) {
    const QPoint o = Widget()->pos();
    p.setPen(ToQColor(colour_));
    p.drawLine(QPoint(ToPixels(x1_), ToPixels(y1_)) - o, QPoint(ToPixels(x2_), ToPixels(y2_)) - o);
}

}  // namespace cadrix::forms
