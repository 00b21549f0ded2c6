// Tree label editing and node removal, the file list's joined patterns and
// several selected files, the folder browser with its roots given by the
// test, and the opener's recording fake.
#include "platform/forms/FileListBox.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Opener.h"
#include "platform/forms/Treefolder.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cadrix::forms {
namespace {

// Drives a tree view, file lists and a folder browser on a form built anew in each test, then
// checks the opener without a form. Controls are moved through their own methods or by key and
// mouse events sent to the Qt widget beneath, while callbacks collect into locals what was
// reported, for comparison with the state read back. Folders and files come from a temporary
// directory, so the expected lists depend on nothing else on disk. The folder browser's roots
// source is static, shared by every browser, so a test that sets it also puts it back.
class PaginaEtichette : public Form {
public:
    // The body runs once all members are built, so list and tree both exist. The tree is given a
    // pointer: Immagini is declared before Albero so that it is destroyed after it.
    PaginaEtichette() : Form("PaginaEtichette") { Albero.SetImageList(&Immagini); }
    ImageList Immagini{32, 32};
    TreeView Albero{*this};
    FileListBox File{*this, 2};
    FileListBox Uno{*this};
};

// The parent folders come first because opening a QFile for writing creates the file but no
// directory. The path must hold a '/': without one, left(-1) returns the whole name and mkpath
// would make a folder of it.
void fileVuoto(const QString& p) {
    QDir().mkpath(p.left(p.lastIndexOf('/')));
    QFile f(p);
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(EtichetteAlbero, EditEndsInAfterLabelEditAndCancelKeepsTheText) {
    PaginaEtichette f;
    TreeView& t = f.Albero;
    // Indexes follow the order of adding, from 1: USER_MAPS is 1, LPG 2, CNG 3. Sorting the
    // children of 1 shows CNG before LPG without changing those numbers.
    t.Add(QString(), "C1", "USER_MAPS", 1);
    t.Add("C1", "C1_1", "LPG", 1);
    t.SetSorted(1, true);
    t.Add("C1", "C1_2", "CNG", 1);
    // The handler's answer: 0 accepts the new text, -1 cancels it.
    int16_t annullo = 0;
    QStringList visti;
    t.AfterLabelEdit = [&](int16_t& a, const QString& testo) {
        visti << testo;
        a = annullo;
    };
    t.SetSelectedItem(2);
    t.SetLabelEdit(TreeView::tvwManual);
    // In manual mode this call is refused and leaves no edit open; the same call succeeds once the
    // mode is automatic.
    EXPECT_FALSE(t.StartLabelEdit());
    EXPECT_FALSE(t.Editing());
    t.SetLabelEdit(TreeView::tvwAutomatic);
    ASSERT_TRUE(t.StartLabelEdit());
    EXPECT_EQ(t.EditingNode(), 2);
    t.EndLabelEdit("AAA");
    EXPECT_FALSE(t.Editing());
    EXPECT_EQ(t.Text(2), "AAA");
    // The renamed child moves to its sorted place; its index and the selection stay.
    EXPECT_EQ(t.Child(1, 0), 2);
    EXPECT_EQ(t.SelectedItem(), 2);
    annullo = -1;
    ASSERT_TRUE(t.StartLabelEdit());
    t.EndLabelEdit("ZZZ");
    EXPECT_EQ(t.Text(2), "AAA");
    // The cancelled text is listed too: the handler sees it before the tree decides whether to
    // keep it.
    EXPECT_EQ(visti, (QStringList{"AAA", "ZZZ"}));
    t.EndLabelEdit("again");  // no edit open: nothing
    EXPECT_EQ(visti.size(), 2);
}

TEST(EtichetteAlbero, RemoveTakesTheSubtreeAndRenumbers) {
    PaginaEtichette f;
    TreeView& t = f.Albero;
    t.Add(QString(), "C1", "R", 1);
    t.Add("C1", "C1_1", "A", 1);
    t.Add("C1_1", "C1_1_1", "A1", 1);
    t.Add("C1", "C1_2", "B", 1);
    t.Add("C1_1_1", "C1_1_1_1", "A11", 1);
    t.Add("C1_2", "C1_2_1", "B1", 1);
    // Nodes 2 (A), 3 (A1) and 5 (A11) go. B was added between them, so the subtree is no unbroken
    // run of indexes: B moves from 4 to 2 and B1 from 6 to 3.
    t.Remove(2);
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Text(2), "B");
    EXPECT_EQ(t.IndexOfKey("C1_2_1"), 3);
    EXPECT_EQ(t.Parent(3), 2);
    // 0 means no such key, as indexes start at 1. A grandchild's key must go with the subtree.
    EXPECT_EQ(t.IndexOfKey("C1_1_1"), 0);
    EXPECT_EQ(t.Children(1), 1);
    // The path joins the texts of the nodes, not their keys.
    EXPECT_EQ(t.FullPath(3), "R\\B\\B1");
    // The key of a removed node is free again.
    EXPECT_EQ(t.Add("C1", "C1_1", "A", 1), 4);
}

TEST(EtichetteAlbero, RefusedAddTellsItsCause) {
    PaginaEtichette f;
    TreeView& t = f.Albero;
    ASSERT_EQ(t.Add(QString(), "C1", "R", 1), 1);
    EXPECT_EQ(t.LastAddFailure(), TreeView::AddFailure::None);
    // Each row has one cause of refusal: "c1" clashes with "C1" because keys ignore case, "C9"
    // names no node, and picture 7 is not accepted where 1 was.
    const struct {
        const char* padre;
        const char* chiave;
        int32_t figura;
        TreeView::AddFailure causa;
    } casi[] = {{"", "c1", 1, TreeView::AddFailure::KeyTaken},
                {"C9", "C2", 1, TreeView::AddFailure::NoParent},
                {"C1", "C3", 7, TreeView::AddFailure::NoPicture}};
    for (const auto& c : casi) {
        EXPECT_EQ(t.Add(QLatin1String(c.padre), QLatin1String(c.chiave), "x", c.figura), 0) << c.chiave;
        EXPECT_EQ(t.LastAddFailure(), c.causa) << c.chiave;
    }
    EXPECT_EQ(t.Count(), 1);
}

TEST(ElencoFile, JoinedPatternsListEachNameOnceAndSeveralAreSelected) {
    QTemporaryDir d;
    for (const char* n : {"b.fsr", "A.MSR", "C.FXR", "D.TXT", "E.fsr"}) fileVuoto(d.filePath(n));
    PaginaEtichette f;
    // The space before *.FXR must not spoil that pattern, and *.FSR with *.fsr must not list a
    // name twice. Of five files only D.TXT is left out.
    f.File.SetPattern("*.FSR;*.MSR; *.FXR;*.fsr");
    f.File.SetPath(d.path());
    ASSERT_EQ(f.File.ListCount(), 4);
    EXPECT_EQ(f.File.List(0), "A.MSR");
    // Sorted without regard to case; by character code b.fsr would come last, after E.fsr.
    EXPECT_EQ(f.File.List(1), "b.fsr");
    EXPECT_EQ(f.File.List(3), "E.fsr");
    f.File.SetSelected(0, true);
    // The second selection adds to the first instead of replacing it.
    f.File.SetSelected(2, true);
    EXPECT_EQ(f.File.SelCount(), 2);
    f.Uno.SetPath(d.path());  // "*.*" by default: every file
    EXPECT_EQ(f.Uno.ListCount(), 5);
}

TEST(SfogliaCartelle, RootsFromTheSourceChoosingAndNoLinks) {
    QTemporaryDir d;
    ASSERT_TRUE(QDir().mkpath(d.filePath("media/CHIAVETTA/dentro")));
    ASSERT_TRUE(QDir().mkpath(d.filePath("casa/b")));
    // The link points back at its own parent, so a browser that followed it would descend without
    // end.
    ASSERT_TRUE(QFile::link(d.filePath("casa"), d.filePath("casa/giro")));
    fileVuoto(d.filePath("casa/file.txt"));
    QStringList radici{d.filePath("casa")};
    // The lambda holds radici by reference, so a root added later is seen when the source is next
    // asked, with no need to set it again.
    Treefolder::SetRootsSource([&] { return radici; });
    // Resets the source even when an ASSERT returns early. Being declared after radici, it is
    // destroyed first, before the lambda's reference would dangle.
    struct Ripristino {
        ~Ripristino() { Treefolder::SetRootsSource(nullptr); }
    } ripristino;
    PaginaEtichette f;
    Treefolder t(f);
    EXPECT_EQ(t.Roots(), QStringList{d.filePath("casa")});
    EXPECT_EQ(t.SubFolders(d.filePath("casa")), QStringList{d.filePath("casa/b")});
    // A stick mounted after the browser was filled appears at the next filling.
    radici << d.filePath("media/CHIAVETTA");
    t.Refill();
    EXPECT_EQ(t.Roots(), (QStringList{d.filePath("casa"), d.filePath("media/CHIAVETTA")}));
    int scelte = 0;
    t.FolderChosen = [&] { ++scelte; };
    EXPECT_TRUE(t.Choose(d.filePath("media/CHIAVETTA/dentro")));
    EXPECT_EQ(t.Path(), d.filePath("media/CHIAVETTA/dentro"));
    EXPECT_FALSE(t.Choose(d.filePath("media")));  // above every root
    EXPECT_FALSE(t.Choose(d.filePath("casa/file.txt")));
    // Only the accepted choice was reported; the two refusals ran no callback and left the path
    // alone.
    EXPECT_EQ(scelte, 1);
    EXPECT_EQ(t.Path(), d.filePath("media/CHIAVETTA/dentro"));
}

// The folder highlighted is the chosen one whatever moved the highlight:
// the arrows, a folder's initial, a click; the focus coming in chooses nothing.
TEST(SfogliaCartelle, TheHighlightedFolderIsTheChosenOne) {
    QTemporaryDir d;
    for (const char* n : {"alfa", "beta", "gamma"}) ASSERT_TRUE(QDir().mkpath(d.filePath(QString("casa/") + n)));
    Treefolder::SetRootsSource([&] { return QStringList{d.filePath("casa")}; });
    struct Ripristino {
        ~Ripristino() { Treefolder::SetRootsSource(nullptr); }
    } ripristino;
    PaginaEtichette f;
    Treefolder t(f);
    t.Move(0, 0, 4000, 3000);
    f.Show();
    int scelte = 0;
    t.FolderChosen = [&] { ++scelte; };
    auto* albero = static_cast<QTreeWidget*>(t.Widget());
    t.SetFocus();
    // Lets the focus change settle before checking that it chose nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.Path().isEmpty());
    EXPECT_EQ(scelte, 0);

    // The text matters for letters: Qt's item views search by the event's text, not its key code.
    // Pending events are run before returning, so the caller can check at once.
    auto tasto = [&](Qt::Key k, const QString& testo = QString()) {
        QKeyEvent giu(QEvent::KeyPress, k, Qt::NoModifier, testo);
        QApplication::sendEvent(albero, &giu);
        QKeyEvent su(QEvent::KeyRelease, k, Qt::NoModifier, testo);
        QApplication::sendEvent(albero, &su);
        QCoreApplication::processEvents();
    };
    const struct {
        Qt::Key tasto;
        const char* testo;
        const char* scelta;
    } passi[] = {
        {Qt::Key_Right, "", ""},  // the folder current since the focus came, opened
        {Qt::Key_Down, "", "casa/alfa"},
        {Qt::Key_G, "g", "casa/gamma"},
        {Qt::Key_Up, "", "casa/beta"},
        {Qt::Key_Home, "", "casa"},
    };
    for (const auto& p : passi) {
        tasto(p.tasto, QString::fromLatin1(p.testo));
        // An empty entry means nothing chosen yet; filePath of an empty name would not give an
        // empty string.
        EXPECT_EQ(t.Path(), *p.scelta ? d.filePath(p.scelta) : QString()) << p.scelta;
    }
    EXPECT_EQ(scelte, 4);  // one for each folder reached

    // A click: on another folder it is chosen once, on the chosen one again.
    auto clic = [&](const char* cartella) {
        QTreeWidgetItem* it = nullptr;
        for (QTreeWidgetItem* x : albero->findItems(QString::fromLatin1(cartella), Qt::MatchExactly | Qt::MatchRecursive))
            it = x;
        ASSERT_NE(it, nullptr);
        // visualItemRect is in viewport coordinates, so the mouse events go to the viewport and
        // not to the tree. The item's parents must be open for it to have a place on screen.
        const QPoint c = albero->visualItemRect(it).center();
        QWidget* vp = albero->viewport();
        QMouseEvent giu(QEvent::MouseButtonPress, c, vp->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &giu);
        QMouseEvent su(QEvent::MouseButtonRelease, c, vp->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &su);
        QCoreApplication::processEvents();
    };
    clic("alfa");
    EXPECT_EQ(t.Path(), d.filePath("casa/alfa"));
    EXPECT_EQ(scelte, 5);
    clic("alfa");
    EXPECT_EQ(scelte, 6);
}

// The calibration folder trees follow the same rule: the node the arrows or
// an initial make current is chosen as a click chooses it (NodeClick), once
// a node; a click on the chosen node chooses it again; code choosing a node
// (SetSelectedItem) runs nothing, and its node is not chosen again by the keys.
TEST(EtichetteAlbero, TheHighlightedNodeIsTheChosenOne) {
    PaginaEtichette f;
    TreeView& t = f.Albero;
    t.Move(0, 0, 4000, 3000);
    const int32_t radice = t.Add(QString(), "R", "USER_MAPS", 0);
    const int32_t lpg = t.Add("R", "R1", "LPG", 0);
    const int32_t demo = t.Add("R1", "R11", "DEMO", 0);
    const int32_t sim = t.Add("R11", "R111", "SIM", 0);
    const int32_t sr = t.Add("R111", "R1111", "SR", 0);
    const int32_t vla = t.Add("R111", "R1112", "VLA", 0);
    f.Show();
    std::vector<int32_t> scelti;
    t.NodeClick = [&](int32_t n) { scelti.push_back(n); };
    auto* albero = static_cast<QTreeWidget*>(t.Widget());
    t.SetFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(scelti.empty());
    auto tasto = [&](Qt::Key k, const QString& testo = QString()) {
        QKeyEvent giu(QEvent::KeyPress, k, Qt::NoModifier, testo);
        QApplication::sendEvent(albero, &giu);
        QKeyEvent su(QEvent::KeyRelease, k, Qt::NoModifier, testo);
        QApplication::sendEvent(albero, &su);
        QCoreApplication::processEvents();
    };
    // USER_MAPS/LPG/DEMO/SIM/SR with the arrows, opening each level.
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down,
                      Qt::Key_Right, Qt::Key_Down})
        tasto(k);
    // Each Right opens the current node without moving, and each Down steps to its first child:
    // eight keys, four choices. The root, current from the start, is not reported.
    EXPECT_EQ(scelti, (std::vector<int32_t>{lpg, demo, sim, sr}));
    EXPECT_EQ(t.SelectedItem(), sr);
    tasto(Qt::Key_V, QStringLiteral("v"));
    tasto(Qt::Key_Up);
    // SR is listed twice because a node is chosen each time the highlight reaches it, not once for
    // good.
    EXPECT_EQ(scelti, (std::vector<int32_t>{lpg, demo, sim, sr, vla, sr}));

    auto clic = [&](int32_t nodo) {
        QTreeWidgetItem* it = nullptr;
        for (QTreeWidgetItem* x : albero->findItems(t.Text(nodo), Qt::MatchExactly | Qt::MatchRecursive)) it = x;
        ASSERT_NE(it, nullptr);
        const QPoint c = albero->visualItemRect(it).center();
        QWidget* vp = albero->viewport();
        QMouseEvent giu(QEvent::MouseButtonPress, c, vp->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &giu);
        QMouseEvent su(QEvent::MouseButtonRelease, c, vp->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &su);
        QCoreApplication::processEvents();
    };
    scelti.clear();
    clic(vla);
    clic(vla);
    // The first click also moves the highlight from SR to VLA, yet it must count once, not once
    // for the move and again for the click.
    EXPECT_EQ(scelti, (std::vector<int32_t>{vla, vla}));
    scelti.clear();
    t.SetSelectedItem(radice);
    // The root is already current, so Home moves nothing and reports nothing; Down then reaches
    // LPG and is reported.
    tasto(Qt::Key_Home);
    EXPECT_TRUE(scelti.empty());
    tasto(Qt::Key_Down);
    EXPECT_EQ(scelti, (std::vector<int32_t>{lpg}));
}

