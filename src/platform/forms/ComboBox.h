// ComboBox: Style 0 drop-down combo (the text can be edited), 2 drop-down
// list (choose only). List(i) of an index past the end is the empty text;
// out-of-range ListIndex, RemoveItem and ItemData sets are ignored.
// Click runs when the user chooses an item and whenever code sets ListIndex
// to an item (even the current one, as the original combo did; setting -1
// raises Click only when an item was chosen). Change runs when the edit text
// of a style 0 combo changes by typing or by code setting Text. Sorted keeps
// items in order without regard to case. Locked refuses the user's changes.
#pragma once
#include "platform/forms/Control.h"

class QComboBox;

namespace cadrix::forms {

inline constexpr int16_t vbComboDropdown = 0;
inline constexpr int16_t vbComboSimple = 1;
inline constexpr int16_t vbComboDropdownList = 2;

class ComboBox : public Control {
public:
    explicit ComboBox(Container& parent, int16_t style = vbComboDropdown);

    int16_t Style() const { return style_; }
    void AddItem(const QString& item, int32_t index = -1);
    void RemoveItem(int32_t index);
    void Clear();
    int32_t ListCount() const;
    QString List(int32_t index) const;
    void SetList(int32_t index, const QString& text);
    int32_t ListIndex() const;
    void SetListIndex(int32_t index);
    int32_t ItemData(int32_t index) const;
    void SetItemData(int32_t index, int32_t value);
    int32_t NewIndex() const { return newIndex_; }
    QString Text() const;
    void SetText(const QString& t);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on) { sorted_ = on; }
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
    bool sorted_ = false;
    bool locked_ = false;
    int32_t newIndex_ = -1;
};

}  // namespace cadrix::forms
