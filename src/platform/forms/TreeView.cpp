/*
 * Keeps a QTreeWidget in step with a table of nodes: node i sits at nodes_[i - 1], keys_ maps
 * upper-case keys to indexes, and each item carries its own index, with 0 meaning none. fromCode_
 * marks changes made by code, so that they are not reported as NodeClick. A label edit goes from
 * StartLabelEdit, through the delegate or EndLabelEdit, to finishEdit, which raises AfterLabelEdit
 * before the text is written. Whatever holds an index, editing_ and closing_ included, has to be
 * renumbered when Remove closes the gaps.
 */
#include "platform/forms/TreeView.h"

#include "platform/forms/ImageList.h"
#include "platform/forms/internal/TreeWidget.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <functional>

namespace cadrix::forms {
namespace {

constexpr int kIndexRole = Qt::UserRole + 1;

// Hands the typed label to the tree instead of writing it into the item.
class DelegatoEtichetta : public QStyledItemDelegate {
public:
    explicit DelegatoEtichetta(QObject* parent, std::function<void(const QString&)> fine)
        : QStyledItemDelegate(parent), fine_(std::move(fine)) {}
    // The base version is not called, so the model keeps the old label and a handler of
    // AfterLabelEdit can still read it with Text.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        if (auto* e = qobject_cast<QLineEdit*>(editor)) fine_(e->text());
    }

private:
    std::function<void(const QString&)> fine_;
};

}  // namespace

TreeView::TreeView(Container& parent) : Control(parent, new QTreeWidget(parent.ClientWidget())) {
    tree_ = static_cast<QTreeWidget*>(Widget());
    detail::SetUpTree(tree_);
    tree_->setIconSize(QSize(16, 16));
    SetBackColor(vbWindowBackground);
    SetForeColor(vbWindowText);
    // In an item view the mouse events arrive at the viewport, a child widget, and not at the tree
    // itself.
    AlsoWatch(tree_->viewport());
    // No click or key opens an editor by itself; StartLabelEdit is the way in, so labelEdit_ is
    // respected.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* delegato = new DelegatoEtichetta(tree_, [this](const QString& t) { finishEdit(t, true); });
    tree_->setItemDelegate(delegato);
    // Esc closes the editor without a commit: the edit ends with no text. The
    // editor itself goes once the tree is done with it.
    QObject::connect(delegato, &QAbstractItemDelegate::closeEditor, tree_, [this](QWidget*, QAbstractItemDelegate::EndEditHint) {
        // After a commit finishEdit has already run and editing_ is 0, so AfterLabelEdit is not
        // raised a second time for the same edit.
        if (editing_ != 0) finishEdit(QString(), true);
        // The view does not remove a persistent editor when closeEditor is signalled, so it is
        // closed here by hand.
        if (closing_ != 0 && valid(closing_)) tree_->closePersistentEditor(nodes_[size_t(closing_ - 1)].item);
        closing_ = 0;
        // The focus back to the tree, not on to the next control.
        if (tree_->isVisible()) tree_->setFocus();
    });
    // The node the user makes current (a click, the arrows, an initial) is
    // chosen as a click chooses it, as in every folder tree.
    detail::FollowCurrent(
        tree_, [this](QTreeWidgetItem* it) { return fromCode_ || it == scelto_; }, [this] { return fromCode_; },
        [this](QTreeWidgetItem* it) {
            // scelto_ is set before the event, so a handler that clears the tree or selects
            // another node does not have its result overwritten afterwards.
            if (const int32_t i = indexOf(it)) {
                scelto_ = it;
                NodeClick(i);
            }
        });
}

void TreeView::ApplyColours() {
    ApplyColoursTo(tree_, QPalette::Base, QPalette::Text, true);
}

// An item with no index stored also gives 0, because an empty QVariant converts to 0.
int32_t TreeView::indexOf(QTreeWidgetItem* item) const { return item ? item->data(0, kIndexRole).toInt() : 0; }

void TreeView::Clear() {
    // Both edit indexes are dropped before the nodes go, so a late closeEditor finds nothing to
    // look up.
    closing_ = 0;
    if (editing_ != 0) {
        tree_->closePersistentEditor(nodes_[size_t(editing_ - 1)].item);
        editing_ = 0;
    }
    fromCode_ = true;
    tree_->clear();
    fromCode_ = false;
    // Left as it was, the pointer would name a deleted item, and a new item at the same address
    // could pass for the node already chosen.
    scelto_ = nullptr;
    nodes_.clear();
    keys_.clear();
}

