/*
 * Wraps a QPushButton as a control: Qt's clicked signal and a true SetValue both end in Click,
 * while caption and picture are kept here as set and passed on to the widget.
 */
#include "platform/forms/CommandButton.h"

#include <QPushButton>

namespace cadrix::forms {

CommandButton::CommandButton(Container& parent) : Control(parent, new QPushButton(parent.ClientWidget())) {
    button_ = static_cast<QPushButton*>(Widget());
    button_->setFocusPolicy(Qt::StrongFocus);
    // With auto default on, QPushButton would click itself on Enter, before the form's
    // HandleDefaultKey had a say.
    button_->setAutoDefault(false);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { Click(); });
}

void CommandButton::SetCaption(const QString& c) {
    caption_ = c;
    button_->setText(c);
}

void CommandButton::SetValue(bool on) {
    if (on) Click();
}

void CommandButton::SetPicture(const QPixmap& p) {
    picture_ = p;
    button_->setIcon(QIcon(p));
    button_->setIconSize(p.size());
}

void CommandButton::ApplyColours() {
    ApplyColoursTo(button_, QPalette::Button, QPalette::ButtonText);
}

}  // namespace cadrix::forms
