/*
 * Turns a key caption into rich text that underlines the marked letter itself, with no QLabel
 * mnemonic involved, and raises Change only when the caption differs.
 */
#include "platform/forms/MenuKeyLabel.h"

#include <QLabel>

namespace cadrix::forms {

MenuKeyLabel::MenuKeyLabel(Container& parent) : CaptionLabel(parent, Qt::RichText) {
    label_->setTextInteractionFlags(Qt::NoTextInteraction);
}

void MenuKeyLabel::SetCaption(const QString& c) {
    const bool changed = c != caption_;
    caption_ = c;
    Redraw();
    if (changed) Change();
}

// Rich text of the caption: "&x" underlines x, "&&" gives "&".
QString MenuKeyLabel::DrawnText() const {
    QString r;
    for (qsizetype i = 0; i < caption_.size(); ++i) {
        // A single "&" at the very end marks nothing and is dropped. Each character is escaped, so
        // a "<" in a caption is not read as markup.
        if (caption_[i] == u'&' && i + 1 < caption_.size()) {
            ++i;
            const QString c = QString(caption_[i]).toHtmlEscaped();
            r += caption_[i] == u'&' ? c : QStringLiteral("<u>") + c + QStringLiteral("</u>");
        } else if (caption_[i] != u'&') {
            r += QString(caption_[i]).toHtmlEscaped();
        }
    }
    // Rich text would collapse runs of spaces; the tags added above contain none that this could
    // spoil.
    return r.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

}  // namespace cadrix::forms
