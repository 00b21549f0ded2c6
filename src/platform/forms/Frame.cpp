/*
 * Shows a QGroupBox as a captioned container that can drop its border and caption and get both
 * back later. The inside offsets are asked from the Qt style at each call, not stored.
 */
#include "platform/forms/Frame.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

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

// The caption stays in caption_ while the border is off, so a text set under style 0 appears once
// the style becomes 1.
void Frame::SetBorderStyle(int16_t s) {
    borderStyle_ = s;
    box_->setFlat(s == 0);
    box_->setTitle(s == 0 ? QString() : caption_);
    box_->setStyleSheet(s == 0 ? QStringLiteral("QGroupBox { border: 0; margin: 0; padding: 0; }") : QString());
}

}  // namespace cadrix::forms

namespace cadrix::forms {

namespace {

// Title and flat flag come from the live box, since the style works out the contents rectangle
// from them: read the offsets again after changing either.
QRect inside(QGroupBox* box) {
    QStyleOptionGroupBox o;
    o.initFrom(box);
    o.text = box->title();
    o.lineWidth = 1;
    o.midLineWidth = 0;
    o.textAlignment = box->alignment();
    o.subControls = QStyle::SC_GroupBoxFrame;
    if (!box->title().isEmpty()) o.subControls |= QStyle::SC_GroupBoxLabel;
    if (box->isFlat()) o.features |= QStyleOptionFrame::Flat;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxContents, box);
}

}  // namespace

int32_t Frame::InsideLeft() const { return ToTwips(inside(box_).left()); }
int32_t Frame::InsideTop() const { return ToTwips(inside(box_).top()); }

}  // namespace cadrix::forms
