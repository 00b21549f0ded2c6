// ComboBox: Style 0 drop-down combo (the text can be edited), 2 drop-down
// list (choose only). The items are those of ListControl; out-of-range
// ListIndex and RemoveItem are ignored.
// Click runs when the user chooses an item and whenever code sets ListIndex
// to an item (even the current one, as the original combo did; setting -1
// raises Click only when an item was chosen). Change runs when the edit text
// of a style 0 combo changes by typing or by code setting Text. Locked
// refuses the user's changes.
#pragma once
#include "platform/forms/ListControl.h"

class QComboBox;

namespace cadrix::forms {

inline constexpr int16_t vbComboDropdown = 0;
inline constexpr int16_t vbComboSimple = 1;
inline constexpr int16_t vbComboDropdownList = 2;

class ComboBox : public ListControl {
public:
    explicit ComboBox(Container& parent, int16_t style = vbComboDropdown);

    int16_t Style() const { return style_; }
    void AddItem(const QString& item, int32_t index = -1);
    void RemoveItem(int32_t index);
    void Clear();
    int32_t ListIndex() const;
    void SetListIndex(int32_t index);
    QString Text() const;
    void SetText(const QString& t);
    bool Locked() const { return locked_; }
    void SetLocked(bool on);

    Event<> Change;
    Event<> DropDown;

protected:
    void ApplyColours() override;
    bool FilterEvent(QEvent* e) override;

private:
    QComboBox* combo_;
    int16_t style_;
    bool locked_ = false;
};

}  // namespace cadrix::forms
