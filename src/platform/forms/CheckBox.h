// CheckBox: Value 0 unchecked, 1 checked, 2 greyed. Click runs when the user
// toggles it and when code changes Value (also while disabled); setting the
// value it already has raises nothing.
#pragma once
#include "platform/forms/ToggleButton.h"

class QCheckBox;

namespace cadrix::forms {

inline constexpr int16_t vbUnchecked = 0;
inline constexpr int16_t vbChecked = 1;
inline constexpr int16_t vbGrayed = 2;

class CheckBox : public ToggleButton {
public:
    explicit CheckBox(Container& parent);

    int16_t Value() const;
    void SetValue(int16_t v);
    void SetAlignment(int16_t a);  // 0 box on the left, 1 box on the right

private:
    QCheckBox* box_;
};

}  // namespace cadrix::forms
