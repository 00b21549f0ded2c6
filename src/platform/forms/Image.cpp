/*
 * Draws a pixmap at its own size or scaled to the control, with an optional black frame; the
 * setters store what PaintOn reads and ask for a repaint.
 */
#include "platform/forms/Image.h"

#include "platform/forms/internal/Detail.h"

#include <QPainter>
#include <QWidget>

namespace cadrix::forms {

Image::Image(Container& parent) : Control(parent, new detail::PaintedWidget<Image>(parent.ClientWidget(), true)) {
    static_cast<detail::PaintedWidget<Image>*>(Widget())->owner = this;
    Widget()->setFocusPolicy(Qt::NoFocus);
    clickOnRelease_ = true;
    SetTabStop(false);
}

void Image::SetPicture(const QPixmap& p) {
    picture_ = p;
    // An empty picture leaves the control's size as it was.
    if (!stretch_ && !p.isNull()) Widget()->resize(p.size());
    Widget()->update();
}

void Image::SetStretch(bool on) {
    stretch_ = on;
    // Setting the same picture again lets the control take its size when stretch goes off.
    SetPicture(picture_);
}

void Image::SetBorderStyle(int16_t s) {
    borderStyle_ = s;
    Widget()->update();
}

void Image::PaintOn(QPainter& p) {
    const QRect r = Widget()->rect();
    if (!picture_.isNull()) {
        if (stretch_)
            p.drawPixmap(r, picture_);
        else
            p.drawPixmap(0, 0, picture_);
    }
    if (borderStyle_ == 1) {
        p.setPen(Qt::black);
        // The pen reaches one pixel past the given size, so a 100 by 50 control draws 99 by 49 to
        // keep the right and bottom edges visible.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

}  // namespace cadrix::forms
