/*
 * Shows the folders of the disk as a tree that is read one level at a time. Each item holds its
 * full path and a mark telling whether its subfolders have been read; fill reads them when the
 * item is expanded or when find passes through it. The user's choice goes through choose and a
 * choice by code through Choose, and both set path_ before raising FolderChosen. fromCode_ keeps
 * changes made by code from being taken for the user's.
 */
#include "platform/forms/Treefolder.h"

#include "platform/forms/internal/TreeWidget.h"
#include "platform/system/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace cadrix::forms {
namespace {

constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kFilledRole = Qt::UserRole + 2;

// One source shared by all the trees. Setting it does not touch trees already filled; they use it
// at their next Refill.
std::function<QStringList()>& rootsSource() {
    static std::function<QStringList()> s;
    return s;
}

QStringList defaultRoots() {
    QStringList r = system::DriveRoots();
    const QString home = QDir::homePath();
    if (!home.isEmpty() && !r.contains(home)) r << home;
    return r;
}

// Gives paths one form, so they can be compared as text. Anything that is not an existing folder
// comes back empty.
QString clean(const QString& folder) {
    const QFileInfo fi(system::ResolvePath(folder.trimmed()));
    if (!fi.isDir()) return {};
    return QDir::cleanPath(fi.absoluteFilePath());
}

bool inside(const QString& path, const QString& root) {
    // The added slash keeps /a/bc from counting as inside /a/b. The root / is tested apart,
    // because adding a slash to it would give //.
    return path == root || root == QLatin1String("/") || path.startsWith(root + QLatin1Char('/'));
}

}  // namespace

void Treefolder::SetRootsSource(std::function<QStringList()> source) { rootsSource() = std::move(source); }

Treefolder::Treefolder(Container& parent) : Control(parent, new QTreeWidget(parent.ClientWidget())) {
    tree_ = static_cast<QTreeWidget*>(Widget());
    detail::SetUpTree(tree_);
    SetBackColor(vbWindowBackground);
    SetForeColor(vbWindowText);
    AlsoWatch(tree_->viewport());
    QObject::connect(tree_, &QTreeWidget::itemExpanded, tree_, [this](QTreeWidgetItem* it) { fill(it); });
    detail::FollowCurrent(
        tree_, [this](QTreeWidgetItem* it) { return fromCode_ || it->data(0, kPathRole).toString() == path_; },
        [this] { return fromCode_; }, [this](QTreeWidgetItem* it) { choose(it); });
    Refill();
}

void Treefolder::choose(QTreeWidgetItem* item) {
    const QString p = item->data(0, kPathRole).toString();
    // The folder may have been deleted since it was listed; then path_ keeps its value and no
    // event is raised.
    if (!QFileInfo(p).isDir()) return;
    path_ = p;
    FolderChosen();
}

void Treefolder::ApplyColours() {
    ApplyColoursTo(tree_, QPalette::Base, QPalette::Text, true);
}

QTreeWidgetItem* Treefolder::addFolder(QTreeWidgetItem* parent, const QString& folder, const QString& text) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kPathRole, folder);
    item->setData(0, kFilledRole, false);
    // The expand arrow is shown before the subfolders are known, otherwise the user could not open
    // the item and so have it filled.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (parent)
        parent->addChild(item);
    else
        tree_->addTopLevelItem(item);
    return item;
}

void Treefolder::Refill() {
    fromCode_ = true;
    tree_->clear();
    // An empty source falls back to the default roots. Roots that are not existing folders are
    // left out.
    const QStringList roots = rootsSource() ? rootsSource()() : defaultRoots();
    for (const QString& r : roots) {
        const QString c = clean(r);
        if (!c.isEmpty()) addFolder(nullptr, c, c);
    }
    fromCode_ = false;
}

QStringList Treefolder::Roots() const {
    QStringList r;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) r << tree_->topLevelItem(i)->data(0, kPathRole).toString();
    return r;
}

void Treefolder::fill(QTreeWidgetItem* item) {
    if (item->data(0, kFilledRole).toBool()) return;
    // Marked before reading, so a folder is read once; folders created later appear only after a
    // Refill.
    item->setData(0, kFilledRole, true);
    const QString folder = item->data(0, kPathRole).toString();
    fromCode_ = true;
    const QDir d(folder);
    for (const QFileInfo& fi : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        // Links are skipped, as one that points back to a folder above it would make the tree
        // endless.
        if (fi.isSymLink()) continue;
        addFolder(item, fi.absoluteFilePath(), fi.fileName());
    }
    if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    fromCode_ = false;
}

QTreeWidgetItem* Treefolder::find(const QString& c) {
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> below = [&](QTreeWidgetItem* it) -> QTreeWidgetItem* {
        const QString p = it->data(0, kPathRole).toString();
        if (p == c) return it;
        // Prunes the search, so only folders on the way are read. For /data/a/b under /, the items
        // /, /data and /data/a are filled, while /etc is refused unread. If one root leads
        // nowhere, the next is tried.
        if (!inside(c, p)) return nullptr;
        fill(it);
        for (int i = 0; i < it->childCount(); ++i)
            if (QTreeWidgetItem* f = below(it->child(i))) return f;
        return nullptr;
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* it = below(tree_->topLevelItem(i))) return it;
    return nullptr;
}

QStringList Treefolder::SubFolders(const QString& folder) {
    QStringList r;
    if (QTreeWidgetItem* it = find(clean(folder))) {
        // Reads the level without expanding the item, so the display stays as it was apart from
        // the arrow of an empty folder.
        fill(it);
        for (int k = 0; k < it->childCount(); ++k) r << it->child(k)->data(0, kPathRole).toString();
    }
    return r;
}

bool Treefolder::Choose(const QString& folder) {
    const QString c = clean(folder);
    if (c.isEmpty()) return false;
    // find must run before fromCode_ is set, because fill clears it at its end. It has also filled
    // every ancestor, so expanding them below returns from fill at once and fromCode_ stays true.
    QTreeWidgetItem* it = find(c);
    if (!it) return false;
    fromCode_ = true;
    for (QTreeWidgetItem* p = it->parent(); p; p = p->parent()) p->setExpanded(true);
    tree_->setCurrentItem(it);
    tree_->scrollToItem(it);
    fromCode_ = false;
    path_ = c;
    // Raised here because the follower is muted during the selection; choosing the current folder
    // again raises it too.
    FolderChosen();
    return true;
}

}  // namespace cadrix::forms
