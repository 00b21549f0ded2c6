/*
 * Keeps a grid's cells, current cell and selection in its own arrays and mirrors them into a
 * QTableWidget, which draws them and reports mouse and keyboard input. Clicks, arrow keys, drags
 * and the row and column setters meet in moveTo, which updates the position, repaints what changed
 * and raises the events. Structural changes resize the arrays first and then call rebuild, which
 * reads them by the current row and column counts. fromCode_ marks the table's own signals as
 * caused by this code, so that they do not move the cell a second time.
 */
#include "platform/forms/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

#include <algorithm>

namespace cadrix::forms {
namespace {

// General alignment puts numbers on the right and other text on the left. Values without a case of
// their own end up left and vertically centred.
Qt::Alignment qtAlignment(int16_t a, bool number) {
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
    switch (a) {
    case flexAlignLeftTop: v = Qt::AlignTop; break;
    case flexAlignLeftBottom: v = Qt::AlignBottom; break;
    case flexAlignCenterTop: h = Qt::AlignHCenter; v = Qt::AlignTop; break;
    case flexAlignCenterCenter: h = Qt::AlignHCenter; break;
    case flexAlignCenterBottom: h = Qt::AlignHCenter; v = Qt::AlignBottom; break;
    case flexAlignRightTop: h = Qt::AlignRight; v = Qt::AlignTop; break;
    case flexAlignRightCenter: h = Qt::AlignRight; break;
    case flexAlignRightBottom: h = Qt::AlignRight; v = Qt::AlignBottom; break;
    case flexAlignGeneral: h = number ? Qt::AlignRight : Qt::AlignLeft; break;
    default: break;
    }
    return h | v;
}

constexpr int kDefaultWidthPixels = 64;

}  // namespace

// The viewport's mouse: a left press on a cell starts a drag, moves with the
// button held extend the selection, the release ends it.
class GridDrag : public QObject {
public:
    GridDrag(Grid* g, QObject* parent) : QObject(parent), grid_(g) {}
    // Runs before the table handles the event, so dragging_ is already set when the press changes
    // Qt's current cell.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton) break;
            const QModelIndex i = grid_->table_->indexAt(m->position().toPoint());
            // A press on a fixed cell or on the empty area sets this to false, so later moves do
            // not extend the selection.
            grid_->dragging_ = i.isValid() && i.row() >= grid_->fixedRows_ && i.column() >= grid_->fixedCols_;
            break;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (!grid_->dragging_) break;
            // The release may never have reached the viewport; a move without the left button ends
            // the drag all the same.
            if (!(m->buttons() & Qt::LeftButton)) {
                grid_->dragging_ = false;
                break;
            }
            grid_->dragTo(m->position().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) grid_->dragging_ = false;
            break;
        default:
            break;
        }
        // False lets the table handle the event too; its cellPressed signal is what moves the
        // current cell.
        return false;
    }

private:
    Grid* grid_;
};

Grid::Grid(Container& parent) : Control(parent, new QTableWidget(parent.ClientWidget())) {
    table_ = static_cast<QTableWidget*>(Widget());
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::StrongFocus);
    table_->verticalHeader()->setDefaultSectionSize(ToPixels(240));
    SetBackColor(vbWindowBackground);
    SetForeColor(vbWindowText);
    AlsoWatch(table_->viewport());
    table_->viewport()->installEventFilter(new GridDrag(this, table_));
    // Two rows to start with. cells_ and mergeRow_ hold one entry per row, colWidth_ and colAlign_
    // one per column; they must keep the same lengths as the grid. A width of -1 stands for the
    // default width.
    cells_.assign(2, std::vector<Cell>(size_t(cols_)));
    colWidth_.assign(size_t(cols_), -1);
    colAlign_.assign(size_t(cols_), flexAlignGeneral);
    mergeRow_.assign(2, false);
    // The cell moves before Click is raised, so a handler reads the new row and column. Pressing
    // also shrinks the selection to that one cell.
    QObject::connect(table_, &QTableWidget::cellPressed, table_, [this](int r, int c) {
        if (fromCode_ || r < fixedRows_ || c < fixedCols_) return;
        moveTo(r, c, r, c);
        Click();
    });
    // The arrow keys move Qt's current cell: the grid's follows it.
    QObject::connect(table_, &QTableWidget::currentCellChanged, table_, [this](int r, int c, int, int) {
        // Skips changes made by moveTo or rebuild, those during a drag, and moves onto fixed
        // cells, where the grid's current cell stays where it was.
        if (fromCode_ || dragging_ || r < fixedRows_ || c < fixedCols_ || (r == row_ && c == col_)) return;
        if (QApplication::mouseButtons() != Qt::NoButton) return;  // the press handles a click
        moveTo(r, c, r, c);
    });
    QObject::connect(table_, &QTableWidget::cellDoubleClicked, table_, [this](int r, int c) {
        if (r >= fixedRows_ && c >= fixedCols_) DblClick();
    });
    rebuild();
}

