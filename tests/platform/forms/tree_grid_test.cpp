// The tree view, its image list and the grid, driven headless.
#include "platform/forms/Forms.h"

#include <QCoreApplication>
#include <QTableWidget>
#include <functional>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace cadrix::forms {
namespace {

// Exercises the image list, the tree view and the grid through their public calls, then checks the
// returned indices, the events raised and the look of the cells. Each test builds its own form, so
// nothing carries over from one to the next. Where a test needs the user's side or real pixels, it
// casts the control's `Widget()` to the Qt class beneath and emits a signal or reads the geometry
// there. Event tests count or log in handlers and reset the counts between steps, so the order of
// the calls inside a test matters.
class PaginaAlbero : public Form {
public:
    PaginaAlbero() : Form("PaginaAlbero") { Albero.SetImageList(&Immagini); }
    // Declared before `Albero`: members are destroyed in reverse order, so the list outlives the
    // tree that was given its address.
    ImageList Immagini{32, 32};
    TreeView Albero{*this};
    Grid Griglia{*this};
};

TEST(ImageListTest, BuiltInFolderFirstAndKeysWithoutCase) {
    ImageList l(32, 32);
    // The built-in picture already holds index 1, so the first picture added gets 2. Index 0 is
    // left to mean refused or not found.
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Picture(1).size(), QSize(32, 32));
    QPixmap p(10, 20);
    p.fill(Qt::red);
    EXPECT_EQ(l.Add(QStringLiteral("FIAT"), p), 2);
    // The 10x20 picture comes back in the list's own size.
    EXPECT_EQ(l.Picture(2).size(), QSize(32, 32));
    EXPECT_EQ(l.IndexOf(QStringLiteral("fiat")), 2);
    EXPECT_EQ(l.Add(QStringLiteral("Fiat"), p), 0);  // key taken
    EXPECT_EQ(l.IndexOf(QStringLiteral("OPEL")), 0);
    EXPECT_EQ(l.AddFile(QStringLiteral("OPEL"), QStringLiteral("/nonexistent.bmp")), 0);
    // Neither refused add used up a slot: index 3, the next free one, is still empty.
    EXPECT_TRUE(l.Picture(3).isNull());
}

TEST(TreeViewTest, SortedChildrenKeepTheirAddingIndexAndFullPath) {
    PaginaAlbero f;
    TreeView& t = f.Albero;
    EXPECT_EQ(t.Add(QString(), QStringLiteral("C1"), QStringLiteral("USER_MAPS"), 1), 1);
    EXPECT_EQ(t.Add(QStringLiteral("C1"), QStringLiteral("C1_1"), QStringLiteral("LPG"), 1), 2);
    // Sorting is set on node 2 itself, before it has children, and applies to those added under
    // it.
    t.SetSorted(2, true);
    EXPECT_EQ(t.Add(QStringLiteral("C1_1"), QStringLiteral("C1_1_1"), QStringLiteral("opel"), 1), 3);
    EXPECT_EQ(t.Add(QStringLiteral("C1_1"), QStringLiteral("C1_1_2"), QStringLiteral("Alfa"), 1), 4);
    EXPECT_EQ(t.Add(QStringLiteral("C1_1"), QStringLiteral("C1_1_3"), QStringLiteral("Fiat"), 1), 5);
    EXPECT_EQ(t.Children(2), 3);
    // `Child` takes a position from 0 and gives back the adding index. Sorted, the children are
    // Alfa (4), Fiat (5), opel (3), though opel was added first.
    EXPECT_EQ(t.Child(2, 0), 4);
    EXPECT_EQ(t.Child(2, 1), 5);
    EXPECT_EQ(t.Child(2, 2), 3);
    // The path is made of the nodes' texts, not of their keys.
    EXPECT_EQ(t.FullPath(5), QStringLiteral("USER_MAPS\\LPG\\Fiat"));
    EXPECT_EQ(t.Parent(5), 2);
    EXPECT_EQ(t.Parent(1), 0);
    EXPECT_EQ(t.Key(5), QStringLiteral("C1_1_3"));
    // Refused: a taken key, a missing parent, a missing picture.
    EXPECT_EQ(t.Add(QString(), QStringLiteral("c1"), QStringLiteral("X"), 1), 0);
    EXPECT_EQ(t.Add(QStringLiteral("C9"), QStringLiteral("C9_1"), QStringLiteral("X"), 1), 0);
    // The list holds only its built-in picture, so picture 7 does not exist.
    EXPECT_EQ(t.Add(QStringLiteral("C1"), QStringLiteral("C1_2"), QStringLiteral("X"), 7), 0);
    EXPECT_EQ(t.Count(), 5);
    EXPECT_FALSE(t.Expanded(2));
    // Showing node 5 opens the chain above it: its parent 2, then 1.
    t.EnsureVisible(5);
    EXPECT_TRUE(t.Expanded(2));
    EXPECT_TRUE(t.Expanded(1));
}

