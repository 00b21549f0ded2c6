// OptionButton: the option buttons of one container exclude each other.
// Setting Value true checks it, clears the others and raises Click (also while
// disabled, also when it was already true); Value false clears it without an
// event, leaving none chosen. A user click raises Click.
#pragma once
#include "platform/forms/Control.h"

class QRadioButton;

namespace cadrix::forms {

class OptionButton : public Control {
public:
    explicit OptionButton(Container& parent);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    bool Value() const;
    void SetValue(bool on);

protected:
    void ApplyColours() override;

private:
    QRadioButton* button_;
    QString caption_;
};

}  // namespace cadrix::forms
