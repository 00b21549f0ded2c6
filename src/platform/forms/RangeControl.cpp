/*
 * Maps Min, Max and Value onto a Qt slider, which needs its lower end first. The widget holds the
 * value, negated while a mirrored range is reversed, and Value() undoes the sign.
 */
#include "platform/forms/RangeControl.h"

#include <QAbstractSlider>
#include <algorithm>

namespace cadrix::forms {

RangeControl::RangeControl(Container& parent, QAbstractSlider* widget, int32_t max, bool mirrored)
    : Control(parent, widget), bar_(widget), mirrored_(mirrored), max_(max) {
    bar_->setFocusPolicy(Qt::StrongFocus);
    ApplyRange(0);
    QObject::connect(bar_, &QAbstractSlider::valueChanged, bar_, [this](int) { Change(); });
}

// Min may lie above Max, so the ends are put in order before clamping.
int32_t RangeControl::Clamped(int32_t v) const { return std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

void RangeControl::ApplyRange(int32_t v) {
    const QSignalBlocker block(bar_);
    v = Clamped(v);
    // With Min 100 and Max 0, mirrored, the widget runs from -100 to 0 and a Value of 30 is held
    // as -30.
    if (Negated())
        bar_->setRange(-min_, -max_);
    else
        bar_->setRange(std::min(min_, max_), std::max(min_, max_));
    bar_->setValue(Negated() ? -v : v);
}

void RangeControl::SetMin(int32_t v) {
    // Read before min_ changes: the new end can flip Negated(), and the widget's number would then
    // be read with the wrong sign.
    const int32_t before = Value();
    min_ = v;
    ApplyRange(before);
    // ApplyRange blocks the widget's signals, so a Value moved by the new range is reported here,
    // once.
    if (Value() != before) Change();
}

void RangeControl::SetMax(int32_t v) {
    const int32_t before = Value();
    max_ = v;
    ApplyRange(before);
    if (Value() != before) Change();
}

int32_t RangeControl::Value() const { return Negated() ? -bar_->value() : bar_->value(); }

void RangeControl::SetValue(int32_t v) {
    const int32_t w = Clamped(v);
    bar_->setValue(Negated() ? -w : w);
}

int32_t RangeControl::SmallChange() const { return bar_->singleStep(); }
void RangeControl::SetSmallChange(int32_t v) { bar_->setSingleStep(v); }
int32_t RangeControl::LargeChange() const { return bar_->pageStep(); }
void RangeControl::SetLargeChange(int32_t v) { bar_->setPageStep(v); }

}  // namespace cadrix::forms