// Items carry their own brushes, so a new palette alone would not recolour them; the cells are
// painted again.
void Grid::ApplyColours() {
    ApplyColoursTo(table_, QPalette::Base, QPalette::Text, true);
    for (int32_t r = 0; r < Rows(); ++r)
        for (int32_t c = 0; c < cols_; ++c) paintCell(r, c);
}

// Resizing the table can change Qt's current cell, and fromCode_ keeps that from moving the
// grid's. The arrays must already have their new sizes here.
void Grid::rebuild() {
    fromCode_ = true;
    table_->clearSpans();
    table_->setRowCount(Rows());
    table_->setColumnCount(cols_);
    for (int32_t c = 0; c < cols_; ++c)
        table_->setColumnWidth(c, colWidth_[size_t(c)] < 0 ? kDefaultWidthPixels : ToPixels(colWidth_[size_t(c)]));
    for (int32_t r = 0; r < Rows(); ++r)
        for (int32_t c = 0; c < cols_; ++c) {
            if (!table_->item(r, c)) table_->setItem(r, c, new QTableWidgetItem);
            paintCell(r, c);
        }
    refreshSpans();
    fromCode_ = false;
}

// Colours are chosen in order: selection, the cell's own when not negative, then the fixed or
// general one. The current cell is left out of the selection look: with (1,1) current and the
// selection reaching (2,2), three cells are highlighted and (1,1) is not.
void Grid::paintCell(int32_t r, int32_t c) {
    if (!valid(r, c)) return;
    QTableWidgetItem* it = table_->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        table_->setItem(r, c, it);
    }
    const Cell& cell = cells_[size_t(r)][size_t(c)];
    const bool fixed = r < fixedRows_ || c < fixedCols_;
    const bool selected = !fixed && r >= std::min(row_, rowSel_) && r <= std::max(row_, rowSel_) &&
                          c >= std::min(col_, colSel_) && c <= std::max(col_, colSel_) && !(r == row_ && c == col_);
    it->setText(cell.text);
    bool number = false;
    cell.text.toDouble(&number);
    it->setTextAlignment(qtAlignment(CellAlignmentAt(r, c), number));
    int32_t back = cell.back >= 0 ? cell.back : (fixed ? backFixed_ : BackColor());
    int32_t fore = cell.fore >= 0 ? cell.fore : ForeColor();
    if (selected) {
        back = backSel_;
        fore = foreSel_;
    }
    it->setBackground(ToQColor(back));
    it->setForeground(ToQColor(fore));
    // Without the selectable flag Qt adds no highlight of its own to the colours set above.
    it->setFlags(Qt::ItemIsEnabled);
}

void Grid::paintSelection() {
    for (int32_t r = fixedRows_; r < Rows(); ++r)
        for (int32_t c = fixedCols_; c < cols_; ++c) paintCell(r, c);
}

