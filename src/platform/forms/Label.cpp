/*
 * Puts caption, wrapping, border and background on the QLabel held by the base class. Caption and
 * mnemonic changes go through Redraw, with ShownText giving the text to draw, and the measuring
 * methods convert between twips and the label's pixels.
 */
#include "platform/forms/Label.h"

#include <QFontMetrics>
#include <QLabel>

namespace cadrix::forms {

Label::Label(Container& parent) : CaptionLabel(parent, Qt::PlainText) {}

void Label::SetCaption(const QString& c) {
    // The same text again is nothing to draw.
    if (c == caption_) return;
    caption_ = c;
    Redraw();
    // Raised last, so a handler already finds the new caption stored and drawn.
    Change();
}

QString Label::ShownText() const { return useMnemonic_ ? StripMnemonic(caption_) : caption_; }

int32_t Label::HeightForWidth(int32_t width) const {
    const int pixels = ToPixels(width);
    // Without wrapping the width plays no part. A height of 0 or less from Qt falls back to the
    // size hint.
    const int h = label_->wordWrap() ? label_->heightForWidth(pixels) : label_->sizeHint().height();
    return ToTwips(h > 0 ? h : label_->sizeHint().height());
}

int32_t Label::TextWidth(const QString& text) const {
    const QFontMetrics fm(label_->font());
    int largo = 0;
    // Lines are measured one by one and the widest wins; an empty text gives 0.
    for (const QString& riga : (useMnemonic_ ? StripMnemonic(text) : text).split(QLatin1Char('\n')))
        largo = std::max(largo, fm.horizontalAdvance(riga));
    return ToTwips(largo);
}

void Label::SetWordWrap(bool on) {
    wordWrap_ = on;
    label_->setWordWrap(on);
    Redraw();
}

void Label::SetBackStyle(int16_t s) {
    backStyle_ = s;
    // Opaque() depends on the style, so the colours are applied again.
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
