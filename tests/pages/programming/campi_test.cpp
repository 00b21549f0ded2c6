// The destination fields of the save and upload pages on a bare form: the
// tree's levels fill them and empty what follows, a typed ECU folder lists its
// files, leaving a field trims it and empties the fields after it, and a
// locked field keeps its text and takes no key.
#include "pages/programming/CampiArchivio.h"

#include "base/Stato.h"
#include "platform/forms/Forms.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

namespace cadrix::test {
namespace {

// Bare form with the controls of a save or upload page. It sets only the tree's NodeClick itself;
// ColleghoCampiArchivio hooks up the fields, so the tests drive the pages' shared code by calling
// the event handlers directly.
class PaginaCampi : public forms::Form {
public:
    PaginaCampi() : Form(QStringLiteral("PaginaCampi")) {
        Albero.SetImageList(&Immagini);
        Albero.NodeClick = [this](int32_t nodo) {
            // The clicked node's full path, cut at the backslashes, tells the level: ECU1 gives
            // five parts, of which the first two form the fuel path USER_MAPS\LPG and the other
            // three go to the fields.
            ScelgoNodoArchivio(Campi(), nodo, Albero.FullPath(nodo).split(QLatin1Char('\\')));
        };
        ColleghoCampiArchivio(Campi(), nullptr);
    }
    CampiArchivio Campi() {
        // Filled by position, so the order here must follow the members of CampiArchivio.
        return {Albero, Marca, Modello, Centralina, Nome, Lista, Carburante, MarcaAlbero, ModelloAlbero, CentralinaAlbero};
    }
    QStringList Testi() const { return {Marca.Text(), Modello.Text(), Centralina.Text(), Nome.Text()}; }
    QStringList Elenco() const {
        QStringList r;
        for (int32_t i = 0; i < Lista.ListCount(); ++i) r << Lista.List(i);
        return r;
    }

    // Declared before the tree, so that it is destroyed after the tree that uses it.
    forms::ImageList Immagini{32, 32};
    forms::TreeView Albero{*this};
    forms::TextBox Marca{*this}, Modello{*this}, Centralina{*this}, Nome{*this};
    forms::ListBox Lista{*this};
    QString Carburante, MarcaAlbero, ModelloAlbero, CentralinaAlbero;
};

class CampiArchivioTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        EstensioneFileMappa = QStringLiteral(".FSR");
        folder.write(QStringLiteral("USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.FSR"), "S0\r\n");
        folder.write(QStringLiteral("USER_MAPS/LPG/FIAT/PUNTO/ECU1/ALTRA.FSR"), "S0\r\n");
        // Parent key, own key, text. A parent has to come before its children, and the empty
        // parent key makes a root.
        const char* nodi[][3] = {{"", "M", "USER_MAPS"}, {"M", "L", "LPG"},       {"L", "F", "FIAT"},
                                 {"F", "P", "PUNTO"},    {"P", "E", "ECU1"}};
        for (const auto& n : nodi)
            p.Albero.Add(QLatin1String(n[0]), QLatin1String(n[1]), QLatin1String(n[2]), 1);
        // The remembered path is that of node E, which is why a click on E is expected to put
        // PROVA in the name field.
        UltimoPercorsoOnline = QStringLiteral("USER_MAPS\\LPG\\FIAT\\PUNTO\\ECU1");
        UltimoFileOnline = QStringLiteral("PROVA");
    }
    int32_t Nodo(const char* chiave) { return p.Albero.IndexOfKey(QLatin1String(chiave)); }

    PaginaCampi p;
};

