/*
 * Paints a figure in up to three passes over one rectangle: background, fill, then border. The
 * setters store a property and ask for a repaint only when it changed, and PaintOn works
 * everything out again from the fields.
 */
#include "platform/forms/Shape.h"

#include "platform/forms/internal/Detail.h"

#include <QPainter>
#include <QWidget>

namespace cadrix::forms {

Shape::Shape(Container& parent) : Control(parent, new detail::PaintedWidget<Shape>(parent.ClientWidget(), false)) {
    static_cast<detail::PaintedWidget<Shape>*>(Widget())->owner = this;
    Widget()->setFocusPolicy(Qt::NoFocus);
    SetTabStop(false);
}

void Shape::SetShape(int16_t s) { Set(shape_, s); }
void Shape::SetBackStyle(int16_t s) { Set(backStyle_, s); }
void Shape::SetFillColor(int32_t c) { Set(fillColor_, c); }
void Shape::SetFillStyle(int16_t s) { Set(fillStyle_, s); }
void Shape::SetBorderColor(int32_t c) { Set(borderColor_, c); }
void Shape::SetBorderWidth(int16_t w) { Set(borderWidth_, w); }
void Shape::SetBorderStyle(int16_t s) { Set(borderStyle_, s); }
void Shape::ApplyColours() { Widget()->update(); }
void Shape::Update() { Widget()->update(); }

void Shape::PaintOn(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, shape_ >= 2);
    // A border that is shown is at least one pixel wide, even when the width is set to 0 or less.
    const int bw = borderStyle_ == 0 ? 0 : std::max<int>(1, borderWidth_);
    // The pen is centred on the outline, so the rectangle shrinks by half its width to keep the
    // border inside the widget: width 4 in a widget 100 wide gives 2 to 97.5.
    QRectF r = QRectF(Widget()->rect()).adjusted(bw / 2.0, bw / 2.0, -bw / 2.0 - 0.5, -bw / 2.0 - 0.5);
    // The odd kinds are the equal-sided ones: the shorter side is used for both, centred in the
    // widget.
    if (shape_ == 1 || shape_ == 3 || shape_ == 5) {
        const double side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    auto draw = [&](QPainter& q) {
        if (shape_ == 2 || shape_ == 3)
            q.drawEllipse(r);
        else if (shape_ == 4 || shape_ == 5)
            q.drawRoundedRect(r, r.width() / 8, r.height() / 8);
        else
            q.drawRect(r);
    };
    p.setPen(Qt::NoPen);
    if (backStyle_ == 1) {
        p.setBrush(ToQColor(BackColor()));
        draw(p);
    }
    // Drawn after the background, so a solid fill covers it.
    if (fillStyle_ == 0) {
        p.setBrush(ToQColor(fillColor_));
        draw(p);
    }
    if (bw > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ToQColor(borderColor_), bw));
        draw(p);
    }
}

}  // namespace cadrix::forms
