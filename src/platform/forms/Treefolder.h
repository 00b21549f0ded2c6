// Treefolder: a folder browser. Its top nodes are the roots (the drives of
// system::DriveRoots and the home folder, read anew at each Refill); a node
// lists its sub-folders when it is opened, symbolic links left out. Files are
// not shown. Path is the chosen folder: the current one, made current by the
// user (a click, the arrows, a folder's initial) or by Choose; each choice
// runs FolderChosen.
#pragma once
#include "platform/forms/Control.h"

#include <QStringList>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace cadrix::forms {

class Treefolder : public Control {
public:
    explicit Treefolder(Container& parent);

    // The top nodes again, from the roots source; the chosen path is kept.
    void Refill();
    QStringList Roots() const;      // the top nodes' folders, in order
    QString Path() const { return path_; }
    // The folders shown below an opened node (opening it when needed).
    QStringList SubFolders(const QString& folder);
    // Chooses `folder` (an existing folder below or at a root) as the user
    // would: it is opened down to, selected and FolderChosen runs. False, and
    // nothing changes, for any other path.
    bool Choose(const QString& folder);

    Event<> FolderChosen;

    // The roots every browser starts from; tests replace it (nullptr: the default).
    static void SetRootsSource(std::function<QStringList()> source);

protected:
    void ApplyColours() override;

private:
    QTreeWidgetItem* addFolder(QTreeWidgetItem* parent, const QString& folder, const QString& text);
    void fill(QTreeWidgetItem* item);
    void choose(QTreeWidgetItem* item);
    // The node of the clean path `c`, the nodes on the way opened; nullptr when none.
    QTreeWidgetItem* find(const QString& c);

    QTreeWidget* tree_;
    QString path_;
    bool fromCode_ = false;
};

}  // namespace cadrix::forms
