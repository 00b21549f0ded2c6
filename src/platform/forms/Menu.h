// Menu: an item of a form's menu. Built on the form it is a top-level entry
// of the form's menu bar; built on another menu it is an item of that menu.
// Caption "-" makes a separator. Click runs when the user chooses the item.
// A top-level menu that is not Visible hides from the bar but can still be
// shown as a pop-up (Form::PopupMenu) at given coordinates (twips in the
// form's client area, or the mouse position when omitted).
#pragma once
#include "platform/forms/Event.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace cadrix::forms {

class Form;

class Menu {
public:
    explicit Menu(Form& form);
    explicit Menu(Menu& parent);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& c);
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    QString Tag() const { return tag_; }
    void SetTag(const QString& t) { tag_ = t; }
    int16_t Index() const { return index_; }
    void SetIndex(int16_t i) { index_ = i; }
    // A shortcut key (vbKeyF2 with vbShiftMask ...): pressed anywhere on the
    // form it chooses the item, while the item and its menus are enabled and
    // visible; the form's key events do not see it.
    void SetShortcut(int16_t keyCode, int16_t shift);
    bool HasShortcut(int16_t keyCode, int16_t shift) const;
    // Raises Click when the item has this shortcut and can be chosen.
    bool ChooseByShortcut(int16_t keyCode, int16_t shift);

    Event<> Click;

    const std::vector<Menu*>& Items() const { return items_; }
    Form& Parent() const { return *form_; }
    QMenu* QtMenu();  // for the layer: the pop-up of this item's sub-items

private:
    Form* form_;
    Menu* parent_ = nullptr;
    // Guarded: the form's widget may go first and take them with it.
    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
    std::vector<Menu*> items_;
    QString caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    QString tag_;
    int16_t index_ = -1;
    int16_t shortcutKey_ = 0;
    int16_t shortcutShift_ = 0;
    void ShowCaption();
};

// Shows the pop-up menu of `menu` on the form (Form::PopupMenu calls it).
void ShowPopupMenu(Form& form, Menu& menu, float x, float y);
// Tests: replaces the pop-up with a handler that is told the menu and the
// coordinates and may raise an item's Click.
using PopupHook = std::function<void(Menu&, float, float)>;
void SetPopupHook(PopupHook hook);

}  // namespace cadrix::forms
