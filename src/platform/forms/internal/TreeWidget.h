// The widget of a tree control (TreeView, Treefolder): one column without a
// header, one node chosen at a time; it takes the focus; and the rule of both
// for the node the user chooses.
#pragma once
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace cadrix::forms::detail {

inline void SetUpTree(QTreeWidget* tree) {
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setFocusPolicy(Qt::StrongFocus);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
}

// The current node, once selected, is the chosen one, whatever made it so: a
// click, the arrows or an initial (the focus coming in makes the first node
// current unselected, which chooses nothing). A click on the chosen node
// chooses it again; one that made its node chosen (at the press, in the same
// event) chooses it once. `quieto` says when a move chooses nothing (code
// moving the current node, the node chosen already); `scelgo` chooses.
inline void FollowCurrent(QTreeWidget* tree, std::function<bool(QTreeWidgetItem*)> quieto,
                          std::function<bool()> daCodice, std::function<void(QTreeWidgetItem*)> scelgo) {
    struct Stato {
        QTreeWidgetItem* nuova = nullptr;  // made current in the event being handled
        bool giaScelta = false;            // the click under way made its node current
    };
    auto stato = std::make_shared<Stato>();
    const auto segue = [tree, stato, quieto, scelgo] {
        QTreeWidgetItem* it = tree->currentItem();
        if (!it || !it->isSelected() || quieto(it)) return;
        stato->nuova = it;
        QTimer::singleShot(0, tree, [stato] { stato->nuova = nullptr; });
        scelgo(it);
    };
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, segue);
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, segue);
    QObject::connect(tree, &QTreeWidget::itemPressed, tree,
                     [stato](QTreeWidgetItem* it, int) { stato->giaScelta = it == stato->nuova; });
    QObject::connect(tree, &QTreeWidget::itemClicked, tree, [stato, daCodice, scelgo](QTreeWidgetItem* it, int) {
        const bool scelta = stato->giaScelta;
        stato->giaScelta = false;
        if (!daCodice() && !scelta) scelgo(it);
    });
}

}  // namespace cadrix::forms::detail
