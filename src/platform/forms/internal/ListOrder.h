// Where a sorted list puts a new item: after every item that does not sort
// after it, without regard to case.
#pragma once
#include <QString>
#include <functional>

namespace cadrix::forms::detail {

inline int SortedPosition(int count, const std::function<QString(int)>& itemAt, const QString& item) {
    int pos = 0;
    while (pos < count && QString::compare(itemAt(pos), item, Qt::CaseInsensitive) <= 0) ++pos;
    return pos;
}

}  // namespace cadrix::forms::detail
