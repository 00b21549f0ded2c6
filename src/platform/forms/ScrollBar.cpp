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
    ApplyRange();
    bar_->setValue(0);
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int) { Change(); });
    QObject::connect(bar_, &QScrollBar::sliderMoved, bar_, [this](int) { Scroll(); });
}

void ScrollBar::ApplyRange() {
    const QSignalBlocker block(bar_);
    bar_->setRange(std::min(min_, max_), std::max(min_, max_));
    // Min at the top (left) end, as the original draws it.
    bar_->setInvertedAppearance(min_ > max_);
    bar_->setInvertedControls(min_ > max_);
}

void ScrollBar::SetMin(int32_t v) {
    min_ = v;
    const int before = bar_->value();
    ApplyRange();
    if (bar_->value() != before) Change();
}

void ScrollBar::SetMax(int32_t v) {
    max_ = v;
    const int before = bar_->value();
    ApplyRange();
    if (bar_->value() != before) Change();
}

int32_t ScrollBar::Value() const { return bar_->value(); }

void ScrollBar::SetValue(int32_t v) {
    bar_->setValue(std::clamp(v, std::min(min_, max_), std::max(min_, max_)));
}

int32_t ScrollBar::SmallChange() const { return bar_->singleStep(); }
void ScrollBar::SetSmallChange(int32_t v) { bar_->setSingleStep(v); }
int32_t ScrollBar::LargeChange() const { return bar_->pageStep(); }
void ScrollBar::SetLargeChange(int32_t v) { bar_->setPageStep(v); }

}  // namespace cadrix::forms
