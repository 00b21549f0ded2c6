#include "platform/forms/Slider.h"

#include <QSlider>
#include <algorithm>

namespace cadrix::forms {

Slider::Slider(Container& parent) : Control(parent, new QSlider(Qt::Horizontal, parent.ClientWidget())) {
    slider_ = static_cast<QSlider*>(Widget());
    slider_->setFocusPolicy(Qt::StrongFocus);
    slider_->setTickPosition(QSlider::TicksBelow);
    ApplyRange();
    slider_->setValue(0);
    QObject::connect(slider_, &QSlider::valueChanged, slider_, [this](int) { Change(); });
}

void Slider::ApplyRange() {
    const QSignalBlocker block(slider_);
    slider_->setRange(std::min(min_, max_), std::max(min_, max_));
}

void Slider::SetMin(int32_t v) {
    min_ = v;
    const int before = slider_->value();
    ApplyRange();
    if (slider_->value() != before) Change();
}

void Slider::SetMax(int32_t v) {
    max_ = v;
    const int before = slider_->value();
    ApplyRange();
    if (slider_->value() != before) Change();
}

int32_t Slider::Value() const { return slider_->value(); }

void Slider::SetValue(int32_t v) { slider_->setValue(std::clamp(v, std::min(min_, max_), std::max(min_, max_))); }

int32_t Slider::SmallChange() const { return slider_->singleStep(); }
void Slider::SetSmallChange(int32_t v) { slider_->setSingleStep(v); }
int32_t Slider::LargeChange() const { return slider_->pageStep(); }
void Slider::SetLargeChange(int32_t v) {
    slider_->setPageStep(v);
    slider_->setTickInterval(v);
}

}  // namespace cadrix::forms
