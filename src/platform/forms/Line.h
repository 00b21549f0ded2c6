// Line: a straight line drawn between (X1, Y1) and (X2, Y2), twips in its
// container. It takes no input.
#pragma once
#include "platform/forms/Control.h"

class QPainter;

namespace cadrix::forms {

class Line : public Control {
public:
    explicit Line(Container& parent);

    int32_t X1() const { return x1_; }
    int32_t Y1() const { return y1_; }
    int32_t X2() const { return x2_; }
    int32_t Y2() const { return y2_; }
    void SetPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    int32_t BorderColor() const { return colour_; }
    void SetBorderColor(int32_t c);

    void PaintOn(QPainter& p);  // for the layer

protected:
    bool Opaque() const override { return false; }

private:
    int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    int32_t colour_ = vbBlack;
};

}  // namespace cadrix::forms
