/*
 * Drives a QComboBox whose editing behaviour depends on style_, set once at construction. What the
 * user types or picks arrives through Qt's textEdited and activated signals, which stay silent
 * when code changes the widget, so the setters raise Change and Click themselves.
 */
#include "platform/forms/ComboBox.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace cadrix::forms {

ComboBox::ComboBox(Container& parent, int16_t style)
    : ListControl(parent, new QComboBox(parent.ClientWidget())), style_(style) {
    combo_ = static_cast<QComboBox*>(Widget());
    combo_->setFocusPolicy(Qt::StrongFocus);
    combo_->setMaxVisibleItems(8);
    if (style_ != vbComboDropdownList) {
        combo_->setEditable(true);
        // Pressing Enter must not add the typed text to the list, and without a completer the
        // typed text is left as entered.
        combo_->setInsertPolicy(QComboBox::NoInsert);
        combo_->setCompleter(nullptr);
        AlsoWatch(combo_->lineEdit());
        QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, combo_, [this] { Change(); });
    }
    combo_->setCurrentIndex(-1);
    QObject::connect(combo_, &QComboBox::activated, combo_, [this](int) { Click(); });
}

void ComboBox::AddItem(const QString& item, int32_t index) {
    // Saved before the insert, which can overwrite it: with "abc" typed over an empty list, adding
    // "x" selects "x", then index -1 and "abc" are put back.
    const QString keep = style_ != vbComboDropdownList ? combo_->currentText() : QString();
    const int current = combo_->currentIndex();
    const int at = PlaceOf(index, item);
    combo_->insertItem(at, item);
    newIndex_ = at;
    // Qt selects the first item added to an empty list; the original does not.
    if (current < 0) {
        combo_->setCurrentIndex(-1);
        if (style_ != vbComboDropdownList) combo_->setEditText(keep);
    }
}

void ComboBox::RemoveItem(int32_t index) {
    if (!IsItem(index)) return;
    combo_->removeItem(index);
}

void ComboBox::Clear() {
    combo_->clear();
    if (style_ != vbComboDropdownList) combo_->setEditText(QString());
}

int32_t ComboBox::ListIndex() const { return combo_->currentIndex(); }

void ComboBox::SetListIndex(int32_t index) {
    if (index < -1 || index >= combo_->count()) return;
    // Must be read before the index changes, as the test below needs the old selection: going from
    // 2 to -1 raises Click, -1 to -1 does not.
    const int before = combo_->currentIndex();
    combo_->setCurrentIndex(index);
    if (index == -1 && style_ != vbComboDropdownList) combo_->setEditText(QString());
    if (index >= 0 || before >= 0) Click();
}

QString ComboBox::Text() const {
    if (style_ == vbComboDropdownList) return combo_->currentIndex() < 0 ? QString() : combo_->currentText();
    return combo_->currentText();
}

void ComboBox::SetText(const QString& t) {
    // A choose-only list takes the first item that matches regardless of case, and SetListIndex
    // raises Click; with no match the selection stays.
    if (style_ == vbComboDropdownList) {
        for (int i = 0; i < combo_->count(); ++i) {
            if (combo_->itemText(i).compare(t, Qt::CaseInsensitive) == 0) {
                SetListIndex(i);
                return;
            }
        }
        return;
    }
    if (combo_->currentText() == t) return;
    combo_->setEditText(t);
    Change();
}

void ComboBox::SetLocked(bool on) {
    locked_ = on;
    // A choose-only combo has no line edit, hence the null check.
    if (combo_->lineEdit()) combo_->lineEdit()->setReadOnly(on);
}

bool ComboBox::FilterEvent(QEvent* e) {
    if (!locked_) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress: {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Tab and Backtab pass so that focus can still leave a locked combo by keyboard.
        return k != Qt::Key_Tab && k != Qt::Key_Backtab;
    }
    default:
        return false;
    }
}

void ComboBox::ApplyColours() {
    // Starting from the current palette keeps the roles whose colour was not set.
    QPalette p = combo_->palette();
    if (backSet_) {
        p.setColor(QPalette::Base, ToQColor(BackColor()));
        p.setColor(QPalette::Button, ToQColor(BackColor()));
    }
    if (foreSet_) {
        p.setColor(QPalette::Text, ToQColor(ForeColor()));
        p.setColor(QPalette::ButtonText, ToQColor(ForeColor()));
    }
    combo_->setPalette(p);
}

}  // namespace cadrix::forms