// Every refusal comes before the item is created, so a failed Add leaves the tree and the table
// untouched.
int32_t TreeView::Add(const QString& parentKey, const QString& key, const QString& text, int32_t image) {
    addFailure_ = AddFailure::None;
    // Empty keys are neither checked nor stored, so any number of nodes may go without one; they
    // are reached by index.
    if (!key.isEmpty() && keys_.contains(key.toUpper())) {
        addFailure_ = AddFailure::KeyTaken;
        return 0;
    }
    int32_t parent = 0;
    if (!parentKey.isEmpty()) {
        parent = IndexOfKey(parentKey);
        if (parent == 0) {
            addFailure_ = AddFailure::NoParent;
            return 0;
        }
    }
    if (image != 0 && (!images_ || image < 1 || image > images_->Count())) {
        addFailure_ = AddFailure::NoPicture;
        return 0;
    }
    auto* item = new QTreeWidgetItem(QStringList{text});
    const int32_t index = Count() + 1;
    item->setData(0, kIndexRole, index);
    if (image != 0) item->setIcon(0, QIcon(images_->Picture(image)));
    fromCode_ = true;
    if (parent == 0) {
        tree_->addTopLevelItem(item);
    } else {
        QTreeWidgetItem* p = nodes_[size_t(parent - 1)].item;
        int at = p->childCount();
        if (nodes_[size_t(parent - 1)].sorted) {
            // Alphabetical place among the children, after equal texts.
            int lo = 0, hi = p->childCount();
            // Binary search for the first child greater than the text. With Alpha, beta, Beta,
            // gamma and a new BETA: mid 2 is equal, so lo becomes 3; mid 3 is greater, so hi
            // becomes 3; the node goes in at 3, before gamma. It relies on the children being in
            // order already, which SetSorted and SetText maintain.
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (QString::compare(p->child(mid)->text(0), text, Qt::CaseInsensitive) <= 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            at = lo;
        }
        p->insertChild(at, item);
    }
    fromCode_ = false;
    // A parent must exist before its children, so its index is lower than theirs. Remove depends
    // on this order.
    nodes_.push_back({item, key, parent, image, false});
    if (!key.isEmpty()) keys_.insert(key.toUpper(), index);
    return index;
}

int32_t TreeView::IndexOfKey(const QString& key) const { return keys_.value(key.toUpper(), 0); }

QString TreeView::Key(int32_t index) const {
    return valid(index) ? nodes_[size_t(index - 1)].key : QString();
}

QString TreeView::Text(int32_t index) const { return valid(index) ? nodes_[size_t(index - 1)].item->text(0) : QString(); }

QString TreeView::FullPath(int32_t index) const {
    if (!valid(index)) return {};
    QString path = Text(index);
    // Builds the path from the node upwards: C, then B\C, then A\B\C, stopping at the root, whose
    // parent is 0.
    for (int32_t p = Parent(index); p != 0; p = Parent(p)) path = Text(p) + separator_ + path;
    return path;
}

int32_t TreeView::Image(int32_t index) const { return valid(index) ? nodes_[size_t(index - 1)].image : 0; }
int32_t TreeView::Parent(int32_t index) const { return valid(index) ? nodes_[size_t(index - 1)].parent : 0; }
int32_t TreeView::Children(int32_t index) const { return valid(index) ? nodes_[size_t(index - 1)].item->childCount() : 0; }

int32_t TreeView::Child(int32_t index, int32_t position) const {
    if (!valid(index)) return 0;
    QTreeWidgetItem* p = nodes_[size_t(index - 1)].item;
    return position >= 0 && position < p->childCount() ? indexOf(p->child(position)) : 0;
}

bool TreeView::Sorted(int32_t index) const { return valid(index) && nodes_[size_t(index - 1)].sorted; }

void TreeView::SetSorted(int32_t index, bool on) {
    if (!valid(index)) return;
    Node& n = nodes_[size_t(index - 1)];
    const bool era = n.sorted;
    n.sorted = on;
    // Switching the mark off leaves the children in their present order, and later ones are then
    // added at the end. Switching it on twice does not sort again.
    if (!on || era) return;
    // Stable alphabetical order of the children already there.
    QList<QTreeWidgetItem*> children = n.item->takeChildren();
    // Only the display order changes; indexes and table positions stay, so Child may return 5, 2,
    // 9 for positions 0, 1, 2.
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive) < 0;
    });
    fromCode_ = true;
    n.item->addChildren(children);
    fromCode_ = false;
}

