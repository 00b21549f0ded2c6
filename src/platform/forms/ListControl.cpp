/*
 * Reads and writes the items straight in the widget's own model, where the row is the index, the
 * text is under DisplayRole and ItemData under UserRole. Every access by index passes IsItem
 * first.
 */
#include "platform/forms/ListControl.h"

#include <QAbstractItemModel>

namespace cadrix::forms {

int32_t ListControl::ListCount() const { return items_->rowCount(); }

QString ListControl::List(int32_t index) const {
    if (!IsItem(index)) return {};
    return items_->data(items_->index(index, 0), Qt::DisplayRole).toString();
}

void ListControl::SetList(int32_t index, const QString& text) {
    if (!IsItem(index)) return;
    items_->setData(items_->index(index, 0), text, Qt::DisplayRole);
}

int32_t ListControl::ItemData(int32_t index) const {
    if (!IsItem(index)) return 0;
    return items_->data(items_->index(index, 0), Qt::UserRole).toInt();
}

void ListControl::SetItemData(int32_t index, int32_t value) {
    if (!IsItem(index)) return;
    items_->setData(items_->index(index, 0), value, Qt::UserRole);
}

// A sorted list puts a new item after every item that does not sort after it.
int32_t ListControl::PlaceOf(int32_t index, const QString& item) const {
    const int32_t count = ListCount();
    // An index equal to the count is a place too and appends; an index in range wins even over
    // Sorted.
    if (index >= 0 && index <= count) return index;
    if (!sorted_) return count;
    // Stops at the first item that sorts after the new one, so equals keep their order of arrival:
    // "B" added to "a", "b", "c" goes to 2.
    int32_t pos = 0;
    while (pos < count && QString::compare(List(pos), item, Qt::CaseInsensitive) <= 0) ++pos;
    return pos;
}

}  // namespace cadrix::forms
