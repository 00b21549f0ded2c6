// HScrollBar and VScrollBar: Value between Min and Max, which may be reversed
// (Min above Max: the bar runs the other way). Change runs when Value changes
// by code (also while disabled), by a click on the bar or at the end of a
// drag; Scroll runs while the thumb is dragged. Values outside the range are
// clamped.
#pragma once
#include "platform/forms/RangeControl.h"

namespace cadrix::forms {

class ScrollBar : public RangeControl {
public:
    Event<> Scroll;

protected:
    ScrollBar(Container& parent, bool vertical);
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
