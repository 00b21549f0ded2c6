/*
 * Wraps a radio button. Qt's auto-exclusive grouping works among children of one parent widget, so
 * each container forms its own group.
 */
#include "platform/forms/OptionButton.h"

#include <QRadioButton>

namespace cadrix::forms {

OptionButton::OptionButton(Container& parent) : ToggleButton(parent, new QRadioButton(parent.ClientWidget())) {
    radio_ = static_cast<QRadioButton*>(Widget());
    radio_->setAutoExclusive(true);
}

bool OptionButton::Value() const { return radio_->isChecked(); }

void OptionButton::SetValue(bool on) {
    if (on) {
        radio_->setChecked(true);
        // setChecked does not emit clicked, so Click is raised by hand here.
        Click();
        return;
    }
    // An exclusive group refuses to clear its checked button.
    radio_->setAutoExclusive(false);
    radio_->setChecked(false);
    radio_->setAutoExclusive(true);
}

}  // namespace cadrix::forms
