// HScrollBar and VScrollBar: Value between Min and Max, which may be reversed
// (Min above Max: the bar runs the other way). Change runs when Value changes
// by code (also while disabled), by a click on the bar or at the end of a
// drag; Scroll runs while the thumb is dragged. Values outside the range are
// clamped.
#pragma once
#include "platform/forms/Control.h"

class QScrollBar;

namespace cadrix::forms {

class ScrollBar : public Control {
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
    void SetLargeChange(int32_t v);

    Event<> Change;
    Event<> Scroll;

protected:
    ScrollBar(Container& parent, bool vertical);

private:
    bool Reversed() const;
    void ApplyRange(int32_t value);
    QScrollBar* bar_;
    bool vertical_;
    int32_t min_ = 0;
    int32_t max_ = 32767;
};

class HScrollBar : public ScrollBar {
public:
    explicit HScrollBar(Container& parent) : ScrollBar(parent, false) {}
};

class VScrollBar : public ScrollBar {
public:
    explicit VScrollBar(Container& parent) : ScrollBar(parent, true) {}
};

}  // namespace cadrix::forms
