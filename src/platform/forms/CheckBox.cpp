/*
 * Wraps a QCheckBox and maps Qt's three check states to and from the int16_t values 0, 1 and 2,
 * keeping no copy of the state.
 */
#include "platform/forms/CheckBox.h"

#include <QCheckBox>

namespace cadrix::forms {

CheckBox::CheckBox(Container& parent) : ToggleButton(parent, new QCheckBox(parent.ClientWidget())) {
    box_ = static_cast<QCheckBox*>(Widget());
    box_->setTristate(false);
}

int16_t CheckBox::Value() const {
    switch (box_->checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
    }
}

void CheckBox::SetValue(int16_t v) {
    if (v == Value()) return;
    const Qt::CheckState s = v == vbChecked ? Qt::Checked : v == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
    box_->setCheckState(s);
    // Qt emits no clicked signal for setCheckState, so the event is raised by hand.
    Click();
}

void CheckBox::SetAlignment(int16_t a) { box_->setLayoutDirection(a == 1 ? Qt::RightToLeft : Qt::LeftToRight); }

}  // namespace cadrix::forms
