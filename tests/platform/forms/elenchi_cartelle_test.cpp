// The list with a check box on every line, the folder list and the drive list.
#include "platform/forms/Forms.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace cadrix::forms {
namespace {

class Spunte : public Form {
public:
    Spunte() : Form("Spunte") {
        Lista.Click = [this] { ++clicks; };
        Lista.ItemCheck = [this](int32_t i) { spuntate.push_back(i); };
        for (const char* t : {"uno", "due", "tre"}) Lista.AddItem(t);
    }
    ListBox Lista{*this, 0, vbListBoxCheckbox};
    DirListBox Cartelle{*this};
    DriveListBox Dischi{*this};
    int clicks = 0;
    std::vector<int32_t> spuntate;
};

TEST(FormsCartelle, TicksStayApartFromTheCurrentLine) {
    Spunte f;
    f.Show();
    EXPECT_EQ(f.Lista.Style(), vbListBoxCheckbox);
    EXPECT_EQ(f.Lista.SelCount(), 0);
    f.Lista.SetListIndex(1);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_FALSE(f.Lista.Selected(1));  // the current line is not ticked
    f.Lista.SetSelected(0, true);
    f.Lista.SetSelected(2, true);
    f.Lista.SetSelected(2, true);  // no change, no event
    EXPECT_EQ(f.Lista.SelCount(), 2);
    EXPECT_EQ(f.spuntate, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(f.Lista.ListIndex(), 1);
    // Space on the current line ticks it, as the user does.
    auto* w = static_cast<QListWidget*>(f.Lista.Widget());
    w->setFocus();
    QKeyEvent giu(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(w, &su);
    EXPECT_TRUE(f.Lista.Selected(1));
    EXPECT_EQ(f.spuntate.back(), 1);
    EXPECT_EQ(f.Lista.SelCount(), 3);
    f.Lista.Clear();
    f.Lista.AddItem("nuova");
    EXPECT_FALSE(f.Lista.Selected(0));
    EXPECT_EQ(f.Lista.SelCount(), 0);
}

TEST(FormsCartelle, TheFolderListOpensFoldersAndTheDriveListHoldsTheRoot) {
    QTemporaryDir t;
    const QString base = QDir(t.path()).canonicalPath();
    for (const char* d : {"b", "A", "c/inner"}) QDir().mkpath(base + '/' + d);
    QFile(base + "/file.txt").open(QIODevice::WriteOnly);
    Spunte f;
    int cambi = 0;
    f.Cartelle.Change = [&] { ++cambi; };
    ASSERT_TRUE(f.Cartelle.SetPath(base + '/'));
    EXPECT_EQ(cambi, 1);
    EXPECT_EQ(f.Cartelle.Path(), base);
    // The open folders from the root, then the folders inside, files left out.
    const int32_t n = f.Cartelle.ListCount();
    ASSERT_GE(n, 4);
    EXPECT_EQ(f.Cartelle.List(0), "/");
    EXPECT_EQ(f.Cartelle.List(n - 4), base);
    EXPECT_EQ(f.Cartelle.ListIndex(), n - 4);
    EXPECT_EQ(f.Cartelle.List(n - 3), base + "/A");
    EXPECT_EQ(f.Cartelle.List(n - 2), base + "/b");
    EXPECT_EQ(f.Cartelle.List(n - 1), base + "/c");
    // Without regard to case; a missing folder or a file changes nothing.
    EXPECT_TRUE(f.Cartelle.SetPath(base + "/C"));
    EXPECT_EQ(f.Cartelle.Path(), base + "/c");
    EXPECT_EQ(f.Cartelle.List(f.Cartelle.ListCount() - 1), base + "/c/inner");
    EXPECT_EQ(cambi, 2);
    EXPECT_FALSE(f.Cartelle.SetPath(base + "/nessuna"));
    EXPECT_FALSE(f.Cartelle.SetPath(base + "/file.txt"));
    EXPECT_TRUE(f.Cartelle.SetPath(base + "/c"));  // the same folder: no change
    EXPECT_EQ(cambi, 2);
    // A folder removed under the list: Refresh goes up to one that is there.
    QDir(base + "/c").removeRecursively();
    f.Cartelle.Refresh();
    EXPECT_EQ(f.Cartelle.Path(), base);

    ASSERT_GE(f.Dischi.ListCount(), 1);
    EXPECT_EQ(f.Dischi.List(0), "/");
    int dischi = 0;
    f.Dischi.Change = [&] { ++dischi; };
    f.Dischi.SetDrive(base);
    EXPECT_EQ(f.Dischi.Drive(), "/");
    EXPECT_EQ(dischi, 0);  // already the drive of that path
}

}  // namespace
}  // namespace cadrix::forms
