/*
 * Keeps the range and value in its own fields and has Apply push all three into the Qt bar after
 * each change.
 */
#include "platform/forms/ProgressBar.h"

#include <QProgressBar>
#include <algorithm>

namespace cadrix::forms {

ProgressBar::ProgressBar(Container& parent) : Control(parent, new QProgressBar(parent.ClientWidget())) {
    bar_ = static_cast<QProgressBar*>(Widget());
    bar_->setTextVisible(false);
    bar_->setFocusPolicy(Qt::NoFocus);
    SetTabStop(false);
    Apply();
}

void ProgressBar::SetMin(int32_t v) {
    min_ = v;
    // Max is dragged along so that min_ <= max_ holds, which std::clamp in Apply requires:
    // SetMin(150) on 0..100 gives 150..150 and Value 150.
    if (max_ < min_) max_ = min_;
    Apply();
}

void ProgressBar::SetMax(int32_t v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    Apply();
}

void ProgressBar::SetValue(int32_t v) {
    value_ = v;
    Apply();
}

void ProgressBar::Apply() {
    value_ = std::clamp(value_, min_, max_);
    bar_->setRange(min_, max_);
    bar_->setValue(value_);
}

}  // namespace cadrix::forms
