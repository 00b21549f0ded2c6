// TreeView: keyed nodes, 1-based in the order they were added (Index), each
// with a parent (none for a root), a text and a picture of its image list.
// A parent marked Sorted keeps its children in alphabetical order of their
// texts (without regard to case), also for children added later; the index
// keeps the adding order. FullPath joins the texts from the root down with
// PathSeparator ("\"). Nodes are added collapsed. NodeClick runs when the user
// chooses a node: makes it current (a click, the arrows, an initial) or
// clicks it again; not when code selects one. Enter and other keys come as
// KeyPress.
#pragma once
#include "platform/forms/Control.h"

#include <QHash>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace cadrix::forms {

class ImageList;

class TreeView : public Control {
public:
    explicit TreeView(Container& parent);

    void SetImageList(const ImageList* images) { images_ = images; }
    const ImageList* Images() const { return images_; }
    QString PathSeparator() const { return separator_; }
    void SetPathSeparator(const QString& s) { separator_ = s; }

    void Clear();
    // Adds a node under the node keyed `parentKey` (empty: a root) with
    // picture `image` of the image list; its index, or 0 when the key is
    // taken, the parent is missing or the picture does not exist.
    int32_t Add(const QString& parentKey, const QString& key, const QString& text, int32_t image);
    int32_t Count() const { return int32_t(nodes_.size()); }
    int32_t IndexOfKey(const QString& key) const;  // 0 when none

    // Node `index` (1..Count); outside it the empty text, 0 or false.
    QString Key(int32_t index) const;
    QString Text(int32_t index) const;
    QString FullPath(int32_t index) const;
    int32_t Image(int32_t index) const;
    int32_t Parent(int32_t index) const;    // 0 for a root
    int32_t Children(int32_t index) const;
    // Index of the child at `position` (0-based, in display order).
    int32_t Child(int32_t index, int32_t position) const;
    bool Sorted(int32_t index) const;
    void SetSorted(int32_t index, bool on);
    bool Expanded(int32_t index) const;
    void SetExpanded(int32_t index, bool on);
    void EnsureVisible(int32_t index);  // its parents expanded, scrolled into view

    int32_t SelectedItem() const;       // 0 when none
    void SetSelectedItem(int32_t index);

    Event<int32_t /*node index*/> NodeClick;

    // ---- Label editing, removal, the cause of a refused Add ----
    // LabelEdit tvwAutomatic (0) lets StartLabelEdit open the selected node's
    // label; tvwManual (1) refuses it. The edit ends in AfterLabelEdit with
    // the typed text (empty when the user cancelled with Esc); a handler that
    // sets Cancel makes the node keep its old text.
    static constexpr int16_t tvwAutomatic = 0;
    static constexpr int16_t tvwManual = 1;
    int16_t LabelEdit() const { return labelEdit_; }
    void SetLabelEdit(int16_t mode) { labelEdit_ = mode; }
    // Opens the selected node's label for editing; false when manual or none is selected.
    bool StartLabelEdit();
    bool Editing() const { return editing_ != 0; }
    int32_t EditingNode() const { return editing_; }
    // Ends the open edit as if the user had typed `text` and pressed Enter.
    void EndLabelEdit(const QString& text);
    Event<int16_t& /*Cancel*/, const QString& /*NewString*/> AfterLabelEdit;

    void SetText(int32_t index, const QString& text);
    void SetImage(int32_t index, int32_t image);  // 0 or a picture of the image list
    // Removes the node with every node below it; the later nodes' indexes move down.
    void Remove(int32_t index);

    enum class AddFailure { None, KeyTaken, NoParent, NoPicture };
    // Why the last Add returned 0 (None after one that succeeded).
    AddFailure LastAddFailure() const { return addFailure_; }

protected:
    void ApplyColours() override;

private:
    struct Node {
        QTreeWidgetItem* item = nullptr;
        QString key;
        int32_t parent = 0;
        int32_t image = 0;
        bool sorted = false;
    };
    bool valid(int32_t index) const { return index >= 1 && index <= Count(); }
    int32_t indexOf(QTreeWidgetItem* item) const;

    QTreeWidget* tree_;
    const ImageList* images_ = nullptr;
    QString separator_ = QStringLiteral("\\");
    std::vector<Node> nodes_;
    QHash<QString, int32_t> keys_;  // upper-case key -> index
    bool fromCode_ = false;
    QTreeWidgetItem* scelto_ = nullptr;  // the node chosen last, by the user or by SetSelectedItem
    int16_t labelEdit_ = tvwAutomatic;
    int32_t editing_ = 0;  // node whose label is open
    int32_t closing_ = 0;  // node whose decided edit's editor is still open
    AddFailure addFailure_ = AddFailure::None;
    void finishEdit(const QString& text, bool fromEditor);
};

}  // namespace cadrix::forms
