// ToggleButton: what CheckBox and OptionButton share: the caption beside the
// box, Click when the user clicks it, and the back and fore colours of the
// caption (the back colour only where it was set).
#pragma once
#include "platform/forms/Control.h"

class QAbstractButton;

namespace cadrix::forms {

class ToggleButton : public Control {
public:
    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);

protected:
    ToggleButton(Container& parent, QAbstractButton* button);
    void ApplyColours() override;

private:
    QAbstractButton* button_;
    QString caption_;
};

}  // namespace cadrix::forms