bool TreeView::Expanded(int32_t index) const { return valid(index) && nodes_[size_t(index - 1)].item->isExpanded(); }

void TreeView::SetExpanded(int32_t index, bool on) {
    if (valid(index)) nodes_[size_t(index - 1)].item->setExpanded(on);
}

void TreeView::EnsureVisible(int32_t index) {
    if (!valid(index)) return;
    // Climbs to the root, since a node can be scrolled to only when all its ancestors are open.
    for (int32_t p = Parent(index); p != 0; p = Parent(p)) SetExpanded(p, true);
    tree_->scrollToItem(nodes_[size_t(index - 1)].item);
}

int32_t TreeView::SelectedItem() const { return indexOf(tree_->currentItem()); }

void TreeView::SetSelectedItem(int32_t index) {
    fromCode_ = true;
    // An index outside 1..Count leaves no node chosen and clears the selection.
    scelto_ = valid(index) ? nodes_[size_t(index - 1)].item : nullptr;
    if (valid(index)) {
        tree_->setCurrentItem(nodes_[size_t(index - 1)].item);
    } else {
        tree_->setCurrentItem(nullptr);
        tree_->clearSelection();
    }
    fromCode_ = false;
}

bool TreeView::StartLabelEdit() {
    const int32_t i = SelectedItem();
    if (labelEdit_ != tvwAutomatic || i == 0) return false;
    if (editing_ != 0) tree_->closePersistentEditor(nodes_[size_t(editing_ - 1)].item);
    editing_ = i;
    QTreeWidgetItem* item = nodes_[size_t(i - 1)].item;
    // The item is editable only for the length of the edit; finishEdit takes the flag away again.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // A persistent editor, so that the tree closes it only when the edit is decided.
    tree_->openPersistentEditor(item);
    // Children are listed in the order they were created, so the last line edit is the one just
    // opened.
    const QList<QLineEdit*> editori = tree_->viewport()->findChildren<QLineEdit*>();
    if (!editori.isEmpty()) {
        editori.last()->setFocus();
        editori.last()->selectAll();
    }
    return true;
}

void TreeView::EndLabelEdit(const QString& text) {
    if (editing_ != 0) finishEdit(text, false);
}

void TreeView::finishEdit(const QString& text, bool fromEditor) {
    const int32_t i = editing_;
    if (i == 0 || !valid(i)) {
        editing_ = 0;
        return;
    }
    // Reset before the handler runs, so Editing is already false inside AfterLabelEdit and the
    // closing signal cannot finish the edit twice.
    editing_ = 0;
    QTreeWidgetItem* item = nodes_[size_t(i - 1)].item;
    // A commit from the editor arrives while the editor is still at work, so closing it is left to
    // the closeEditor handler. EndLabelEdit has no such signal to wait for.
    if (fromEditor)
        closing_ = i;  // closed when the editor signals its end
    else
        tree_->closePersistentEditor(item);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    int16_t cancel = 0;
    AfterLabelEdit(cancel, text);
    // The handler may have cleared or rebuilt the tree.
    const bool rimasto = valid(i) && nodes_[size_t(i - 1)].item == item;
    // The comparison with i spares a value that Remove has renumbered: if the handler removes leaf
    // 2 while node 5 is closing, closing_ is already 4 and must stay.
    if (!rimasto && closing_ == i) closing_ = 0;
    if (cancel == 0 && rimasto) SetText(i, text);
}

