/*
 * Wraps a QListWidget as a list whose events are raised both by the user and by code. Qt's signals
 * report changes from either source, so methods that change the list set fromCode_ around the
 * change to silence the handlers, then raise the event themselves where one is due. In the
 * checkbox style the check marks stand for the selection, and Selected, SetSelected and SelCount
 * read or write them instead of the highlighted rows.
 */
#include "platform/forms/ListBox.h"

#include <QListWidget>

namespace cadrix::forms {

namespace {

// Taking the focus leaves the list without a current entry when it has none
// (the view would make its first entry current).
class ListWidget : public QListWidget {
public:
    explicit ListWidget(QWidget* parent) : QListWidget(parent) {}

protected:
    void focusInEvent(QFocusEvent* e) override {
        focusing_ = true;
        QListWidget::focusInEvent(e);
        focusing_ = false;
    }
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        // Qt's focus handling asks for a cursor move when no entry is current; an invalid index
        // leaves it so. Outside that call the keys move as usual.
        if (focusing_) return {};
        return QListWidget::moveCursor(action, modifiers);
    }

private:
    bool focusing_ = false;
};

}  // namespace

ListBox::ListBox(Container& parent, int16_t multiSelect, int16_t style)
    : ListControl(parent, new ListWidget(parent.ClientWidget())),
      multiSelect_(style == vbListBoxCheckbox ? 0 : multiSelect),
      style_(style) {
    list_ = static_cast<QListWidget*>(Widget());
    list_->setFocusPolicy(Qt::StrongFocus);
    list_->setSelectionMode(multiSelect == 1   ? QAbstractItemView::MultiSelection
                            : multiSelect == 2 ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
    // Item views receive their mouse events on the viewport, not on the list widget itself.
    AlsoWatch(list_->viewport());
    // Reached by mouse and keyboard alike, since it follows the current row and not the button.
    QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int) {
        if (!fromCode_) Click();
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this](QListWidgetItem*) { DblClick(); });
    if (style_ == vbListBoxCheckbox) {
        QObject::connect(list_, &QListWidget::itemChanged, list_, [this](QListWidgetItem* it) {
            if (!fromCode_) ItemCheck(list_->row(it));
        });
    }
}

void ListBox::AddItem(const QString& item, int32_t index) {
    const int at = PlaceOf(index, item);
    // Making the new item checkable and unchecked emits itemChanged, which would otherwise raise
    // ItemCheck for an item nobody touched.
    fromCode_ = true;
    list_->insertItem(at, item);
    if (style_ == vbListBoxCheckbox) {
        QListWidgetItem* it = list_->item(at);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    fromCode_ = false;
    newIndex_ = at;
}

void ListBox::RemoveItem(int32_t index) {
    if (!IsItem(index)) return;
    fromCode_ = true;
    // takeItem hands the item over to the caller, who must delete it. Removal can move the current
    // row, so the flag keeps that from raising Click.
    delete list_->takeItem(index);
    fromCode_ = false;
}

void ListBox::Clear() {
    fromCode_ = true;
    list_->clear();
    fromCode_ = false;
}

int32_t ListBox::ListIndex() const { return list_->currentRow(); }

// -1 means no current row. An index out of range, or the row already current, changes nothing and
// raises no Click.
void ListBox::SetListIndex(int32_t index) {
    if (index < -1 || index >= list_->count()) return;
    if (index == list_->currentRow()) return;
    fromCode_ = true;
    list_->setCurrentRow(index);
    if (index < 0) list_->clearSelection();
    fromCode_ = false;
    // The flag is down again before the event, so a handler that changes the list starts from the
    // normal state.
    Click();
}

QString ListBox::Text() const {
    const int r = list_->currentRow();
    return r < 0 ? QString() : list_->item(r)->text();
}

bool ListBox::Selected(int32_t index) const {
    if (!IsItem(index)) return false;
    if (style_ == vbListBoxCheckbox) return list_->item(index)->checkState() == Qt::Checked;
    return list_->item(index)->isSelected();
}

void ListBox::SetSelected(int32_t index, bool on) {
    if (!IsItem(index)) return;
    if (style_ == vbListBoxCheckbox) {
        QListWidgetItem* it = list_->item(index);
        // Only a real change of the mark goes on to raise ItemCheck, once, from the call below.
        if ((it->checkState() == Qt::Checked) == on) return;
        fromCode_ = true;
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        fromCode_ = false;
        ItemCheck(index);
        return;
    }
    // In a single-selection list, selecting a row makes it current and so can raise Click.
    // Deselecting only removes the highlight: ListIndex still returns that row.
    if (multiSelect_ == 0) {
        if (on)
            SetListIndex(index);
        else
            list_->item(index)->setSelected(false);
        return;
    }
    list_->item(index)->setSelected(on);
}

int32_t ListBox::SelCount() const {
    if (style_ != vbListBoxCheckbox) return static_cast<int32_t>(list_->selectedItems().size());
    int32_t n = 0;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) ++n;
    return n;
}

int32_t ListBox::TopIndex() const {
    // Looks up the item just inside the view's top left corner; with no item there the answer is
    // 0, also for an empty list.
    const QListWidgetItem* it = list_->itemAt(2, 2);
    return it ? list_->row(it) : 0;
}

void ListBox::SetTopIndex(int32_t index) {
    if (!IsItem(index)) return;
    // Rows near the end may not reach the top, as the view scrolls no further than its last row,
    // so TopIndex can then return a smaller index.
    list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
}

void ListBox::ApplyColours() {
    ApplyColoursTo(list_, QPalette::Base, QPalette::Text);
}

}  // namespace cadrix::forms
