/*
 * Puts one interface over two Qt editors: the constructor makes either a QLineEdit or a
 * QPlainTextEdit and sets line_ or multi_ to match, and the other methods branch on that pointer.
 * The multi-line editor separates lines with a single line feed, so Text and SetText convert to
 * and from CR LF. Change follows the editor's textChanged signal, for typing and for code alike.
 */
#include "platform/forms/TextBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace cadrix::forms {

namespace {
QWidget* MakeEditor(QWidget* parent, bool multi) {
    if (multi) return new QPlainTextEdit(parent);
    return new QLineEdit(parent);
}
}  // namespace

TextBox::TextBox(Container& parent, bool multiLine)
    : Control(parent, MakeEditor(parent.ClientWidget(), multiLine)) {
    if (multiLine) {
        multi_ = static_cast<QPlainTextEdit*>(Widget());
        // Tab moves on to the next control instead of typing a tab character.
        multi_->setTabChangesFocus(true);
        // In a QPlainTextEdit the mouse events arrive at the viewport, not at the editor itself.
        AlsoWatch(multi_->viewport());
        QObject::connect(multi_, &QPlainTextEdit::textChanged, multi_, [this] { Change(); });
    } else {
        line_ = static_cast<QLineEdit*>(Widget());
        QObject::connect(line_, &QLineEdit::textChanged, line_, [this] { Change(); });
    }
    Widget()->setFocusPolicy(Qt::StrongFocus);
    backSet_ = false;
}

QString TextBox::Text() const {
    if (multi_) {
        // Lines end in CR LF, as the original control kept them.
        QString t = multi_->toPlainText();
        t.replace(u'\n', QStringLiteral("\r\n"));
        return t;
    }
    return line_->text();
}

void TextBox::SetText(const QString& t) {
    if (multi_) {
        QString n = t;
        // Converted first, so that the comparison is with text in the editor's own form; an equal
        // text leaves the cursor alone and runs no Change.
        n.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (n == multi_->toPlainText()) return;
        multi_->setPlainText(n);
        return;
    }
    QString v = t;
    // Cut before the comparison below, so that it is made with what the box would show: with a
    // limit of 5, "abcdefg" becomes "abcde".
    if (maxLength_ > 0 && v.size() > maxLength_) v.truncate(maxLength_);
    // A box without the focus given the text it shows has nothing to draw.
    if (!line_->hasFocus() && v == line_->text() && line_->cursorPosition() == 0) return;
    line_->setText(v);
    // A box without the focus shows the start of its text.
    if (!line_->hasFocus()) line_->setCursorPosition(0);
}

void TextBox::SetLocked(bool on) {
    locked_ = on;
    if (multi_)
        multi_->setReadOnly(on);
    else
        line_->setReadOnly(on);
}

void TextBox::SetMaxLength(int32_t n) {
    maxLength_ = n;
    // A limit of 0 or less means none and goes back to 32767, the default of QLineEdit. A
    // multi-line box only stores the number.
    if (line_) line_->setMaxLength(n > 0 ? n : 32767);
}

void TextBox::SetAlignment(int16_t a) {
    alignment_ = a;
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (line_) line_->setAlignment(h | Qt::AlignVCenter);
}

void TextBox::SetPasswordChar(const QString& c) {
    // Only whether c is empty counts; the masking character is Qt's own.
    if (line_) line_->setEchoMode(c.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TextBox::SetBorderStyle(int16_t s) {
    borderStyle_ = s;
    if (line_) line_->setFrame(s != 0);
    if (multi_) multi_->setFrameStyle(s != 0 ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
}

void TextBox::ApplyColours() {
    ApplyColoursTo(Widget(), QPalette::Base, QPalette::Text);
}

int32_t TextBox::SelStart() const {
    if (multi_) return multi_->textCursor().selectionStart();
    // selectionStart() is -1 without a selection, and with one the cursor may stand at either end,
    // so each case asks a different function.
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

void TextBox::SetSelStart(int32_t s) {
    if (multi_) {
        QTextCursor c = multi_->textCursor();
        // QTextCursor refuses a position outside the document, so s is clamped. A line break
        // counts as one position.
        c.setPosition(std::clamp<int32_t>(s, 0, static_cast<int32_t>(multi_->toPlainText().size())));
        multi_->setTextCursor(c);
        return;
    }
    line_->deselect();
    line_->setCursorPosition(s);
}

int32_t TextBox::SelLength() const {
    if (multi_) {
        const QTextCursor c = multi_->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return static_cast<int32_t>(line_->selectedText().size());
}

void TextBox::SetSelLength(int32_t n) {
    const int32_t start = SelStart();
    if (multi_) {
        QTextCursor c = multi_->textCursor();
        c.setPosition(start);
        // The anchor stays at start and the cursor moves to the end: start 2 and n 3 select
        // positions 2 to 5. In a text of 10, start 8 and n 5 stop at 10.
        c.setPosition(std::clamp<int32_t>(start + n, 0, static_cast<int32_t>(multi_->toPlainText().size())),
                      QTextCursor::KeepAnchor);
        multi_->setTextCursor(c);
        return;
    }
    line_->setSelection(start, n);
}

QString TextBox::SelText() const {
    if (multi_) return multi_->textCursor().selectedText();
    return line_->selectedText();
}

void TextBox::SetSelText(const QString& t) {
    if (multi_) {
        // Replaces the selection, or inserts at the cursor when nothing is selected; insert()
        // below does the same for a single line.
        multi_->textCursor().insertText(t);
        return;
    }
    line_->insert(t);
}

bool TextBox::KeepsFocusOnLeave() {
    bool cancel = false;
    // A handler sets cancel through the reference to hold the focus; if none does, it stays false
    // and the focus may leave.
    Validate(cancel);
    return cancel;
}

}  // namespace cadrix::forms
