#include "platform/forms/OptionButton.h"

#include <QRadioButton>

namespace cadrix::forms {

OptionButton::OptionButton(Container& parent) : Control(parent, new QRadioButton(parent.ClientWidget())) {
    button_ = static_cast<QRadioButton*>(Widget());
    button_->setAutoExclusive(true);
    button_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button_, &QRadioButton::clicked, button_, [this] { Click(); });
}

void OptionButton::SetCaption(const QString& c) {
    caption_ = c;
    button_->setText(c);
}

bool OptionButton::Value() const { return button_->isChecked(); }

void OptionButton::SetValue(bool on) {
    if (on) {
        button_->setChecked(true);
        Click();
        return;
    }
    // An exclusive group refuses to clear its checked button.
    button_->setAutoExclusive(false);
    button_->setChecked(false);
    button_->setAutoExclusive(true);
}

void OptionButton::ApplyColours() {
    ApplyColoursTo(button_, QPalette::Window, QPalette::WindowText);
    button_->setAutoFillBackground(backSet_);
}

}  // namespace cadrix::forms
