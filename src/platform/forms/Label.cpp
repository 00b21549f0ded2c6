#include "platform/forms/Label.h"

#include <QLabel>

namespace cadrix::forms {

namespace {

// "&x" shows x, "&&" shows "&".
QString StripMnemonic(const QString& s) {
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

}  // namespace

Label::Label(Container& parent) : Control(parent, new QLabel(parent.ClientWidget())) {
    label_ = static_cast<QLabel*>(Widget());
    label_->setTextFormat(Qt::PlainText);
    label_->setFocusPolicy(Qt::NoFocus);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    clickOnRelease_ = true;
    SetTabStop(false);
}

void Label::SetCaption(const QString& c) {
    // The same text again is nothing to draw.
    if (c == caption_) return;
    caption_ = c;
    Redraw();
    Change();
}

QString Label::ShownText() const { return useMnemonic_ ? StripMnemonic(caption_) : caption_; }

int32_t Label::HeightForWidth(int32_t width) const {
    const int pixels = ToPixels(width);
    const int h = label_->wordWrap() ? label_->heightForWidth(pixels) : label_->sizeHint().height();
    return ToTwips(h > 0 ? h : label_->sizeHint().height());
}

void Label::Redraw() {
    label_->setText(ShownText());
    if (autoSize_) label_->adjustSize();
}

void Label::SetAlignment(int16_t a) {
    alignment_ = a;
    Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    label_->setAlignment(h | Qt::AlignTop);
}

void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    Redraw();
}

void Label::SetWordWrap(bool on) {
    wordWrap_ = on;
    label_->setWordWrap(on);
    Redraw();
}

void Label::SetBackStyle(int16_t s) {
    backStyle_ = s;
    ApplyColours();
}

void Label::SetBorderStyle(int16_t s) {
    borderStyle_ = s;
    if (s == 1) {
        label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label_->setLineWidth(1);
    } else {
        label_->setFrameStyle(QFrame::NoFrame);
    }
}

void Label::SetUseMnemonic(bool on) {
    useMnemonic_ = on;
    Redraw();
}

}  // namespace cadrix::forms
