// OptionButton: the option buttons of one container exclude each other.
// Setting Value true checks it, clears the others and raises Click (also while
// disabled, also when it was already true); Value false clears it without an
// event, leaving none chosen. A user click raises Click.
#pragma once
#include "platform/forms/ToggleButton.h"

class QRadioButton;

namespace cadrix::forms {

class OptionButton : public ToggleButton {
public:
    explicit OptionButton(Container& parent);

    bool Value() const;
    void SetValue(bool on);

private:
    QRadioButton* radio_;
};

}  // namespace cadrix::forms