TEST(TreeViewTest, NodeClickOnlyFromTheUser) {
    PaginaAlbero f;
    TreeView& t = f.Albero;
    t.Add(QString(), QStringLiteral("C1"), QStringLiteral("A"), 1);
    t.Add(QStringLiteral("C1"), QStringLiteral("C1_1"), QStringLiteral("B"), 1);
    std::vector<int32_t> clic;
    t.NodeClick = [&](int32_t i) { clic.push_back(i); };
    t.SetSelectedItem(2);
    EXPECT_EQ(t.SelectedItem(), 2);
    EXPECT_TRUE(clic.empty());
    auto* w = static_cast<QTreeWidget*>(t.Widget());
    // Stands in for the user's click: the first child of the top node is "B", which was added
    // second, hence index 2.
    emit w->itemClicked(w->topLevelItem(0)->child(0), 0);
    EXPECT_EQ(clic, std::vector<int32_t>{2});
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.SelectedItem(), 0);
}

TEST(GridTest, CellsRowsAndCurrentCellFormats) {
    PaginaAlbero f;
    Grid& g = f.Griglia;
    g.SetCols(4);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    // The heading is row 0, so this empty row becomes 1 and the next one 2. Tabs split the text
    // into columns, which puts "001" in column 2.
    g.AddItem(QString());
    g.AddItem(QStringLiteral("NAME\tQ73AA\t001\t002"));
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("001"));
    g.SetRow(2);
    g.SetCol(2);
    // Cell formats have no row or column argument; they go to the current cell, here (2, 2).
    g.SetCellForeColor(vbRed);
    g.SetCellAlignment(flexAlignCenterCenter);
    EXPECT_EQ(g.CellForeColorAt(2, 2), vbRed);
    // -1 means that the cell has no colour of its own.
    EXPECT_EQ(g.CellForeColorAt(2, 1), -1);
    g.SetColAlignment(1, flexAlignLeftCenter);
    // A cell with no alignment of its own takes its column's; (2, 2) was given one and keeps it.
    EXPECT_EQ(g.CellAlignmentAt(2, 1), flexAlignLeftCenter);
    EXPECT_EQ(g.CellAlignmentAt(2, 2), flexAlignCenterCenter);
    g.SetColWidth(1, 1200);
    EXPECT_EQ(g.ColWidth(1), 1200);
    // Widths are given in twips, 15 to a pixel here: 1200 / 15 = 80.
    EXPECT_EQ(static_cast<QTableWidget*>(g.Widget())->columnWidth(1), 80);
    // The selection survives painting another cell and coming back.
    g.SetRow(1);
    g.SetCol(0);
    g.SetRowSel(2);
    g.SetColSel(3);
    const int32_t r = g.Row(), c = g.Col(), rs = g.RowSel(), cs = g.ColSel();
    g.SetRow(2);
    g.SetCol(3);
    g.SetCellForeColor(vbBlue);
    // Row and column go back first, because moving the current cell collapses the selection onto
    // it. Restoring `RowSel` and `ColSel` earlier would lose them.
    g.SetRow(r);
    g.SetCol(c);
    g.SetRowSel(rs);
    g.SetColSel(cs);
    EXPECT_EQ(std::make_tuple(g.Row(), g.Col(), g.RowSel(), g.ColSel()), std::make_tuple(1, 0, 2, 3));
    // Out-of-range cells are ignored.
    g.SetTextMatrix(9, 9, QStringLiteral("x"));
    EXPECT_EQ(g.TextMatrix(9, 9), QString());
}

