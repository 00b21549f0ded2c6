// The calibration-file archive page offscreen: its modes and keys, the file
// list, new folders, renames, deletes, copies and pastes, and the names and
// pastes refused with the disk left as it was.
#include "pages/archive/ArchMappe.h"
#include "pages/archive/Registrazione.h"
#include "pages/archive/Stato.h"
#include "pages/archive/PaginaUtilita.h"
#include "platform/system/Files.h"
#include "pages/archive/BancoUtilita.h"
#include "platform/forms/Keys.h"

#include <QCoreApplication>

namespace cadrix::test {
namespace {

class Archivio : public BancoUtilita {
protected:
    ArchMappe& Apro() { return BancoUtilita::Apro<ArchMappe>(kFinestraArchMappe); }
    static int32_t Nodo(forms::TreeView& t, const QString& percorso) {
        for (int32_t i = 1; i <= t.Count(); ++i)
            if (t.FullPath(i).compare(percorso, Qt::CaseInsensitive) == 0) return i;
        return 0;
    }
    static QStringList Voci(ArchMappe& p) {
        QStringList r;
        for (int32_t i = 1; i <= p.ListaFile.Count(); ++i) r << p.ListaFile.Text(i) + '/' + p.ListaFile.Key(i);
        return r;
    }
    void Clic(ArchMappe& p, const char* percorso) {
        const int32_t n = Nodo(p.LMappe, QString::fromUtf8(percorso));
        ASSERT_NE(n, 0) << percorso;
        p.LMappe.SetSelectedItem(n);
        p.LMappe_NodeClick(n);
    }
    void ClicFile(ArchMappe& p, const char* testo) {
        for (int32_t i = 1; i <= p.ListaFile.Count(); ++i)
            if (p.ListaFile.Text(i) == QLatin1String(testo)) {
                p.ListaFile.SetSelectedItem(i);
                p.ListaFile_NodeClick(i);
                return;
            }
        ADD_FAILURE() << testo;
    }
    static QString A(const char* chiave) { return T(kFinestraArchMappe, chiave); }
    // Which buttons show: C copy, I paste, D delete, R rename, N new folder; 0 folders, 1 files.
    static QString Tasti(ArchMappe& p) {
        QString s;
        for (int16_t i = 0; i < 2; ++i) {
            s += QString::number(i);
            for (auto [b, c] : {std::pair{&p.Copia[i], 'C'}, {&p.Incolla[i], 'I'}, {&p.Cancella[i], 'D'},
                                {&p.Rinomina[i], 'R'}})
                if (b->Visible()) s += b->Enabled() ? QChar(c) : QChar(c).toLower();
        }
        if (p.Crea.Visible()) s += p.Crea.Enabled() ? 'N' : 'n';
        return s;
    }
    static void Tasto(ArchMappe& p, int16_t k, int16_t m = 0) { p.KeyDown(k, m); }
};

TEST_F(Archivio, FileListByKindFoldersWithChildrenAndFuelFoldersShowNone) {
    Cartelle({"USER_MAPS/LPG/Fiat/Punto/ECU1", "USER_MAPS/LPG/Fiat/Panda", "USER_MAPS/CNG/Opel"});
    for (const char* f : {"A.FWR", "B.FSR", "C.fxr", "B.MSR", "D.TXT"}) Scrivo(P("USER_MAPS/LPG/Fiat/Panda/") + f);
    Scrivo(P("USER_MAPS/LPG/Fiat/X.FSR"));
    Scrivo(P("USER_MAPS/LPG/Y.FSR"));
    ArchMappe& p = Apro();
    EXPECT_EQ(p.LMappe.SelectedItem(), 0);
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Panda");
    EXPECT_EQ(Voci(p), (QStringList{"B/FSR1", "C/FXR2", "A/FWR3"}));
    EXPECT_EQ(p.ListaFile.Image(1), p.ImmaginiFile.IndexOf("FSR"));
    EXPECT_EQ(p.ListaFile.Image(2), p.ImmaginiFile.IndexOf("FXR"));
    EXPECT_EQ(p.ListaFile.Image(3), p.ImmaginiFile.IndexOf("FWR"));
    ClicFile(p, "C");
    EXPECT_EQ(FileSelezionato, "C.FXR");
    for (const char* c : {"USER_MAPS\\LPG\\Fiat", "USER_MAPS\\LPG", "USER_MAPS"}) {
        Clic(p, c);
        EXPECT_TRUE(Voci(p).isEmpty()) << c;
        EXPECT_TRUE(FileSelezionato.isEmpty()) << c;
    }
    // The root: nothing acts on it.
    EXPECT_EQ(IndiceDestinazione, -1);
    p.Crea_Click();
    p.Copia_Click(0);
    EXPECT_EQ(Tasti(p), "0CDR1N");
    EXPECT_TRUE(box.testi.isEmpty());
}

TEST_F(Archivio, ModesAndKeys) {
    Cartelle({"USER_MAPS/LPG/Fiat/Punto", "USER_MAPS/CNG"});
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/A.FSR"));
    ArchMappe& p = Apro();
    EXPECT_EQ(Tasti(p), "0CDR1N");
    Tasto(p, forms::vbKeyA + 2, forms::vbCtrlMask);  // Ctrl+C with nothing selected
    EXPECT_EQ(Tasti(p), "0CDR1N");
    Clic(p, "USER_MAPS\\LPG\\Fiat");
    Tasto(p, forms::vbKeyA + 2, forms::vbCtrlMask);
    EXPECT_EQ(Tasti(p), "0Idr1N");
    EXPECT_EQ(CartellaOrigine, CartellaApplicazione + "/USER_MAPS\\LPG\\Fiat");
    Tasto(p, forms::vbKeyEscape);
    EXPECT_EQ(Tasti(p), "0CDR1N");
    // A pending folder paste is given up on entering the file list.
    p.Copia_Click(0);
    p.ListaFile_GotFocus();
    EXPECT_EQ(Tasti(p), "01CDR");
    p.LMappe_GotFocus();
    EXPECT_EQ(Tasti(p), "0CDR1N");
    // File paste mode survives moving through the folder tree.
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    p.ListaFile_GotFocus();
    ClicFile(p, "A");
    Tasto(p, forms::vbKeyA + 2, forms::vbCtrlMask);
    EXPECT_EQ(Tasti(p), "01Idr");
    p.LMappe_GotFocus();
    EXPECT_EQ(Tasti(p), "01Idr");
    Tasto(p, forms::vbKeyEscape);
    EXPECT_EQ(Tasti(p), "01CDR");
    p.LMappe_GotFocus();
    // Esc in folder mode closes the page and brings the menu back.
    Tasto(p, forms::vbKeyEscape);
    Giro();
    EXPECT_EQ(aperta(kFinestraArchMappe), nullptr);
    EXPECT_TRUE(menuAperto);
}

TEST_F(Archivio, NewFoldersTakeTheFirstFreeDefaultName) {
    Cartelle({"USER_MAPS/LPG", "USER_MAPS/CNG"});
    ArchMappe& p = Apro();
    const QString nome = A("LIVELLI_1");
    ASSERT_FALSE(nome.isEmpty());
    QStringList fatti;
    for (int k = 0; k < 3; ++k) {
        Clic(p, "USER_MAPS\\LPG");
        p.Crea_Click();
        // The new folder is selected and its name open for editing; the default is kept.
        ASSERT_TRUE(p.LMappe.Editing());
        fatti << p.LMappe.Text(p.LMappe.EditingNode());
        Tasto(p, forms::vbKeyDelete);  // typed into the label, not a delete
        EXPECT_TRUE(box.testi.isEmpty());
        p.LMappe.EndLabelEdit(QString());  // Esc
    }
    EXPECT_EQ(fatti, (QStringList{nome, nome + "_1", nome + "_2"}));
    EXPECT_EQ(QDir(P("USER_MAPS/LPG")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), fatti);
    // Below a make a model, below an ECU folder nothing.
    Clic(p, QString("USER_MAPS\\LPG\\" + nome).toUtf8().constData());
    p.Crea_Click();
    EXPECT_EQ(p.LMappe.Text(p.LMappe.EditingNode()), A("LIVELLI_2"));
    p.LMappe.EndLabelEdit("Punto");
    EXPECT_TRUE(QFileInfo(P("USER_MAPS/LPG/" + nome + "/Punto")).isDir());
    Clic(p, QString("USER_MAPS\\LPG\\" + nome + "\\Punto").toUtf8().constData());
    p.Crea_Click();
    p.LMappe.EndLabelEdit("ECU1");
    const int32_t ecu = Nodo(p.LMappe, "USER_MAPS\\LPG\\" + nome + "\\Punto\\ECU1");
    ASSERT_NE(ecu, 0);
    const int32_t nodi = p.LMappe.Count();
    p.LMappe_NodeClick(ecu);
    p.Crea_Click();
    EXPECT_EQ(p.LMappe.Count(), nodi);
    // Confirming the default name unchanged: the folder of that name is itself.
    Clic(p, "USER_MAPS\\CNG");
    p.Crea_Click();
    p.LMappe.EndLabelEdit(nome);
    EXPECT_EQ(box.testi.last(), A("SEGNALAZIONE1.1"));
}

TEST_F(Archivio, NewFolderThatCannotBeMadeGetsNoNode) {
    Cartelle({"USER_MAPS/LPG", "USER_MAPS/CNG"});
    ArchMappe& p = Apro();
    Clic(p, "USER_MAPS\\LPG");
    // A file where the folder's parent should be: the folder cannot be made.
    ASSERT_TRUE(QDir(P("USER_MAPS/LPG")).removeRecursively());
    Scrivo(P("USER_MAPS/LPG"));
    const int32_t nodi = p.LMappe.Count();
    p.Crea_Click();
    EXPECT_EQ(p.LMappe.Count(), nodi);
    EXPECT_FALSE(p.LMappe.Editing());
}

TEST_F(Archivio, TypedNamesAreOneComponentInsideTheArchive) {
    Cartelle({"USER_MAPS/LPG/Fiat/Punto", "USER_MAPS/LPG/Opel", "USER_MAPS/CNG"});
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/A.FSR"), "a");
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/A.MSR"), "m");
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/C.FSR"), "c");
    ArchMappe& p = Apro();
    const auto disco = [&] {
        return QDir(P("USER_MAPS/LPG")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) +
               QDir(P("USER_MAPS/LPG/Fiat/Punto")).entryList(QDir::Files) + QDir(folder.path()).entryList();
    };
    const QStringList prima = disco();
    const struct {
        const char* nome;
        const char* messaggio;
    } casi[] = {{"fiat", "SEGNALAZIONE1.1"}, {"OPEL", "SEGNALAZIONE1.1"}, {"../X", "NOME_NON_VALIDO"},
                {"a/b", "NOME_NON_VALIDO"},  {"..", "NOME_NON_VALIDO"},      {"a\\b", "NOME_NON_VALIDO"},
                {"x:y", "NOME_NON_VALIDO"},  {"t\ta", "NOME_NON_VALIDO"},    {"   ", nullptr}};
    for (const auto& c : casi) {
        box.testi.clear();
        Clic(p, "USER_MAPS\\LPG\\Fiat");
        p.Rinomina_Click(0);
        ASSERT_TRUE(p.LMappe.Editing()) << c.nome;
        p.LMappe.EndLabelEdit(QString::fromUtf8(c.nome));
        EXPECT_EQ(p.LMappe.Text(Nodo(p.LMappe, "USER_MAPS\\LPG\\Fiat")), "Fiat") << c.nome;
        EXPECT_EQ(box.testi, c.messaggio ? QStringList{A(c.messaggio)} : QStringList{}) << c.nome;
        EXPECT_EQ(p.LMappe.LabelEdit(), forms::TreeView::tvwManual);
    }
    for (const char* n : {"a", "../B", "x/y", "..", "c"}) {
        box.testi.clear();
        Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
        ClicFile(p, "A");
        p.Rinomina_Click(1);
        ASSERT_TRUE(p.ListaFile.Editing()) << n;
        p.ListaFile.EndLabelEdit(QLatin1String(n));
        EXPECT_EQ(box.testi.size(), 1) << n;
    }
    EXPECT_EQ(disco(), prima);
    // A good name: the calibration file alone is renamed.
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    ClicFile(p, "A");
    p.Rinomina_Click(1);
    p.ListaFile.EndLabelEdit(" B ");
    EXPECT_EQ(Elenco("USER_MAPS/LPG/Fiat/Punto"), (QStringList{"A.MSR", "B.FSR", "C.FSR"}));
    EXPECT_EQ(FileSelezionato, "B.FSR");
    // And a folder, which then shows the make's logo when there is one.
    p.Immagini.Add("LANCIA", QPixmap(4, 4));
    Clic(p, "USER_MAPS\\LPG\\Fiat");
    p.Rinomina_Click(0);
    p.LMappe.EndLabelEdit("Lancia");
    const int32_t n = Nodo(p.LMappe, "USER_MAPS\\LPG\\Lancia");
    ASSERT_NE(n, 0);
    EXPECT_EQ(p.LMappe.Image(n), p.Immagini.IndexOf("LANCIA"));
    EXPECT_TRUE(QFileInfo(P("USER_MAPS/LPG/Lancia/Punto/B.FSR")).isFile());
}

TEST_F(Archivio, FilePastesIntoTheSameFolderAndOverAnotherFile) {
    Cartelle({"USER_MAPS/LPG/Fiat/Punto", "USER_MAPS/LPG/Fiat/Panda", "USER_MAPS/CNG"});
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/A.FSR"), "nuovo");
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/A.MSR"), "m");
    Scrivo(P("USER_MAPS/LPG/Fiat/Panda/A.FSR"), "vecchio");
    ArchMappe& p = Apro();
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    ClicFile(p, "A");
    p.Copia_Click(1);
    p.Incolla_Click(1);
    EXPECT_EQ(FileSelezionato, "A_1.FSR");
    p.Incolla_Click(1);
    EXPECT_EQ(FileSelezionato, "A_2.FSR");
    EXPECT_EQ(Voci(p), (QStringList{"A/FSR1", "A_1/FSR2", "A_2/FSR3"}));
    EXPECT_EQ(p.ListaFile.SelectedItem(), 3);
    EXPECT_EQ(Elenco("USER_MAPS/LPG/Fiat/Punto"), (QStringList{"A.FSR", "A.MSR", "A_1.FSR", "A_2.FSR"}));
    // Into a folder holding the name: No copies nothing and ends the paste.
    box.risposte = {forms::vbNo};
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Panda");
    p.Incolla_Click(1);
    EXPECT_EQ(box.testi.last(), T("SEGNALAZIONI", "SEGNALAZIONE_8"));
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Fiat/Panda/A.FSR")), "vecchio");
    EXPECT_FALSE(p.Incolla[1].Visible());
    // Yes replaces it, with no second entry; a copy that cannot be written keeps the old file.
    p.Incolla_Click(1);
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Fiat/Panda/A.FSR")), "nuovo");
    EXPECT_EQ(Voci(p), QStringList{"A/FSR1"});
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/A.FSR"), "terzo");
    ASSERT_TRUE(QDir().mkpath(P("USER_MAPS/LPG/Fiat/Panda/A.FSR.PART")));
    box.testi.clear();
    p.Incolla_Click(1);
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Fiat/Panda/A.FSR")), "nuovo");
    EXPECT_EQ(box.testi.last(), A("OPERAZIONE_FALLITA"));
    // A source deleted meanwhile: nothing happens and the paste mode stays.
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    ClicFile(p, "A");
    p.Copia_Click(1);
    ASSERT_TRUE(QFile::remove(P("USER_MAPS/LPG/Fiat/Punto/A.FSR")));
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Panda");
    box.testi.clear();
    p.Incolla_Click(1);
    EXPECT_TRUE(p.Incolla[1].Enabled());
    EXPECT_TRUE(box.testi.isEmpty());
}

// The name in the destination spelt in another case: asked about and
// replaced in place; a destination that drops the file time is said.
TEST_F(Archivio, APasteOverANameInAnotherCaseReplacesItInPlace) {
    Cartelle({"USER_MAPS/LPG/Fiat/Punto", "USER_MAPS/LPG/Fiat/Panda"});
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/A.FSR"), "nuovo");
    {
        QFile f(P("USER_MAPS/LPG/Fiat/Punto/A.FSR"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    }
    Scrivo(P("USER_MAPS/LPG/Fiat/Panda/a.fsr"), "vecchio");
    ArchMappe& p = Apro();
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    ClicFile(p, "A");
    p.Copia_Click(1);
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Panda");
    box.risposte = {forms::vbYes};
    box.testi.clear();
    system::SimulateTimeNotKept(true);
    p.Incolla_Click(1);
    system::SimulateTimeNotKept(false);
    EXPECT_EQ(box.testi, (QStringList{T("SEGNALAZIONI", "SEGNALAZIONE_8"), TestoOraNonTenuta({"a.fsr"})}));
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Fiat/Panda/a.fsr")), "nuovo");
    EXPECT_EQ(Elenco("USER_MAPS/LPG/Fiat/Panda"), QStringList{"a.fsr"});
}

// A listed file whose name climbs out with backslashes (read as separators it
// names a file above the archive): its paste is refused and nothing is
// written above the archive.
TEST_F(Archivio, AFileNameThatLeadsOutsideIsNotPasted) {
    Cartelle({"USER_MAPS/LPG/Fiat/Punto"});
    const QString radice = QStringLiteral("FUORI_ARCHIVIO_%1").arg(QCoreApplication::applicationPid());
    const QString nome = QStringLiteral("..\\..\\..\\..\\..\\") + radice;
    const QString sopra = QDir::cleanPath(folder.path() + QStringLiteral("/../"));
    for (const QString& f : {P("USER_MAPS/LPG/Fiat/Punto/") + nome + QStringLiteral(".FSR"),
                             sopra + QLatin1Char('/') + radice + QStringLiteral(".FSR")}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ostile");
    }
    ArchMappe& p = Apro();
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    ClicFile(p, nome.toUtf8().constData());
    p.Copia_Click(1);
    p.Incolla_Click(1);
    ASSERT_FALSE(box.testi.isEmpty());
    EXPECT_EQ(box.testi.last(), A("NOME_NON_VALIDO"));
    EXPECT_FALSE(Esiste(sopra + QLatin1Char('/') + radice + QStringLiteral("_1.FSR")));
    EXPECT_EQ(Elenco("USER_MAPS/LPG/Fiat/Punto"), QStringList{nome + QStringLiteral(".FSR")});
    QFile::remove(sopra + QLatin1Char('/') + radice + QStringLiteral(".FSR"));
    QFile::remove(sopra + QLatin1Char('/') + radice + QStringLiteral("_1.FSR"));
}

TEST_F(Archivio, FolderPastesFollowTheLevelRule) {
    Cartelle({"USER_MAPS/LPG/Fiat/Punto/ECU1", "USER_MAPS/CNG/Opel"});
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/ECU1/A.FSR"), "a");
    ArchMappe& p = Apro();
    // A make into a model: refused, paste mode stays.
    Clic(p, "USER_MAPS\\LPG\\Fiat");
    p.Copia_Click(0);
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    p.Incolla_Click(0);
    EXPECT_EQ(box.testi.last(), A("SEGNALAZIONE1.4"));
    EXPECT_TRUE(p.Incolla[0].Enabled());
    // Into the fuel folder it came from: the name is taken, paste mode ends.
    Clic(p, "USER_MAPS\\LPG");
    p.Incolla_Click(0);
    EXPECT_EQ(box.testi.last(), A("SEGNALAZIONE1.6"));
    EXPECT_FALSE(p.Incolla[0].Visible());
    // A model into a fuel folder: the model's message of the pair.
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    p.Copia_Click(0);
    Clic(p, "USER_MAPS\\CNG");
    p.Incolla_Click(0);
    EXPECT_EQ(box.testi.last(), A("SEGNALAZIONE1.5"));
    // A model from an LPG make into a CNG make: copied whole, the tree rebuilt, nothing selected.
    Clic(p, "USER_MAPS\\CNG\\Opel");
    p.Incolla_Click(0);
    EXPECT_EQ(Leggo(P("USER_MAPS/CNG/Opel/Punto/ECU1/A.FSR")), "a");
    EXPECT_NE(Nodo(p.LMappe, "USER_MAPS\\CNG\\Opel\\Punto\\ECU1"), 0);
    EXPECT_EQ(IndiceDestinazione, -1);
    EXPECT_TRUE(CartellaOrigine.isEmpty());
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    p.Copia_Click(0);
    Clic(p, "USER_MAPS\\CNG\\Opel");
    p.Incolla_Click(0);
    EXPECT_EQ(box.testi.last(), A("SEGNALAZIONE1.7"));
}

TEST_F(Archivio, DeletesAskFirstAndTellWhatStayed) {
    Cartelle({"USER_MAPS/LPG/Fiat/Punto", "USER_MAPS/LPG/Opel", "USER_MAPS/CNG"});
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/A.FSR"));
    Scrivo(P("USER_MAPS/LPG/Fiat/Punto/B.FSR"));
    ArchMappe& p = Apro();
    // No: nothing goes, and the folder must be clicked again.
    box.risposte = {forms::vbNo};
    Clic(p, "USER_MAPS\\LPG\\Opel");
    p.Cancella_Click(0);
    EXPECT_TRUE(QFileInfo(P("USER_MAPS/LPG/Opel")).isDir());
    EXPECT_EQ(IndiceCartella, -1);
    box.testi.clear();
    p.Cancella_Click(0);
    EXPECT_TRUE(box.testi.isEmpty());
    Clic(p, "USER_MAPS\\LPG\\Opel");
    p.Cancella_Click(0);
    EXPECT_FALSE(Esiste(P("USER_MAPS/LPG/Opel")));
    EXPECT_EQ(Nodo(p.LMappe, "USER_MAPS\\LPG\\Opel"), 0);
    EXPECT_EQ(box.testi, (QStringList{A("SEGNALAZIONE1.0"), A("SEGNALAZIONE1.2")}));
    // A file already gone takes its entry with it; one that stays keeps it.
    Clic(p, "USER_MAPS\\LPG\\Fiat\\Punto");
    ClicFile(p, "A");
    ASSERT_TRUE(QFile::remove(P("USER_MAPS/LPG/Fiat/Punto/A.FSR")));
    box.testi.clear();
    p.Cancella_Click(1);
    EXPECT_EQ(box.testi.last(), A("SEGNALAZIONE1.2"));
    EXPECT_EQ(Voci(p), QStringList{"B/FSR2"});
    // A name that leads out of the archive is not deleted through it.
    Scrivo(P("FUORI.FSR"), "fuori");
    ASSERT_TRUE(QFile::remove(P("USER_MAPS/LPG/Fiat/Punto/B.FSR")));
    ASSERT_TRUE(QFile::link(P("FUORI.FSR"), P("USER_MAPS/LPG/Fiat/Punto/B.FSR")));
    ClicFile(p, "B");
    p.Cancella_Click(1);
    EXPECT_EQ(Voci(p), QStringList{"B/FSR2"});
    EXPECT_EQ(box.testi.last(), A("FILE_RIMASTO"));
    EXPECT_EQ(Leggo(P("FUORI.FSR")), "fuori");
}

}  // namespace
}  // namespace cadrix::test
