/*
 * Exercises the folder tree, the file search and the placeholder replacement, the first two on
 * real folders. Bare root names go to CreoElenchiFile, while the fixture makes the folders under
 * its program folder; the nodes are then read back from a small form's tree. The search takes
 * absolute paths and needs no form. Names on disk are in mixed case because ordering and matching
 * must cope with it.
 */
#include "pages/archive/ElenchiFile.h"

#include "base/Stato.h"
#include "platform/forms/Form.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/TreeView.h"
#include "support/base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <gtest/gtest.h>

namespace cadrix {
namespace {

// The tree is given the address of Immagini, so the list is declared first: members are destroyed
// in reverse order and the tree goes before the list.
class PaginaElenchi : public forms::Form {
public:
    PaginaElenchi() : Form("Pagina") { Albero.SetImageList(&Immagini); }
    forms::ImageList Immagini{32, 32};
    forms::TreeView Albero{*this};
};

class Elenchi : public test::ProgramFolderTest {
protected:
    // A failed ASSERT_TRUE leaves just this helper; the calling test goes on with folders missing.
    void cartelle(std::initializer_list<const char*> nomi) {
        for (const char* n : nomi) ASSERT_TRUE(QDir().mkpath(folder.file(QString::fromLatin1(n))));
    }
    QStringList figli(int32_t i) const {
        QStringList l;
        for (int32_t k = 0; k < p.Albero.Children(i); ++k) l << p.Albero.Text(p.Albero.Child(i, k));
        return l;
    }
    PaginaElenchi p;
};

TEST_F(Elenchi, FuelFoldersFilteredChildrenSortedLogosAndSelection) {
    cartelle({"USER_MAPS/LPG/opel/Astra/S&R", "USER_MAPS/LPG/Alfa", "USER_MAPS/LPG/Fiat", "USER_MAPS/cng/x",
              "USER_MAPS/OTHER/y", "USER_MAPS/LPG/a#b_c"});
    QPixmap logo(8, 8);
    logo.fill(Qt::blue);
    p.Immagini.Add(QStringLiteral("OPEL"), logo);
    const int32_t i = CreoElenchiFile(QStringLiteral("USER_MAPS"), QStringLiteral("NOTHERE"), true, true, false,
                                      p.Albero, QStringLiteral(" user_maps\\lpg\\OPEL\\astra "));
    forms::TreeView& t = p.Albero;
    EXPECT_EQ(t.Text(1), QStringLiteral("USER_MAPS"));
    // Node 2 is the second root although the first has children: both roots are added before the
    // folders below them.
    EXPECT_EQ(t.Key(2), QStringLiteral("C2"));
    EXPECT_EQ(t.Text(2), QStringLiteral("NOTHERE"));
    EXPECT_EQ(t.Children(2), 0);
    // OTHER is no fuel folder and is dropped. The order ignores case: by character code LPG would
    // come before cng.
    EXPECT_EQ(figli(1), (QStringList{"cng", "LPG"}));
    const int32_t lpg = t.IndexOfKey(t.Key(t.Child(1, 1)));
    EXPECT_EQ(figli(lpg), (QStringList{"a#b_c", "Alfa", "Fiat", "opel"}));
    ASSERT_GT(i, 0);
    EXPECT_EQ(t.FullPath(i), QStringLiteral("USER_MAPS\\LPG\\opel\\Astra"));
    const int32_t opel = t.Parent(i);
    EXPECT_EQ(t.Image(opel), p.Immagini.IndexOf(QStringLiteral("OPEL")));
    EXPECT_EQ(t.Image(i), 1);
    EXPECT_EQ(t.Children(i), 1);
    // S&R lies four levels below its root (LPG, opel, Astra, S&R), and its key holds as many
    // underscores.
    EXPECT_EQ(t.Key(t.Child(i, 0)).count(QLatin1Char('_')), 4);
    for (int32_t n = 1; n <= t.Count(); ++n) EXPECT_FALSE(t.FullPath(n).contains(QLatin1String("\\OTHER")));
}

TEST_F(Elenchi, FlagsOffLeaveTheRootsAndNoSelectionWithoutAPath) {
    cartelle({"USER_MAPS/LPG/opel", "USER_MAPS/CNG/x"});
    EXPECT_EQ(CreoElenchiFile(QStringLiteral("USER_MAPS"), QString(), false, false, false, p.Albero, QString()), -1);
    EXPECT_EQ(p.Albero.Count(), 1);
    // With the fourth argument on and the third off, the root, CNG and LPG make 3 nodes; opel and
    // x stay out. The path names an existing node, yet -1 comes back.
    EXPECT_EQ(CreoElenchiFile(QStringLiteral("USER_MAPS"), QString(), false, true, false, p.Albero,
                              QStringLiteral("USER_MAPS\\LPG")),
              -1);
    EXPECT_EQ(p.Albero.Count(), 3);
}

TEST(SostituiscoEstensioneTest, FirstPlaceholderOverwrittenLengthKept) {
    EXPECT_EQ(SostituiscoEstensione("ABC Fxx DEF", "Fxx", ".FXR"), QStringLiteral("ABC FXR DEF"));
    EXPECT_EQ(SostituiscoEstensione("abc fXX", "Fxx", ".FWR"), QStringLiteral("abc FWR"));
    EXPECT_EQ(SostituiscoEstensione("none", "Fxx", ".FSR"), QStringLiteral("none"));
    EXPECT_EQ(SostituiscoEstensione("Fxx Fxx", "Fxx", ".FSR"), QStringLiteral("FSR Fxx"));
    // Five characters stay five: the dot is skipped, F and S overwrite the placeholder, and R has
    // no room.
    EXPECT_EQ(SostituiscoEstensione("at Fx", "Fx", ".FSR"), QStringLiteral("at FS"));
}

TEST_F(Elenchi, SearchBreadthFirstCaseBlindWithoutLinksAndNoDiskForAStar) {
    cartelle({"radice/a/b", "radice/Z"});
    const auto file = [&](const char* n) {
        QFile f(folder.file(QString::fromLatin1(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    file("radice/a/b/AcroRd32.exe");
    file("radice/Z/acrord32.EXE");
    const QString r = folder.file("radice");
    // Shallower first: Z (level 1) before a/b (level 2).
    EXPECT_EQ(CercoFileSuDischi(r, "ACRORD32.EXE"), r + "/Z");
    EXPECT_EQ(CercoFileSuDischi(r, "acrord32.exe"), QString());  // a lower-case name is never found
    file("radice/ACRORD32.EXE");
    EXPECT_EQ(CercoFileSuDischi(r + "/", "ACRORD32.EXE"), r);
    EXPECT_EQ(CercoFileSuDischi("*", "ACRORD32.EXE"), QString());
    EXPECT_EQ(CercoFileSuDischi(folder.file("none"), "ACRORD32.EXE"), QString());
    // A link is not followed, not even one that loops.
    cartelle({"altrove"});
    file("altrove/X.EXE");
    // QFile::link takes the target first, then the link's name. Below radice, X.EXE can be reached
    // only through this link, so an empty result shows it was not entered.
    ASSERT_TRUE(QFile::link(folder.file("altrove"), folder.file("radice/a/link")));
    ASSERT_TRUE(QFile::link(r, folder.file("radice/Z/giro")));
    EXPECT_EQ(CercoFileSuDischi(r, "X.EXE"), QString());
}

TEST_F(Elenchi, TheTreeFollowsNoLink) {
    cartelle({"USER_MAPS/LPG/Fiat", "fuori/dentro"});
    ASSERT_TRUE(QFile::link(folder.file("fuori"), folder.file("USER_MAPS/LPG/Link")));
    ASSERT_TRUE(QFile::link(folder.file("USER_MAPS"), folder.file("USER_MAPS/LPG/Fiat/giro")));
    CreoElenchiFile("USER_MAPS", QString(), true, true, false, p.Albero, QString());
    // The empty second root adds no node, so node 2 is here the LPG folder.
    EXPECT_EQ(figli(2), QStringList{"Fiat"});
    EXPECT_EQ(p.Albero.Children(p.Albero.Child(2, 0)), 0);
}

}  // namespace
}  // namespace cadrix
