// The widget of a tree control (TreeView, Treefolder): one column without a
// header, one node chosen at a time; it takes the focus.
#pragma once
#include <QTreeWidget>

namespace cadrix::forms::detail {

inline void SetUpTree(QTreeWidget* tree) {
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setFocusPolicy(Qt::StrongFocus);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
}

}  // namespace cadrix::forms::detail
