#include "platform/forms/Frame.h"

#include <QGroupBox>

namespace cadrix::forms {

Frame::Frame(Container& parent) : Control(parent, new QGroupBox(parent.ClientWidget())) {
    box_ = static_cast<QGroupBox*>(Widget());
    box_->setFocusPolicy(Qt::NoFocus);
    clickOnRelease_ = true;
    SetTabStop(false);
}

void Frame::SetCaption(const QString& c) {
    caption_ = c;
    if (borderStyle_ != 0) box_->setTitle(c);
}

void Frame::SetBorderStyle(int16_t s) {
    borderStyle_ = s;
    box_->setFlat(s == 0);
    box_->setTitle(s == 0 ? QString() : caption_);
    box_->setStyleSheet(s == 0 ? QStringLiteral("QGroupBox { border: 0; margin: 0; padding: 0; }") : QString());
}

}  // namespace cadrix::forms