TEST(GridTest, CellAndSelectionEventsFromCodeAndUser) {
    PaginaAlbero f;
    Grid& g = f.Griglia;
    g.SetCols(4);
    g.SetFixedCols(0);
    g.SetRows(1);
    int celle = 0, selezioni = 0;
    g.RowColChange = [&] { ++celle; };
    g.SelChange = [&] { ++selezioni; };
    g.AddItem(QStringLiteral("P1105\tA\tB\tC"));
    g.AddItem(QStringLiteral("P1230\tA\tB\tC"));
    EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("P1230"));
    struct Passo {
        std::function<void()> azione;
        int celle, selezioni;
    };
    // Each step starts where the one before it ended. After `SetCol(3)` the range already ends at
    // column 3, so the later `SetColSel(3)` changes nothing.
    const Passo passi[] = {
        {[&] { g.SetRow(1); }, 1, 1},
        {[&] { g.SetRow(1); }, 0, 0},     // no move, no event
        {[&] { g.SetCol(3); }, 1, 1},
        {[&] { g.SetRowSel(2); }, 0, 1},  // the range only
        {[&] { g.SetColSel(3); }, 0, 0},
        {[&] { g.SetRows(1); }, 1, 1},    // cut to the heading: the cell moves up
    };
    for (const Passo& p : passi) {
        celle = selezioni = 0;
        p.azione();
        EXPECT_EQ(celle, p.celle);
        EXPECT_EQ(selezioni, p.selezioni);
    }
    EXPECT_EQ(g.Row(), 0);
    // The user's press on a cell moves it too.
    g.AddItem(QStringLiteral("P1105\tA\tB\tC"));
    celle = 0;
    auto* t = static_cast<QTableWidget*>(g.Widget());
    // Row and column both change here, from (0, 3) to (1, 2), yet this counts as one move.
    emit t->cellPressed(1, 2);
    EXPECT_EQ(celle, 1);
    EXPECT_EQ(std::make_pair(g.Row(), g.Col()), std::make_pair(1, 2));
}

// A cell that counts what is written to it.
class CellaContata : public QTableWidgetItem {
public:
    CellaContata(const QTableWidgetItem& com_era, int* scritture) : QTableWidgetItem(com_era), scritture_(scritture) {}
    // The item's setters for text, alignment and colours go through this virtual call, so counting
    // here catches them. The value is still passed on, or the cell would stop showing it.
    void setData(int role, const QVariant& value) override {
        ++*scritture_;
        QTableWidgetItem::setData(role, value);
    }

private:
    int* scritture_;
};

// Moving the current cell or the selection, or giving one cell a look,
// writes only the cells whose look changes; every cell still shows the
// selection it is in.
TEST(GridTest, AMoveOrAFormatWritesOnlyTheCellsItChanges) {
    PaginaAlbero f;
    Grid& g = f.Griglia;
    g.SetCols(17);
    g.SetRows(17);
    g.SetBackColor(vbWhite);
    g.SetBackColorSel(vbBlue);
    auto* t = static_cast<QTableWidget*>(g.Widget());
    int scritture = 0;
    // Each cell as it is, now counting.
    auto contate = [&] {
        // `setItem` deletes the item it replaces and takes ownership of the new one. The copy is
        // made before that, so the old item is still there to read.
        for (int r = 0; r < 17; ++r)
            for (int c = 0; c < 17; ++c) t->setItem(r, c, new CellaContata(*t->item(r, c), &scritture));
    };
    struct Passo {
        const char* cosa;
        std::function<void()> azione;
        int celleAlPiu;  // cells whose look can change
    };
    // The steps build on each other. Moving to (16, 16) takes two calls, each touching the cell
    // left and the cell entered, hence 4. The block from 13 to 16 both ways has 16 cells, within
    // the limit of 20.
    const Passo passi[] = {
        {"current cell one to the right", [&] { g.SetCol(2); }, 2},
        {"current cell across the map", [&] { g.SetRow(16); g.SetCol(16); }, 4},
        {"a block selected", [&] { g.SetRowSel(13); g.SetColSel(13); }, 20},
        {"the block moves off", [&] { g.SetRow(5); g.SetCol(5); }, 20},
        {"one cell red and back", [&] { g.SetCellBackColor(vbRed); g.SetCellBackColor(-1); }, 2},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.cosa);
        contate();
        // Cleared after the swap, so that only the step's own writes count.
        scritture = 0;
        p.azione();
        // A cell painted is up to five writes: text, alignment, back, fore, flags.
        EXPECT_LE(scritture, 5 * p.celleAlPiu);
        // Every cell shows the selection it is in.
        for (int r = 1; r < 17; ++r)
            for (int c = 1; c < 17; ++c) {
                // The selection may reach up or left of the current cell, as with row 16 and
                // `RowSel` 13, so the bounds are put in order first. The current cell is left out
                // because it keeps its own colour.
                const bool sel = r >= std::min(g.Row(), g.RowSel()) && r <= std::max(g.Row(), g.RowSel()) &&
                                 c >= std::min(g.Col(), g.ColSel()) && c <= std::max(g.Col(), g.ColSel()) &&
                                 !(r == g.Row() && c == g.Col());
                EXPECT_EQ(t->item(r, c)->background().color(), ToQColor(sel ? vbBlue : vbWhite)) << r << "," << c;
            }
    }
}

