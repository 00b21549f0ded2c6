// The tab control and the grid's selection colours and fixed-cell
// alignment, driven headless.
#include "platform/forms/Forms.h"

#include <QTabBar>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace cadrix::forms {
namespace {

class PaginaSchede : public Form {
public:
    PaginaSchede() : Form("PaginaSchede") { Move(0, 0, 9000, 6000); }
    TabControl Schede{*this, 3};
    Label Prima{Schede.Scheda(0)};
    Label Terza{Schede.Scheda(2)};
    Grid Griglia{*this};
};

TEST(TabControlTest, OnePageShownAndOneClickPerChange) {
    PaginaSchede f;
    f.Show();
    TabControl& t = f.Schede;
    t.Move(0, 0, 6000, 4000);
    int click = 0;
    t.Click = [&] { ++click; };
    t.SetTabCaption(1, QStringLiteral("&SECONDA"));
    EXPECT_EQ(t.TabCaption(1), QStringLiteral("&SECONDA"));
    EXPECT_EQ(t.Tab(), 0);
    EXPECT_TRUE(f.Prima.Widget()->isVisibleTo(t.Widget()));
    EXPECT_FALSE(f.Terza.Widget()->isVisibleTo(t.Widget()));

    t.SetTab(2);
    t.SetTab(2);  // no change, no click
    EXPECT_EQ(click, 1);
    EXPECT_FALSE(f.Prima.Widget()->isVisibleTo(t.Widget()));
    EXPECT_TRUE(f.Terza.Widget()->isVisibleTo(t.Widget()));

    // A click on a tab of the bar changes it like code does; a disabled tab
    // cannot be clicked, code still selects it.
    auto* bar = t.Widget()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    bar->setCurrentIndex(1);
    EXPECT_EQ(t.Tab(), 1);
    EXPECT_EQ(click, 2);
    t.SetTabEnabled(0, false);
    EXPECT_FALSE(t.TabEnabled(0));
    EXPECT_FALSE(bar->isTabEnabled(0));
    t.SetTab(0);
    EXPECT_EQ(t.Tab(), 0);
    EXPECT_EQ(click, 3);
    t.SetTab(7);  // out of range: nothing
    EXPECT_EQ(t.Tab(), 0);

    t.SetTabHeight(600);
    EXPECT_EQ(t.TabHeight(), 600);
    EXPECT_EQ(t.ClientHeight(), t.Height() - 600);
}

TEST(GridTest, SelectionColoursAndFixedAlignment) {
    PaginaSchede f;
    Grid& g = f.Griglia;
    g.SetRows(3);
    g.SetCols(3);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    g.SetBackColorSel(vbRed);
    g.SetForeColorSel(vbWhite);
    g.SetRow(1);
    g.SetCol(0);
    g.SetRowSel(2);
    g.SetColSel(1);
    auto* tabella = g.Widget()->findChild<QTableWidget*>();
    if (!tabella) tabella = qobject_cast<QTableWidget*>(g.Widget());
    ASSERT_NE(tabella, nullptr);
    EXPECT_EQ(tabella->item(2, 1)->background().color(), ToQColor(vbRed));
    EXPECT_EQ(tabella->item(2, 1)->foreground().color(), ToQColor(vbWhite));
    EXPECT_NE(tabella->item(1, 0)->background().color(), ToQColor(vbRed));  // the current cell keeps its own

    g.SetColAlignment(1, flexAlignRightCenter);
    g.SetFixedAlignment(1, flexAlignCenterCenter);
    EXPECT_EQ(g.CellAlignmentAt(0, 1), flexAlignCenterCenter);
    EXPECT_EQ(g.CellAlignmentAt(1, 1), flexAlignRightCenter);
    EXPECT_EQ(g.FixedAlignment(2), -1);
    EXPECT_EQ(g.CellAlignmentAt(0, 2), g.ColAlignment(2));
}

}  // namespace
}  // namespace cadrix::forms
