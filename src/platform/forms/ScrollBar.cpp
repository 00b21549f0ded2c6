#include "platform/forms/ScrollBar.h"

#include <QScrollBar>

namespace cadrix::forms {

// Min at the top (left) end: a reversed range runs in the widget negated, so
// that its arrows, track and keys move the thumb the way they point.
ScrollBar::ScrollBar(Container& parent, bool vertical)
    : RangeControl(parent, new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent.ClientWidget()), 32767,
                   true) {
    auto* bar = static_cast<QScrollBar*>(Widget());
    bar->setTracking(false);
    QObject::connect(bar, &QScrollBar::sliderMoved, bar, [this](int) { Scroll(); });
}

}  // namespace cadrix::forms
