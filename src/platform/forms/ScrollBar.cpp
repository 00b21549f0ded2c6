#include "platform/forms/ScrollBar.h"

#include <QScrollBar>
#include <algorithm>

namespace cadrix::forms {

ScrollBar::ScrollBar(Container& parent, bool vertical)
    : Control(parent, new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent.ClientWidget())),
      vertical_(vertical) {
    bar_ = static_cast<QScrollBar*>(Widget());
    bar_->setTracking(false);
    bar_->setFocusPolicy(Qt::StrongFocus);
    ApplyRange(0);
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int) { Change(); });
    QObject::connect(bar_, &QScrollBar::sliderMoved, bar_, [this](int) { Scroll(); });
}

// Min at the top (left) end: a reversed range runs in the widget negated, so
// that its arrows, track and keys move the thumb the way they point.
bool ScrollBar::Reversed() const { return min_ > max_; }

void ScrollBar::ApplyRange(int32_t v) {
    const QSignalBlocker block(bar_);
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (Reversed())
        bar_->setRange(-min_, -max_);
    else
        bar_->setRange(min_, max_);
    bar_->setValue(Reversed() ? -v : v);
}

void ScrollBar::SetMin(int32_t v) {
    const int before = Value();
    min_ = v;
    ApplyRange(before);
    if (Value() != before) Change();
}

void ScrollBar::SetMax(int32_t v) {
    const int before = Value();
    max_ = v;
    ApplyRange(before);
    if (Value() != before) Change();
}

int32_t ScrollBar::Value() const { return Reversed() ? -bar_->value() : bar_->value(); }

void ScrollBar::SetValue(int32_t v) {
    const int32_t w = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    bar_->setValue(Reversed() ? -w : w);
}

int32_t ScrollBar::SmallChange() const { return bar_->singleStep(); }
void ScrollBar::SetSmallChange(int32_t v) { bar_->setSingleStep(v); }
int32_t ScrollBar::LargeChange() const { return bar_->pageStep(); }
void ScrollBar::SetLargeChange(int32_t v) { bar_->setPageStep(v); }

}  // namespace cadrix::forms
