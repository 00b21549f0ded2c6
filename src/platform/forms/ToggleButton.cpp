/*
 * Wraps the button widget handed in by a derived class, turning its clicked signal into Click and
 * passing the caption on.
 */
#include "platform/forms/ToggleButton.h"

#include <QAbstractButton>

namespace cadrix::forms {

ToggleButton::ToggleButton(Container& parent, QAbstractButton* button) : Control(parent, button), button_(button) {
    button_->setFocusPolicy(Qt::StrongFocus);
    // clicked, unlike toggled, is not emitted by setChecked, so checking the button from code
    // raises no Click here.
    QObject::connect(button_, &QAbstractButton::clicked, button_, [this] { Click(); });
}

void ToggleButton::SetCaption(const QString& c) {
    caption_ = c;
    button_->setText(c);
}

void ToggleButton::ApplyColours() {
    ApplyColoursTo(button_, QPalette::Window, QPalette::WindowText);
    button_->setAutoFillBackground(backSet_);
}

}  // namespace cadrix::forms
