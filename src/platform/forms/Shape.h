// Shape: a drawn figure that takes no input. Shape 0 rectangle, 1 square,
// 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square. BackStyle 0
// transparent (default), 1 filled with BackColor; FillStyle 0 solid with
// FillColor, 1 transparent (default); BorderStyle 0 no border.
#pragma once
#include "platform/forms/Control.h"

class QPainter;

namespace cadrix::forms {

class Shape : public Control {
public:
    explicit Shape(Container& parent);

    int16_t Kind() const { return shape_; }
    void SetShape(int16_t s);
    int16_t BackStyle() const { return backStyle_; }
    void SetBackStyle(int16_t s);
    int32_t FillColor() const { return fillColor_; }
    void SetFillColor(int32_t c);
    int16_t FillStyle() const { return fillStyle_; }
    void SetFillStyle(int16_t s);
    int32_t BorderColor() const { return borderColor_; }
    void SetBorderColor(int32_t c);
    int16_t BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int16_t w);
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t s);

    void PaintOn(QPainter& p);  // for the layer

protected:
    bool Opaque() const override { return false; }
    void ApplyColours() override;

private:
    // A property given a new value draws the shape again; the same value does not.
    template <typename T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        Update();
    }
    void Update();

    int16_t shape_ = 0;
    int16_t backStyle_ = 0;
    int32_t fillColor_ = vbBlack;
    int16_t fillStyle_ = 1;
    int32_t borderColor_ = vbWindowText;
    int16_t borderWidth_ = 1;
    int16_t borderStyle_ = 1;
};

}  // namespace cadrix::forms
