#include "platform/forms/MenuKeyLabel.h"

#include <QLabel>

namespace cadrix::forms {

namespace {

// Rich text of a caption: "&x" underlines x, "&&" gives "&".
QString Marked(const QString& s) {
    QString r;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            const QString c = QString(s[i]).toHtmlEscaped();
            r += s[i] == u'&' ? c : QStringLiteral("<u>") + c + QStringLiteral("</u>");
        } else if (s[i] != u'&') {
            r += QString(s[i]).toHtmlEscaped();
        }
    }
    return r.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

}  // namespace

MenuKeyLabel::MenuKeyLabel(Container& parent) : Control(parent, new QLabel(parent.ClientWidget())) {
    label_ = static_cast<QLabel*>(Widget());
    label_->setTextFormat(Qt::RichText);
    label_->setTextInteractionFlags(Qt::NoTextInteraction);
    label_->setFocusPolicy(Qt::NoFocus);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    clickOnRelease_ = true;
    SetTabStop(false);
}

void MenuKeyLabel::SetCaption(const QString& c) {
    const bool changed = c != caption_;
    caption_ = c;
    Redraw();
    if (changed) Change();
}

QString MenuKeyLabel::ShownText() const {
    QString r;
    for (qsizetype i = 0; i < caption_.size(); ++i) {
        if (caption_[i] == u'&' && i + 1 < caption_.size())
            r += caption_[++i];
        else if (caption_[i] != u'&')
            r += caption_[i];
    }
    return r;
}

void MenuKeyLabel::Redraw() {
    label_->setText(Marked(caption_));
    if (autoSize_) label_->adjustSize();
}

void MenuKeyLabel::SetAlignment(int16_t a) {
    alignment_ = a;
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    label_->setAlignment(h | Qt::AlignTop);
}

void MenuKeyLabel::SetAutoSize(bool on) {
    autoSize_ = on;
    Redraw();
}

}  // namespace cadrix::forms
