// Grid: the flex grid's core. Rows x Cols cells of text, the first FixedRows
// rows and FixedCols columns fixed (drawn as headings, never selected). The
// current cell is Row/Col; the selection runs from it to RowSel/ColSel, and
// setting Row or Col moves RowSel/ColSel with it. CellForeColor,
// CellBackColor and CellAlignment act on the current cell; painting a cell
// by moving Row/Col and putting them back keeps the selection the user
// made. ColWidth is in twips (-1: the default width). With MergeCells not 0
// the equal neighbouring texts of a row whose MergeRow is set join into one
// cell; no other row merges. AddItem appends (or inserts) a row whose cells
// are the tab-separated parts of its text. Click runs when the user clicks
// a cell (it becomes the current cell).
#pragma once
#include "platform/forms/Control.h"

#include <QString>
#include <vector>

class QTableWidget;
class QRect;
class QPoint;

namespace cadrix::forms {

// Cell alignment.
inline constexpr int16_t flexAlignLeftTop = 0;
inline constexpr int16_t flexAlignLeftCenter = 1;
inline constexpr int16_t flexAlignLeftBottom = 2;
inline constexpr int16_t flexAlignCenterTop = 3;
inline constexpr int16_t flexAlignCenterCenter = 4;
inline constexpr int16_t flexAlignCenterBottom = 5;
inline constexpr int16_t flexAlignRightTop = 6;
inline constexpr int16_t flexAlignRightCenter = 7;
inline constexpr int16_t flexAlignRightBottom = 8;
inline constexpr int16_t flexAlignGeneral = 9;

// MergeCells.
inline constexpr int16_t flexMergeNever = 0;
inline constexpr int16_t flexMergeFree = 1;
inline constexpr int16_t flexMergeRestrictRows = 2;
inline constexpr int16_t flexMergeRestrictColumns = 3;
inline constexpr int16_t flexMergeRestrictAll = 4;

class Grid : public Control {
public:
    explicit Grid(Container& parent);

    int32_t Rows() const { return int32_t(cells_.size()); }
    void SetRows(int32_t n);
    int32_t Cols() const { return cols_; }
    void SetCols(int32_t n);
    int32_t FixedRows() const { return fixedRows_; }
    void SetFixedRows(int32_t n);
    int32_t FixedCols() const { return fixedCols_; }
    void SetFixedCols(int32_t n);

    QString TextMatrix(int32_t row, int32_t col) const;
    void SetTextMatrix(int32_t row, int32_t col, const QString& text);
    QString Text() const { return TextMatrix(row_, col_); }
    void SetText(const QString& text) { SetTextMatrix(row_, col_, text); }
    void AddItem(const QString& item, int32_t index = -1);
    void RemoveItem(int32_t index);
    void Clear();  // every text emptied, formats kept

    int32_t Row() const { return row_; }
    void SetRow(int32_t r);
    int32_t Col() const { return col_; }
    void SetCol(int32_t c);
    int32_t RowSel() const { return rowSel_; }
    void SetRowSel(int32_t r);
    int32_t ColSel() const { return colSel_; }
    void SetColSel(int32_t c);

    // The current cell's format (-1 colour: the grid's own).
    int32_t CellForeColor() const;
    void SetCellForeColor(int32_t c);
    int32_t CellBackColor() const;
    void SetCellBackColor(int32_t c);
    int16_t CellAlignment() const;
    void SetCellAlignment(int16_t a);
    // A cell's format, for any cell.
    int32_t CellForeColorAt(int32_t row, int32_t col) const;
    int32_t CellBackColorAt(int32_t row, int32_t col) const;
    int16_t CellAlignmentAt(int32_t row, int32_t col) const;  // the column's when the cell has none

    int32_t ColWidth(int32_t col) const;
    void SetColWidth(int32_t col, int32_t twips);
    int16_t ColAlignment(int32_t col) const;
    void SetColAlignment(int32_t col, int16_t a);
    int32_t BackColorFixed() const { return backFixed_; }
    void SetBackColorFixed(int32_t c);