TEST(GridTest, FocusEventsOnlyWhenTheFocusComesIn) {
    PaginaAlbero f;
    f.Show();
    f.HostWidget()->window()->activateWindow();
    QCoreApplication::processEvents();
    Grid& g = f.Griglia;
    int focus = 0;
    g.GotFocus = [&] { ++focus; };
    ASSERT_TRUE(g.SetFocus());
    QCoreApplication::processEvents();
    EXPECT_EQ(focus, 1);
    g.SetFocus();  // already focused
    EXPECT_EQ(focus, 1);
    // Disabling the form takes the focus from the grid. Its return on enabling must not look like
    // a new arrival to the handler.
    f.SetEnabled(false);
    f.SetEnabled(true);  // the focus given back
    EXPECT_EQ(focus, 1);
    EXPECT_TRUE(g.HasFocus());
    forms::Unload(f);
}

TEST(GridTest, MergedHeaderRowOnly) {
    PaginaAlbero f;
    Grid& g = f.Griglia;
    g.SetCols(4);
    g.SetRows(1);
    g.SetFixedCols(0);
    for (int c = 1; c < 4; ++c) g.SetTextMatrix(0, c, QStringLiteral("ID"));
    g.AddItem(QStringLiteral("a\tx\tx\tx"));
    g.SetMergeCells(flexMergeFree);
    g.SetMergeRow(0, true);
    // The pair is the first column and the number of columns: columns 1 to 3 all read "ID", so
    // asking at 2 gives (1, 3).
    EXPECT_EQ(g.MergedRange(0, 2), std::make_pair(1, 3));
    EXPECT_EQ(g.MergedRange(0, 0), std::make_pair(0, 1));
    // Row 1 has equal neighbours too, but merging was switched on for row 0 only.
    EXPECT_EQ(g.MergedRange(1, 2), std::make_pair(2, 1));
    auto* w = static_cast<QTableWidget*>(g.Widget());
    EXPECT_EQ(w->columnSpan(0, 1), 3);
    EXPECT_EQ(w->columnSpan(1, 1), 1);
}

}  // namespace
}  // namespace cadrix::forms

