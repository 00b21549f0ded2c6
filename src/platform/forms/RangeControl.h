// RangeControl: Value between Min and Max on a bar or a track (ScrollBar,
// Slider). Values outside the range are clamped, and a new Min or Max moves
// Value into the new range. Change runs when Value changes, by code too (also
// while the control is disabled). SmallChange and LargeChange are the steps
// of the arrows and of Page Up / Page Down.
#pragma once
#include "platform/forms/Control.h"

class QAbstractSlider;

namespace cadrix::forms {

class RangeControl : public Control {
public:
    int32_t Min() const { return min_; }
    void SetMin(int32_t v);
    int32_t Max() const { return max_; }
    void SetMax(int32_t v);
    int32_t Value() const;
    void SetValue(int32_t v);
    int32_t SmallChange() const;
    void SetSmallChange(int32_t v);
    int32_t LargeChange() const;
    virtual void SetLargeChange(int32_t v);

    Event<> Change;

protected:
    // `widget` starts at Value 0 in 0..max. With `mirrored` a reversed range
    // (Min above Max) runs in the widget negated, so that Min stays at the
    // top (left) end; without it the widget runs from the lower to the higher.
    RangeControl(Container& parent, QAbstractSlider* widget, int32_t max, bool mirrored);

private:
    bool Negated() const { return mirrored_ && min_ > max_; }
    // The range into the widget, with Value `v` clamped into it; no signals.
    void ApplyRange(int32_t v);
    int32_t Clamped(int32_t v) const;
    QAbstractSlider* bar_;
    bool mirrored_;
    int32_t min_ = 0;
    int32_t max_;
};

}  // namespace cadrix::forms