// Takes the old position as arguments because row_, col_, rowSel_ and colSel_ already hold the new
// one. Extending from (1,1) to (2,2) repaints (1,1) in the first loop, as the current cell, and
// the three cells that joined in the second.
void Grid::paintMove(int32_t r0, int32_t c0, int32_t rs0, int32_t cs0) {
    // Only a cell entering or leaving the selection, or the current cell before
    // and after, changes its look.
    struct Area {
        int32_t r1, r2, c1, c2;
        bool has(int32_t r, int32_t c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    };
    // Clipped to the movable cells that exist now: after rows are removed the old selection may
    // lie past the end, and its range then comes out shorter or empty.
    auto area = [this](int32_t r, int32_t c, int32_t rs, int32_t cs) {
        return Area{std::max(std::min(r, rs), fixedRows_), std::min(std::max(r, rs), Rows() - 1),
                    std::max(std::min(c, cs), fixedCols_), std::min(std::max(c, cs), cols_ - 1)};
    };
    const Area prima = area(r0, c0, rs0, cs0), dopo = area(row_, col_, rowSel_, colSel_);
    auto corrente = [&](int32_t r, int32_t c) { return (r == r0 && c == c0) || (r == row_ && c == col_); };
    for (int32_t r = prima.r1; r <= prima.r2; ++r)
        for (int32_t c = prima.c1; c <= prima.c2; ++c)
            if (!dopo.has(r, c) || corrente(r, c)) paintCell(r, c);
    for (int32_t r = dopo.r1; r <= dopo.r2; ++r)
        for (int32_t c = dopo.c1; c <= dopo.c2; ++c)
            if (!prima.has(r, c)) paintCell(r, c);
}

// Spans are rebuilt from scratch, along rows and not down columns. Texts A, A, B give one span of
// two at column 0, and the walk goes on at column 2.
void Grid::refreshSpans() {
    table_->clearSpans();
    if (merge_ == flexMergeNever) return;
    for (int32_t r = 0; r < Rows(); ++r) {
        if (!MergeRow(r)) continue;
        for (int32_t c = 0; c < cols_;) {
            const auto [first, n] = MergedRange(r, c);
            if (n > 1) table_->setSpan(r, first, 1, n);
            c = first + n;
        }
    }
}

// Returns the first column and the length of the run of equal texts around col: in A, B, B, C
// column 2 gives {1, 2}. Empty cells do not merge, and a cell outside the grid gives length 0.
std::pair<int32_t, int32_t> Grid::MergedRange(int32_t row, int32_t col) const {
    if (!valid(row, col)) return {col, 0};
    if (merge_ == flexMergeNever || !MergeRow(row)) return {col, 1};
    const auto& line = cells_[size_t(row)];
    const QString& t = line[size_t(col)].text;
    if (t.isEmpty()) return {col, 1};
    int32_t first = col, last = col;
    while (first > 0 && line[size_t(first - 1)].text == t) --first;
    while (last + 1 < cols_ && line[size_t(last + 1)].text == t) ++last;
    return {first, last - first + 1};
}

// Rows kept retain their contents. The position is clamped through moveTo, so events follow: going
// from 10 rows to 5 with row 8 current makes row 4 current and raises LeaveCell and RowColChange.
void Grid::SetRows(int32_t n) {
    n = std::max<int32_t>(n, fixedRows_);
    cells_.resize(size_t(n), std::vector<Cell>(size_t(cols_)));
    mergeRow_.resize(size_t(n), false);
    rebuild();
    moveTo(std::min(row_, n - 1), col_, std::min(rowSel_, n - 1), colSel_);
}

// The lines grow or shrink before rebuild reads them by cols_. Here the current column is clamped
// directly, without raising events. fixedAlign_ keeps its length, which is why its readers check
// the size.
void Grid::SetCols(int32_t n) {
    n = std::max<int32_t>(n, fixedCols_);
    for (auto& line : cells_) line.resize(size_t(n));
    colWidth_.resize(size_t(n), -1);
    colAlign_.resize(size_t(n), flexAlignGeneral);
    cols_ = n;
    col_ = std::min(col_, n - 1);
    colSel_ = std::min(colSel_, n - 1);
    rebuild();
}

void Grid::SetFixedRows(int32_t n) {
    if (n < 0 || n > Rows()) return;
    fixedRows_ = n;
    rebuild();
}

void Grid::SetFixedCols(int32_t n) {
    if (n < 0 || n > cols_) return;
    fixedCols_ = n;
    rebuild();
}

QString Grid::TextMatrix(int32_t row, int32_t col) const {
    return valid(row, col) ? cells_[size_t(row)][size_t(col)].text : QString();
}

// The merged runs depend on the texts, so a change in a merging row may join or split them.
void Grid::SetTextMatrix(int32_t row, int32_t col, const QString& text) {
    if (!valid(row, col)) return;
    cells_[size_t(row)][size_t(col)].text = text;
    paintCell(row, col);
    if (merge_ != flexMergeNever && MergeRow(row)) refreshSpans();
}

// Fields are separated by tabs: surplus ones are dropped and missing ones leave blank cells. An
// index outside 0 to Rows() appends. The current row keeps its number, so it may now show another
// line.
void Grid::AddItem(const QString& item, int32_t index) {
    std::vector<Cell> line(static_cast<size_t>(cols_));
    const QStringList parts = item.split(QLatin1Char('\t'));
    for (int32_t c = 0; c < cols_ && c < parts.size(); ++c) line[size_t(c)].text = parts[c];
    const int32_t at = index < 0 || index > Rows() ? Rows() : index;
    cells_.insert(cells_.begin() + at, std::move(line));
    mergeRow_.insert(mergeRow_.begin() + at, false);
    rebuild();
}

// Fixed rows and the last movable row cannot be removed: with one fixed row and two in all the
// call does nothing.
void Grid::RemoveItem(int32_t index) {
    if (index < fixedRows_ || index >= Rows() || Rows() <= fixedRows_ + 1) return;
    cells_.erase(cells_.begin() + index);
    mergeRow_.erase(mergeRow_.begin() + index);
    rebuild();
    moveTo(std::min(row_, Rows() - 1), col_, std::min(rowSel_, Rows() - 1), colSel_);
}

// Clears the texts, fixed cells included; colours, alignments and widths stay.
void Grid::Clear() {
    for (auto& line : cells_)
        for (Cell& c : line) c.text.clear();
    rebuild();
}

// Does not check ranges; callers do. Events are raised only for real changes: with (1,1) current
// and the selection reaching (3,2), moving to (1,1) again collapses the selection and raises
// SelChange alone.
void Grid::moveTo(int32_t r, int32_t c, int32_t rs, int32_t cs) {
    const bool cella = r != row_ || c != col_;
    const bool selezione = cella || rs != rowSel_ || cs != colSel_;
    // LeaveCell comes while the old cell is still current, so a handler can read or store it.
    // leaving_ keeps a handler that moves the cell from raising LeaveCell again without end.
    if (cella && !leaving_) {
        leaving_ = true;
        LeaveCell();
        leaving_ = false;
    }
    // Read after LeaveCell, whose handler may have moved the cell, so that the repaint starts from
    // what is now on screen.
    const int32_t r0 = row_, c0 = col_, rs0 = rowSel_, cs0 = colSel_;
    row_ = r;
    col_ = c;
    rowSel_ = rs;
    colSel_ = cs;
    if (selezione) paintMove(r0, c0, rs0, cs0);
    // Brings Qt's current cell along, so that the next arrow key starts from here; the flag
    // silences the signal this causes.
    if (cella && !fromCode_) {
        fromCode_ = true;
        table_->setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
        fromCode_ = false;
    }
    if (cella) RowColChange();
    if (selezione) SelChange();
}

// Setting the row or column also collapses the selection to the new cell, so RowSel and ColSel
// have to be set afterwards.
void Grid::SetRow(int32_t r) {
    if (r < 0 || r >= Rows()) return;
    moveTo(r, col_, r, col_);
}

void Grid::SetCol(int32_t c) {
    if (c < 0 || c >= cols_) return;
    moveTo(row_, c, row_, c);
}

// Moves the far corner of the selection and keeps the current cell, so SelChange is the one event
// raised.
void Grid::SetRowSel(int32_t r) {
    if (r < 0 || r >= Rows()) return;
    moveTo(row_, col_, r, colSel_);
}

void Grid::SetColSel(int32_t c) {
    if (c < 0 || c >= cols_) return;
    moveTo(row_, col_, rowSel_, c);
}

int32_t Grid::CellForeColor() const { return CellForeColorAt(row_, col_); }
int32_t Grid::CellForeColorAt(int32_t row, int32_t col) const {
    return valid(row, col) ? cells_[size_t(row)][size_t(col)].fore : -1;
}

void Grid::SetCellForeColor(int32_t c) { setCurrentCell(&Cell::fore, c); }

int32_t Grid::CellBackColor() const { return CellBackColorAt(row_, col_); }
int32_t Grid::CellBackColorAt(int32_t row, int32_t col) const {
    return valid(row, col) ? cells_[size_t(row)][size_t(col)].back : -1;
}

void Grid::SetCellBackColor(int32_t c) { setCurrentCell(&Cell::back, c); }

int16_t Grid::CellAlignment() const { return CellAlignmentAt(row_, col_); }

// The cell's own alignment wins, then for fixed cells the column's fixed alignment, then the
// column's general one. A negative value means not set and passes on to the next.
int16_t Grid::CellAlignmentAt(int32_t row, int32_t col) const {
    if (!valid(row, col)) return flexAlignGeneral;
    const int16_t a = cells_[size_t(row)][size_t(col)].align;
    if (a >= 0) return a;
    if ((row < fixedRows_ || col < fixedCols_) && size_t(col) < fixedAlign_.size() && fixedAlign_[size_t(col)] >= 0)
        return fixedAlign_[size_t(col)];
    return colAlign_[size_t(col)];
}

void Grid::SetCellAlignment(int16_t a) { setCurrentCell(&Cell::align, a); }

int32_t Grid::ColWidth(int32_t col) const { return col >= 0 && col < cols_ ? colWidth_[size_t(col)] : -1; }

// A negative width is stored as it is and shown as the default, so a later rebuild gives the same
// result.
void Grid::SetColWidth(int32_t col, int32_t twips) {
    if (col < 0 || col >= cols_) return;
    colWidth_[size_t(col)] = twips;
    table_->setColumnWidth(col, twips < 0 ? kDefaultWidthPixels : ToPixels(twips));
}

int16_t Grid::ColAlignment(int32_t col) const { return col >= 0 && col < cols_ ? colAlign_[size_t(col)] : flexAlignGeneral; }

void Grid::SetColAlignment(int32_t col, int16_t a) {
    if (col < 0 || col >= cols_) return;
    colAlign_[size_t(col)] = a;
    for (int32_t r = 0; r < Rows(); ++r) paintCell(r, col);
}

void Grid::SetBackColorFixed(int32_t c) {
    backFixed_ = c;
    rebuild();
}

// Any mode other than flexMergeNever works alike here; the rows to merge must still be marked with
// SetMergeRow.
void Grid::SetMergeCells(int16_t m) {
    merge_ = m;
    refreshSpans();
}

bool Grid::MergeRow(int32_t row) const { return row >= 0 && row < Rows() && mergeRow_[size_t(row)]; }

void Grid::SetMergeRow(int32_t row, bool on) {
    if (row < 0 || row >= Rows()) return;
    mergeRow_[size_t(row)] = on;
    refreshSpans();
}

void Grid::SetBackColorSel(int32_t c) {
    backSel_ = c;
    paintSelection();
}

void Grid::SetForeColorSel(int32_t c) {
    foreSel_ = c;
    paintSelection();
}

int16_t Grid::FixedAlignment(int32_t col) const {
    return col >= 0 && size_t(col) < fixedAlign_.size() ? fixedAlign_[size_t(col)] : int16_t(-1);
}

void Grid::SetFixedAlignment(int32_t col, int16_t a) {
    if (col < 0 || col >= cols_) return;
    // Created on first use and filled with -1, so the other columns go on using their ColAlignment
    // in the fixed cells.
    if (fixedAlign_.size() < size_t(cols_)) fixedAlign_.resize(size_t(cols_), -1);
    fixedAlign_[size_t(col)] = a;
    for (int32_t r = 0; r < Rows(); ++r) paintCell(r, col);
}

// Relative to the table widget, not to its viewport, hence the added offset. Scrolling is
// included, so a cell scrolled out can have negative coordinates; a merged cell gives the size of
// its single column.
QRect Grid::cellRect() const {
    if (!valid(row_, col_)) return {};
    const QPoint at = table_->viewport()->mapTo(table_, QPoint(0, 0));
    const int x = table_->columnViewportPosition(col_), y = table_->rowViewportPosition(row_);
    return {at.x() + x, at.y() + y, table_->columnWidth(col_), table_->rowHeight(row_)};
}

int32_t Grid::CellLeft() const { return ToTwips(cellRect().x()); }
int32_t Grid::CellTop() const { return ToTwips(cellRect().y()); }
int32_t Grid::CellWidth() const { return ToTwips(cellRect().width()); }
int32_t Grid::CellHeight() const { return ToTwips(cellRect().height()); }

void Grid::dragTo(const QPoint& pos) {
    // Past the last row or column the selection holds at it; over the fixed
    // cells it holds at the first movable one.
    int32_t r = table_->rowAt(pos.y()), c = table_->columnAt(pos.x());
    if (r < 0) r = pos.y() < 0 ? fixedRows_ : Rows() - 1;
    if (c < 0) c = pos.x() < 0 ? fixedCols_ : cols_ - 1;
    r = std::max(r, fixedRows_);
    c = std::max(c, fixedCols_);
    // Moves within the same cell end here, so SelChange is not raised for each pixel.
    if (!valid(r, c) || (r == rowSel_ && c == colSel_)) return;
    moveTo(row_, col_, r, c);
}

// Sends a left-button event to the middle of the cell, through the same filter and signals as the
// real mouse. It is handled before the call returns. The shift bits add up: 3 is Shift with Ctrl.
void Grid::sendMouse(int type, int32_t row, int32_t col, int16_t shift) {
    QPoint pos;
    if (valid(row, col))
        pos = QPoint(table_->columnViewportPosition(col) + table_->columnWidth(col) / 2,
                     table_->rowViewportPosition(row) + table_->rowHeight(row) / 2);
    const auto t = static_cast<QEvent::Type>(type);
    // A move has no button of its own but reports the left one as held; without that GridDrag
    // would end the drag.
    const Qt::MouseButton button = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    Qt::KeyboardModifiers mods;
    if (shift & 1) mods |= Qt::ShiftModifier;
    if (shift & 2) mods |= Qt::ControlModifier;
    if (shift & 4) mods |= Qt::AltModifier;
    QWidget* v = table_->viewport();
    QMouseEvent e(t, QPointF(pos), QPointF(v->mapToGlobal(pos)), button, held, mods);
    QCoreApplication::sendEvent(v, &e);
}

void Grid::PressCell(int32_t row, int32_t col, int16_t shift) {
    if (!valid(row, col)) return;
    lastRow_ = row;
    lastCol_ = col;
    sendMouse(QEvent::MouseButtonPress, row, col, shift);
}

// Extends the selection only after PressCell on a movable cell has started a drag.
void Grid::DragToCell(int32_t row, int32_t col, int16_t shift) {
    if (!valid(row, col)) return;
    lastRow_ = row;
    lastCol_ = col;
    sendMouse(QEvent::MouseMove, row, col, shift);
}

// Released over the cell last pressed or dragged to, which is why both calls store it.
void Grid::ReleaseMouse(int16_t shift) { sendMouse(QEvent::MouseButtonRelease, lastRow_, lastCol_, shift); }

}  // namespace cadrix::forms