namespace cadrix::forms {
namespace {

class PaginaEditor : public Form {
public:
    PaginaEditor() : Form("PaginaEditor") {
        Griglia.SetCols(5);
        Griglia.SetRows(6);
        Griglia.SetColWidth(0, 600);
        // The columns add up to 600 + 4 * 900 = 4200 twips, within the grid's width of 6000.
        for (int32_t c = 1; c < 5; ++c) Griglia.SetColWidth(c, 900);
        Griglia.SetLeft(300);
        Griglia.SetTop(450);
        Griglia.SetWidth(6000);
        Griglia.SetHeight(3000);
        Editor.SetVisible(false);
    }
    Grid Griglia{*this};
    TextBox Editor{*this};
};

TEST(GridTest, CellRectangleLaysAnEditorOverTheCell) {
    PaginaEditor f;
    Grid& g = f.Griglia;
    g.SetRow(2);
    g.SetCol(3);
    auto* t = static_cast<QTableWidget*>(g.Widget());
    const QRect r = t->visualItemRect(t->item(2, 3));
    // `visualItemRect` answers in the viewport's coordinates, while the cell position is measured
    // from the grid's own corner, so the point is mapped across.
    const QPoint at = t->viewport()->mapTo(t, r.topLeft());
    EXPECT_EQ(g.CellLeft(), ToTwips(at.x()));
    EXPECT_EQ(g.CellTop(), ToTwips(at.y()));
    EXPECT_EQ(g.CellWidth(), 900);
    EXPECT_EQ(g.CellHeight(), ToTwips(t->rowHeight(2)));
    // Columns 0..2 and rows 0..1 come before it.
    EXPECT_EQ(g.CellLeft() - g.CellWidth() * 2 - 600, ToTwips(t->viewport()->mapTo(t, QPoint(0, 0)).x()));
    // Takes rows 0 and 1 to be as high as row 2.
    EXPECT_EQ(g.CellTop() - 2 * g.CellHeight(), ToTwips(t->viewport()->mapTo(t, QPoint(0, 0)).y()));
}

TEST(GridTest, DraggingExtendsTheSelectionWhileTheEditorKeepsTheFocus) {
    PaginaEditor f;
    f.Show();
    f.HostWidget()->window()->activateWindow();
    QCoreApplication::processEvents();
    Grid& g = f.Griglia;
    TextBox& e = f.Editor;
    std::vector<std::string> log;
    // The handler reads the current cell, so the log also proves that it runs before the move.
    g.LeaveCell = [&] { log.push_back("leave " + std::to_string(g.Row()) + "," + std::to_string(g.Col())); };
    g.Click = [&] {
        log.push_back("click");
        // The page opens its editor over the pressed cell.
        e.SetLeft(g.Left() + g.CellLeft());
        // The cell's position is relative to the grid; adding the grid's own gives the place on
        // the form, where the editor lives.
        e.SetTop(g.Top() + g.CellTop());
        e.SetVisible(true);
        e.SetFocus();
    };
    int selezioni = 0;
    g.SelChange = [&] { ++selezioni; };
    g.PressCell(2, 1);
    EXPECT_EQ(std::make_pair(g.Row(), g.Col()), std::make_pair(2, 1));
    EXPECT_TRUE(e.HasFocus());
    EXPECT_EQ(e.Left(), g.Left() + g.CellLeft());
    // The press may have raised the event itself; only the drag is counted from here.
    selezioni = 0;
    g.DragToCell(4, 3);
    g.DragToCell(4, 3);  // same cell: no event
    // The drag moves only the far end of the range. The pressed cell (2, 1) stays current, so the
    // editor need not move.
    EXPECT_EQ(std::make_tuple(g.Row(), g.Col(), g.RowSel(), g.ColSel()), std::make_tuple(2, 1, 4, 3));
    EXPECT_EQ(selezioni, 1);
    EXPECT_TRUE(e.HasFocus());
    g.ReleaseMouse();
    g.DragToCell(5, 4);  // no button held: nothing
    EXPECT_EQ(std::make_pair(g.RowSel(), g.ColSel()), std::make_pair(4, 3));
    // Code moving the cell leaves it too; the selection goes with it.
    g.SetRow(5);
    EXPECT_EQ(log, (std::vector<std::string>{"leave 1,1", "click", "leave 2,1"}));
    // Only the row was set, so column 1 stays from the press, and the range collapses onto (5, 1).
    EXPECT_EQ(std::make_pair(g.RowSel(), g.ColSel()), std::make_pair(5, 1));
    // A press on a fixed cell starts no drag.
    g.PressCell(0, 2);
    g.DragToCell(3, 3);
    EXPECT_EQ(std::make_tuple(g.Row(), g.Col(), g.RowSel(), g.ColSel()), std::make_tuple(5, 1, 5, 1));
    g.ReleaseMouse();
    forms::Unload(f);
}

}  // namespace
}  // namespace cadrix::forms
