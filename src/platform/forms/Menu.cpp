/*
 * Builds a form's menu tree from Qt objects. A top-level Menu has a QMenu whose own action sits in
 * the form's bar, while an item has a QAction in its parent's QMenu and gets a submenu when QtMenu
 * is first called on it. The user's choice and a matching shortcut both end in Click. The bar is
 * shown only while some action in it is visible.
 */
#include "platform/forms/Menu.h"

#include "platform/forms/Form.h"
#include "platform/forms/Keys.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>

namespace cadrix::forms {

namespace {

PopupHook& ThePopupHook() {
    static PopupHook h;
    return h;
}

// The layout remembers the bar, so it is made once per form; it starts hidden until UpdateBar
// finds a visible entry.
QMenuBar* BarOf(Form& f) {
    QVBoxLayout* l = f.OuterLayout();
    if (auto* bar = qobject_cast<QMenuBar*>(l->menuBar())) return bar;
    auto* bar = new QMenuBar(f.Widget());
    l->setMenuBar(bar);
    bar->hide();
    return bar;
}

void UpdateBar(Form& f) {
    QMenuBar* bar = BarOf(f);
    bool any = false;
    for (QAction* a : bar->actions())
        if (a->isVisible()) any = true;
    bar->setVisible(any);
}

}  // namespace

Menu::Menu(Form& form) : form_(&form) {
    menu_ = new QMenu(form.Widget());
    action_ = menu_->menuAction();
    BarOf(form)->addAction(action_);
    form.RegisterMenu(this);
    UpdateBar(form);
}

Menu::Menu(Menu& parent) : form_(parent.form_), parent_(&parent) {
    action_ = new QAction(parent.QtMenu());
    parent.QtMenu()->addAction(action_);
    QObject::connect(action_, &QAction::triggered, action_, [this] { Click(); });
    parent.items_.push_back(this);
    form_->RegisterMenu(this);
}

// Reaches into both the form and the parent, so an item must be destroyed before either of them. A
// top-level action belongs to its QMenu and goes with it; only an item deletes its action itself.
Menu::~Menu() {
    form_->UnregisterMenu(this);
    if (parent_) {
        auto& v = parent_->items_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        delete action_;
    }
    delete menu_;
}

QMenu* Menu::QtMenu() {
    if (!menu_) {
        menu_ = new QMenu(form_->Widget());
        if (action_) action_->setMenu(menu_);
    }
    return menu_;
}

void Menu::SetCaption(const QString& c) {
    caption_ = c;
    if (!parent_) {
        menu_->setTitle(c);
        return;
    }
    // Must come before ShowCaption, which asks the action whether it is a separator.
    action_->setSeparator(c == QStringLiteral("-"));
    ShowCaption();
}

void Menu::ShowCaption() {
    if (!parent_) return;
    // A separator is a line: styles draw a separator's text as a heading.
    if (action_->isSeparator()) {
        action_->setText(QString());
        return;
    }
    QString t = caption_;
    if (shortcutKey_ != 0) {
        QString k;
        if (shortcutShift_ & vbCtrlMask) k += QStringLiteral("Ctrl+");
        if (shortcutShift_ & vbShiftMask) k += QStringLiteral("Shift+");
        if (shortcutShift_ & vbAltMask) k += QStringLiteral("Alt+");
        // Function keys are numbered from vbKeyF1, so vbKeyF1 + 4 reads "F5"; any other code is
        // shown as the character it stands for. The text after the tab is only drawn by Qt in the
        // shortcut column; the key itself works through ChooseByShortcut.
        if (shortcutKey_ >= vbKeyF1 && shortcutKey_ < vbKeyF1 + 12)
            k += QStringLiteral("F%1").arg(shortcutKey_ - vbKeyF1 + 1);
        else
            k += QChar(shortcutKey_);
        t += QLatin1Char('\t') + k;
    }
    action_->setText(t);
}

void Menu::SetShortcut(int16_t keyCode, int16_t shift) {
    shortcutKey_ = keyCode;
    shortcutShift_ = shift;
    ShowCaption();
}

bool Menu::HasShortcut(int16_t keyCode, int16_t shift) const {
    return shortcutKey_ != 0 && shortcutKey_ == keyCode && shortcutShift_ == shift;
}

bool Menu::ChooseByShortcut(int16_t keyCode, int16_t shift) {
    if (!HasShortcut(keyCode, shift)) return false;
    // Starts at the item and climbs to the top-level menu, so one disabled or hidden ancestor
    // blocks the shortcut.
    for (const Menu* m = this; m; m = m->parent_)
        if (!m->enabled_ || !m->visible_) return false;
    Click();
    return true;
}

void Menu::SetChecked(bool on) {
    checked_ = on;
    // Qt ignores setChecked on an action that is not checkable, so this comes first. Once
    // checkable, the action stays so when the tick is cleared.
    action_->setCheckable(on || action_->isCheckable());
    action_->setChecked(on);
}

void Menu::SetEnabled(bool on) {
    enabled_ = on;
    action_->setEnabled(on);
}

void Menu::SetVisible(bool on) {
    visible_ = on;
    action_->setVisible(on);
    if (!parent_) UpdateBar(*form_);
}

void ShowPopupMenu(Form& form, Menu& menu, float x, float y) {
    if (ThePopupHook()) {
        // The hook is copied, so that a handler may replace it while it runs.
        PopupHook h = ThePopupHook();
        h(menu, x, y);
        return;
    }
    // The mouse position stands unless both coordinates are zero or more; one negative value is
    // enough to keep it.
    QPoint at = QCursor::pos();
    if (x >= 0 && y >= 0)
        at = form.ClientWidget()->mapToGlobal(QPoint(ToPixels(x), ToPixels(y)));
    menu.QtMenu()->exec(at);
}

void SetPopupHook(PopupHook hook) { ThePopupHook() = std::move(hook); }

}  // namespace cadrix::forms