TEST(Apertura, TheFakeRecordsTheProgramAndItsOneArgument) {
    RecordingOpener fake;
    // Spaces and a semicolon must arrive as one argument, neither split nor read as a shell
    // command.
    EXPECT_TRUE(OpenWithProgram("/opt/lettore/ACRORD32.EXE", "/a b/x; rm -rf y.pdf"));
    fake.viewerOpens = false;
    EXPECT_FALSE(OpenWithViewer("/a/x.pdf"));
    // Both attempts are in tried, but only the one that succeeded is in opened.
    ASSERT_EQ(fake.tried.size(), 2u);
    ASSERT_EQ(fake.opened.size(), 1u);
    EXPECT_EQ(fake.opened[0].program, "/opt/lettore/ACRORD32.EXE");
    EXPECT_EQ(fake.opened[0].argument, "/a b/x; rm -rf y.pdf");
    // Opening with the viewer names no program, which tells the two kinds of attempt apart.
    EXPECT_TRUE(fake.tried[1].program.isEmpty());
}

TEST(Apertura, WithoutTheFakeAMissingProgramDoesNotStart) {
    // No fake is in scope here, so a missing program must be reported as false by the real opener.
    EXPECT_FALSE(OpenWithProgram("/nonexistent/ACRORD32.EXE", "/tmp/x.pdf"));
    EXPECT_FALSE(OpenWithViewer("/nonexistent/x.pdf"));
}

}  // namespace
}  // namespace cadrix::forms
