// Slider: a horizontal track with a thumb, Value between Min and Max (a
// negative Min too). Change runs on every change of Value, by the user or by
// code, also while the control is disabled; the keys move it by SmallChange
// (arrows) and LargeChange (Page Up / Page Down). Values outside the range
// are clamped. KeyPress comes from Control.
#pragma once
#include "platform/forms/Control.h"

class QSlider;

namespace cadrix::forms {

class Slider : public Control {
public:
    explicit Slider(Container& parent);

    int32_t Min() const { return min_; }
    void SetMin(int32_t v);
    int32_t Max() const { return max_; }
    void SetMax(int32_t v);
    int32_t Value() const;
    void SetValue(int32_t v);
    int32_t SmallChange() const;
    void SetSmallChange(int32_t v);
    int32_t LargeChange() const;
    void SetLargeChange(int32_t v);

    Event<> Change;

private:
    void ApplyRange();
    QSlider* slider_;
    int32_t min_ = 0;
    int32_t max_ = 10;
};

}  // namespace cadrix::forms