    int16_t MergeCells() const { return merge_; }
    void SetMergeCells(int16_t m);
    bool MergeRow(int32_t row) const;
    void SetMergeRow(int32_t row, bool on);
    // The columns cell (row, col) is drawn across: the first and the count.
    std::pair<int32_t, int32_t> MergedRange(int32_t row, int32_t col) const;

    Event<> RowColChange;
    Event<> SelChange;

protected:
    void ApplyColours() override;

private:
    struct Cell {
        QString text;
        int32_t fore = -1;
        int32_t back = -1;
        int16_t align = -1;
    };
    bool valid(int32_t r, int32_t c) const { return r >= 0 && r < Rows() && c >= 0 && c < cols_; }
    // One format field of the current cell, drawn anew.
    template <typename T>
    void setCurrentCell(T Cell::*field, T value) {
        if (!valid(row_, col_)) return;
        cells_[size_t(row_)][size_t(col_)].*field = value;
        paintCell(row_, col_);
    }
    void rebuild();                       // whole widget from the model
    void paintCell(int32_t r, int32_t c);
    void paintSelection();
    // Repaints what a move from current cell (r0, c0) and selection end (rs0, cs0) changed.
    void paintMove(int32_t r0, int32_t c0, int32_t rs0, int32_t cs0);
    void refreshSpans();
    // Moves the current cell and the selection, raising the events for what changed.
    void moveTo(int32_t r, int32_t c, int32_t rs, int32_t cs);

    QTableWidget* table_;
    std::vector<std::vector<Cell>> cells_;
    std::vector<int32_t> colWidth_;
    std::vector<int16_t> colAlign_;
    std::vector<bool> mergeRow_;
    int32_t cols_ = 2;
    int32_t fixedRows_ = 1;
    int32_t fixedCols_ = 1;
    int32_t row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
    int16_t merge_ = flexMergeNever;
    int32_t backFixed_ = vbButtonFace;
    bool fromCode_ = false;

public:
    // The colours of the selected cells (the current cell keeps its own).
    int32_t BackColorSel() const { return backSel_; }
    void SetBackColorSel(int32_t c);
    int32_t ForeColorSel() const { return foreSel_; }
    void SetForeColorSel(int32_t c);
    // The alignment of a column's fixed cells (-1: the column's alignment).
    int16_t FixedAlignment(int32_t col) const;
    void SetFixedAlignment(int32_t col, int16_t a);

private:
    int32_t backSel_ = vbHighlight;
    int32_t foreSel_ = vbHighlightText;
    std::vector<int16_t> fixedAlign_;

public:
    // The current cell's rectangle in twips, relative to the grid control
    // (its frame included), so a control laid at Left + CellLeft, Top +
    // CellTop covers the cell exactly; scrolled-away cells give what Qt draws.
    int32_t CellLeft() const;
    int32_t CellTop() const;
    int32_t CellWidth() const;
    int32_t CellHeight() const;
    // Before the current cell moves, by the user or by code.
    Event<> LeaveCell;

    // The mouse on a cell, through the same path as the user's: a left
    // press, a move with the button held (it extends RowSel/ColSel and
    // leaves the focus where it is), the release.
    void PressCell(int32_t row, int32_t col, int16_t shift = 0);
    void DragToCell(int32_t row, int32_t col, int16_t shift = 0);
    void ReleaseMouse(int16_t shift = 0);

private:
    friend class GridDrag;
    QRect cellRect() const;                 // pixels, in the grid widget
    void sendMouse(int type, int32_t row, int32_t col, int16_t shift);
    void dragTo(const QPoint& viewportPos);  // extends the selection
    bool dragging_ = false;
    bool leaving_ = false;
    int32_t lastRow_ = -1, lastCol_ = -1;   // the last cell the mouse was sent to
};

}  // namespace cadrix::forms
