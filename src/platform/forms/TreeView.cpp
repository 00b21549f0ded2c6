#include "platform/forms/TreeView.h"

#include "platform/forms/ImageList.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace cadrix::forms {
namespace {

constexpr int kIndexRole = Qt::UserRole + 1;

}  // namespace

TreeView::TreeView(Container& parent) : Control(parent, new QTreeWidget(parent.ClientWidget())) {
    tree_ = static_cast<QTreeWidget*>(Widget());
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setFocusPolicy(Qt::StrongFocus);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setIconSize(QSize(16, 16));
    SetBackColor(vbWindowBackground);
    SetForeColor(vbWindowText);
    AlsoWatch(tree_->viewport());
    QObject::connect(tree_, &QTreeWidget::itemClicked, tree_, [this](QTreeWidgetItem* item, int) {
        if (fromCode_) return;
        if (const int32_t i = indexOf(item)) NodeClick(i);
    });
}

void TreeView::ApplyColours() {
    QPalette p = tree_->palette();
    p.setColor(QPalette::Base, ToQColor(BackColor()));
    p.setColor(QPalette::Text, ToQColor(ForeColor()));
    tree_->setPalette(p);
}

int32_t TreeView::indexOf(QTreeWidgetItem* item) const { return item ? item->data(0, kIndexRole).toInt() : 0; }

void TreeView::Clear() {
    fromCode_ = true;
    tree_->clear();
    fromCode_ = false;
    nodes_.clear();
    keys_.clear();
}

int32_t TreeView::Add(const QString& parentKey, const QString& key, const QString& text, int32_t image) {
    if (!key.isEmpty() && keys_.contains(key.toUpper())) return 0;
    if (image != 0 && (!images_ || image < 1 || image > images_->Count())) return 0;
    int32_t parent = 0;
    if (!parentKey.isEmpty()) {
        parent = IndexOfKey(parentKey);
        if (parent == 0) return 0;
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
    if (!on || era) return;
    // Stable alphabetical order of the children already there.
    QList<QTreeWidgetItem*> children = n.item->takeChildren();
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
    for (int32_t p = Parent(index); p != 0; p = Parent(p)) SetExpanded(p, true);
    tree_->scrollToItem(nodes_[size_t(index - 1)].item);
}

int32_t TreeView::SelectedItem() const { return indexOf(tree_->currentItem()); }

void TreeView::SetSelectedItem(int32_t index) {
    fromCode_ = true;
    if (valid(index)) {
        tree_->setCurrentItem(nodes_[size_t(index - 1)].item);
    } else {
        tree_->setCurrentItem(nullptr);
        tree_->clearSelection();
    }
    fromCode_ = false;
}

}  // namespace cadrix::forms