TEST_F(CampiArchivioTest, EachTreeLevelFillsItsFieldAndEmptiesTheOnesAfterIt) {
    p.Albero.NodeClick(Nodo("E"));
    EXPECT_EQ(p.Carburante, "USER_MAPS\\LPG");
    EXPECT_EQ(p.Testi(), QStringList({"FIAT", "PUNTO", "ECU1", "PROVA"}));
    // The files were written PROVA first; the list is expected sorted and without the extension.
    EXPECT_EQ(p.Elenco(), QStringList({"ALTRA", "PROVA"}));
    EXPECT_EQ(QStringList({p.MarcaAlbero, p.ModelloAlbero, p.CentralinaAlbero}), QStringList({"FIAT", "PUNTO", "ECU1"}));
    const struct {
        const char* chiave;
        QStringList testi;
        QString carburante;
    } casi[] = {{"P", {"FIAT", "PUNTO", "", ""}, "USER_MAPS\\LPG"},
                {"F", {"FIAT", "", "", ""}, "USER_MAPS\\LPG"},
                {"L", {"", "", "", ""}, "USER_MAPS\\LPG"},
                {"M", {"", "", "", ""}, ""}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.chiave);
        // Back to the full path first, so that each shorter path has filled fields and a filled
        // list to empty.
        p.Albero.NodeClick(Nodo("E"));
        p.Albero.NodeClick(Nodo(c.chiave));
        EXPECT_EQ(p.Testi(), c.testi);
        EXPECT_EQ(p.Carburante, c.carburante);
        EXPECT_EQ(p.Lista.ListCount(), 0);
    }
    EXPECT_EQ(QStringList({p.MarcaAlbero, p.ModelloAlbero, p.CentralinaAlbero}), QStringList({"", "", ""}));
    // Enter on the tree picks its selected node.
    p.Albero.SetSelectedItem(Nodo("E"));
    // KeyPress takes the key by reference; a handler that sets it to 0 has used it up.
    int16_t invio = forms::vbKeyReturn;
    p.Albero.KeyPress(invio);
    EXPECT_EQ(invio, 0);
    EXPECT_EQ(p.Testi(), QStringList({"FIAT", "PUNTO", "ECU1", "PROVA"}));
}

TEST_F(CampiArchivioTest, TypedNamesListTheirFolderAndLeavingAFieldEmptiesTheRest) {
    // The fuel node sets the fuel path and leaves the fields empty, so the typed names complete
    // the folder.
    p.Albero.NodeClick(Nodo("L"));
    forms::TypeText(p.Marca, QStringLiteral("FIAT"));
    forms::TypeText(p.Modello, QStringLiteral("PUNTO"));
    forms::TypeText(p.Centralina, QStringLiteral("ECU1"));
    p.Centralina.LostFocus();
    EXPECT_EQ(p.Elenco(), QStringList({"ALTRA", "PROVA"}));
    // The index counts from 0: entry 1 is PROVA, after ALTRA.
    p.Lista.SetListIndex(1);
    p.Lista.DblClick();
    EXPECT_EQ(p.Nome.Text(), "PROVA");
    // A folder that does not exist lists nothing.
    p.Centralina.SetText(QStringLiteral("ECU2"));
    p.Centralina.LostFocus();
    EXPECT_EQ(p.Lista.ListCount(), 0);
    // Fills the list again, so that leaving the model field below has something to empty.
    p.Centralina.SetText(QStringLiteral("ECU1"));
    p.Centralina.LostFocus();
    p.Modello.SetText(QStringLiteral(" PUNTO "));
    p.Modello.LostFocus();
    EXPECT_EQ(p.Testi(), QStringList({"FIAT", "PUNTO", "", ""}));
    EXPECT_EQ(p.Lista.ListCount(), 0);
    // Locked: the text stays and keys are swallowed.
    p.Marca.SetText(QStringLiteral(" FIAT "));
    p.Marca.SetLocked(true);
    p.Marca.LostFocus();
    int16_t tasto = 'A';
    p.Marca.KeyPress(tasto);
    EXPECT_EQ(tasto, 0);
    EXPECT_EQ(p.Testi(), QStringList({" FIAT ", "PUNTO", "", ""}));
    // Unlocked: only name keys pass.
    tasto = '/';
    p.Modello.KeyPress(tasto);
    EXPECT_EQ(tasto, 0);
    tasto = 'A';
    p.Modello.KeyPress(tasto);
    EXPECT_EQ(tasto, 'A');
}

}  // namespace
}  // namespace cadrix::test
