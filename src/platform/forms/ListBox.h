// ListBox: a list of items (ListControl); out-of-range sets are ignored.
// Click runs when the user moves the selection and when code sets ListIndex
// to another value (also while disabled). MultiSelect 0 one item, 1 simple,
// 2 extended; Selected(i) then tells each item.
// Taking the focus chooses nothing: ListIndex stays -1, no Click.
// Style vbListBoxCheckbox puts a check box on every line: Selected(i) is then
// the line's tick (SetSelected ticks it, SelCount counts the ticked lines),
// the current line stays apart from the ticks, and ItemCheck(i) runs when the
// user ticks or clears line i (Space or a click on the box).
#pragma once
#include "platform/forms/ListControl.h"

class QListWidget;

namespace cadrix::forms {

inline constexpr int16_t vbListBoxStandard = 0;
inline constexpr int16_t vbListBoxCheckbox = 1;

class ListBox : public ListControl {
public:
    explicit ListBox(Container& parent, int16_t multiSelect = 0, int16_t style = vbListBoxStandard);

    void AddItem(const QString& item, int32_t index = -1);
    void RemoveItem(int32_t index);
    void Clear();
    int32_t ListIndex() const;
    void SetListIndex(int32_t index);
    QString Text() const;
    bool Selected(int32_t index) const;
    void SetSelected(int32_t index, bool on);
    int32_t SelCount() const;
    int32_t TopIndex() const;
    void SetTopIndex(int32_t index);
    int16_t MultiSelect() const { return multiSelect_; }
    int16_t Style() const { return style_; }

    Event<int32_t /*Item*/> ItemCheck;

protected:
    void ApplyColours() override;

private:
    QListWidget* list_;
    int16_t multiSelect_;
    int16_t style_;
    bool fromCode_ = false;
};

}  // namespace cadrix::forms
