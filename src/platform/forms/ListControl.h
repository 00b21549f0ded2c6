// ListControl: the items of a ListBox or a ComboBox, their texts and
// ItemData. List(i) of an index past the end is the empty text and ItemData
// 0; out-of-range sets are ignored. NewIndex is where the last AddItem put
// its item; Sorted keeps items in order without regard to case.
#pragma once
#include "platform/forms/Control.h"

class QAbstractItemModel;

namespace cadrix::forms {

class ListControl : public Control {
public:
    int32_t ListCount() const;
    QString List(int32_t index) const;
    void SetList(int32_t index, const QString& text);
    int32_t ItemData(int32_t index) const;
    void SetItemData(int32_t index, int32_t value);
    int32_t NewIndex() const { return newIndex_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on) { sorted_ = on; }

protected:
    // `widget` (a combo or a list view) holds the items in its model.
    template <class W>
    ListControl(Container& parent, W* widget) : Control(parent, widget), items_(widget->model()) {}

    bool IsItem(int32_t index) const { return index >= 0 && index < ListCount(); }
    // Where AddItem puts `item` asked at `index`: there when it is a place in
    // the list, else at the end, or in its order when Sorted.
    int32_t PlaceOf(int32_t index, const QString& item) const;
    int32_t newIndex_ = -1;

private:
    QAbstractItemModel* items_;
    bool sorted_ = false;
};

}  // namespace cadrix::forms
