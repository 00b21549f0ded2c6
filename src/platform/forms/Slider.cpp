/*
 * Sets up a horizontal track from 0 to 10, not mirrored, so a reversed range still has its lower
 * number on the left.
 */
#include "platform/forms/Slider.h"

#include <QSlider>

namespace cadrix::forms {

Slider::Slider(Container& parent)
    : RangeControl(parent, new QSlider(Qt::Horizontal, parent.ClientWidget()), 10, false) {
    slider_ = static_cast<QSlider*>(Widget());
    slider_->setTickPosition(QSlider::TicksBelow);
}

void Slider::SetLargeChange(int32_t v) {
    RangeControl::SetLargeChange(v);
    slider_->setTickInterval(v);
}

}  // namespace cadrix::forms
