/*
 * Wraps a QLabel in a control: a subclass supplies the text through DrawnText, and Redraw hands it
 * to the widget.
 */
#include "platform/forms/CaptionLabel.h"

#include <QLabel>

namespace cadrix::forms {

CaptionLabel::CaptionLabel(Container& parent, Qt::TextFormat format)
    : Control(parent, new QLabel(parent.ClientWidget())) {
    label_ = static_cast<QLabel*>(Widget());
    label_->setTextFormat(format);
    label_->setFocusPolicy(Qt::NoFocus);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    clickOnRelease_ = true;
    SetTabStop(false);
}

// A lone "&" at the end is dropped: "A&&B&" gives "A&B".
QString CaptionLabel::StripMnemonic(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            r += s[i];
        } else if (s[i] != u'&') {
            r += s[i];
        }
    }
    return r;
}

void CaptionLabel::Redraw() {
    label_->setText(DrawnText());
    if (autoSize_) label_->adjustSize();
}

// Values other than 1 and 2 draw at the left, though Alignment still returns them as set.
void CaptionLabel::SetAlignment(int16_t a) {
    alignment_ = a;
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    label_->setAlignment(h | Qt::AlignTop);
}

// Turning it off keeps the last fitted size.
void CaptionLabel::SetAutoSize(bool on) {
    autoSize_ = on;
    Redraw();
}

}  // namespace cadrix::forms
