// Slider: a horizontal track with a thumb, Value between Min and Max (a
// negative Min too). Change runs on every change of Value, by the user or by
// code, also while the control is disabled; the keys move it by SmallChange
// (arrows) and LargeChange (Page Up / Page Down). Values outside the range
// are clamped. KeyPress comes from Control.
#pragma once
#include "platform/forms/RangeControl.h"

class QSlider;

namespace cadrix::forms {

class Slider : public RangeControl {
public:
    explicit Slider(Container& parent);

    void SetLargeChange(int32_t v) override;  // the ticks too are LargeChange apart

private:
    QSlider* slider_;
};

}  // namespace cadrix::forms