void TreeView::SetText(int32_t index, const QString& text) {
    if (!valid(index)) return;
    QTreeWidgetItem* item = nodes_[size_t(index - 1)].item;
    fromCode_ = true;
    const int32_t p = nodes_[size_t(index - 1)].parent;
    item->setText(0, text);
    if (p != 0 && nodes_[size_t(p - 1)].sorted) {
        // Back to its alphabetical place among its siblings.
        QTreeWidgetItem* pi = nodes_[size_t(p - 1)].item;
        const bool corrente = tree_->currentItem() == item;
        // The open nodes of its subtree stay open.
        std::vector<QTreeWidgetItem*> aperti;
        std::function<void(QTreeWidgetItem*)> raccolgo = [&](QTreeWidgetItem* it) {
            if (it->isExpanded()) aperti.push_back(it);
            for (int k = 0; k < it->childCount(); ++k) raccolgo(it->child(k));
        };
        raccolgo(item);
        // Taken out first, so that the scan does not compare the node with itself. Renaming Alpha
        // to Mid among Alpha, Gamma, Zeta leaves Gamma and Zeta; the scan passes Gamma and stops
        // at 1, giving Gamma, Mid, Zeta. Taking out the current item moves the selection, hence
        // fromCode_ around it all.
        pi->removeChild(item);
        int at = 0;
        while (at < pi->childCount() && QString::compare(pi->child(at)->text(0), text, Qt::CaseInsensitive) <= 0) ++at;
        pi->insertChild(at, item);
        for (QTreeWidgetItem* it : aperti) it->setExpanded(true);
        // The moved node stays the selected one.
        if (corrente) tree_->setCurrentItem(item);
    }
    fromCode_ = false;
}

void TreeView::SetImage(int32_t index, int32_t image) {
    if (!valid(index)) return;
    // A picture that does not exist leaves the old one in place, and LastAddFailure is not
    // changed.
    if (image != 0 && (!images_ || image < 1 || image > images_->Count())) return;
    nodes_[size_t(index - 1)].image = image;
    nodes_[size_t(index - 1)].item->setIcon(0, image != 0 ? QIcon(images_->Picture(image)) : QIcon());
}

void TreeView::Remove(int32_t index) {
    if (!valid(index)) return;
    // The node and every node below it.
    std::vector<bool> via(nodes_.size() + 1, false);
    via[size_t(index)] = true;
    // One forward pass is enough, because a parent's mark is set before its children are reached.
    // Slot 0 stays false, so roots are not caught.
    for (int32_t i = index + 1; i <= Count(); ++i)
        if (via[size_t(nodes_[size_t(i - 1)].parent)]) via[size_t(i)] = true;
    if (editing_ != 0 && via[size_t(editing_)]) {
        tree_->closePersistentEditor(nodes_[size_t(editing_ - 1)].item);
        editing_ = 0;
    }
    // Must come before the delete, as it reads the index out of the item. With nothing chosen it
    // looks at slot 0, which is false.
    if (via[size_t(indexOf(scelto_))]) scelto_ = nullptr;
    fromCode_ = true;
    delete nodes_[size_t(index - 1)].item;  // its children with it
    fromCode_ = false;
    // Maps old indexes to new ones, 0 for a removed node. With roots 1 and 3, node 2 under 1 and
    // node 4 under 3, removing 1 takes 2 with it; 3 becomes 1, 4 becomes 2, and the parent of the
    // latter changes from 3 to 1.
    std::vector<int32_t> nuovo(nodes_.size() + 1, 0);
    std::vector<Node> rimasti;
    for (int32_t i = 1; i <= Count(); ++i) {
        if (via[size_t(i)]) continue;
        rimasti.push_back(nodes_[size_t(i - 1)]);
        nuovo[size_t(i)] = int32_t(rimasti.size());
    }
    nodes_ = std::move(rimasti);
    // Rebuilt whole, since every index after the removed node may have shifted; the index inside
    // each item is rewritten for the same reason.
    keys_.clear();
    for (size_t k = 0; k < nodes_.size(); ++k) {
        Node& n = nodes_[k];
        n.parent = nuovo[size_t(n.parent)];
        n.item->setData(0, kIndexRole, int32_t(k + 1));
        if (!n.key.isEmpty()) keys_.insert(n.key.toUpper(), int32_t(k + 1));
    }
    if (editing_ != 0) editing_ = nuovo[size_t(editing_)];
    // A removed node maps to 0, which tells the closeEditor handler that there is nothing left to
    // close.
    if (closing_ != 0) closing_ = closing_ < int32_t(nuovo.size()) ? nuovo[size_t(closing_)] : 0;
}

}  // namespace cadrix::forms
