// Image: shows a picture. With Stretch off the control takes the picture's
// size; with it on the picture is scaled to the control. It is transparent
// where it has no picture. Click on a mouse release inside.
#pragma once
#include "platform/forms/Control.h"

#include <QPixmap>

class QPainter;

namespace cadrix::forms {

class Image : public Control {
public:
    explicit Image(Container& parent);

    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& p);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t s);

    void PaintOn(QPainter& p);  // for the layer

protected:
    bool Opaque() const override { return false; }

private:
    QPixmap picture_;
    bool stretch_ = false;
    int16_t borderStyle_ = 0;
};

}  // namespace cadrix::forms
