// The acquisition archive page: the list and its filter, a card shown, the
// ticked acquisitions deleted with their empty folders or exported through
// the export dialog, the refusals, and names from the archive that would lead
// out of its folder.
#include "pages/livedata/BancoVisualDati.h"

#include "database/ArchivioVeicoli.h"
#include "base/Colori.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "database/Stato.h"
#include "link/Principale.h"
#include "pages/livedata/ArchAcq.h"
#include "pages/livedata/EsportaFile.h"
#include "pages/livedata/Registrazione.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MsgBox.h"
#include "shell/Finestre.h"
#include "shell/SeqFasato.h"

#include <QDir>
#include <QPalette>
#include <QWidget>
#include <QFile>
#include <deque>
#include <functional>

namespace cadrix::test {
namespace {

struct Card {
    const char* marca;
    const char* modello;
    const char* file;
};

class PaginaArchAcq : public BancoVisualDati {
protected:
    PaginaArchAcq() {
        box.altra = [this](forms::Form& f) {
            if (auto* d = dynamic_cast<EsportaFile*>(&f)) {
                ++dialoghi;
                apertaSu = d->DirEsporta.Text();
                if (dialogo) dialogo(*d);
            }
            if (f.Loaded()) forms::Unload(f);
        };
    }
    void Schede(std::initializer_list<Card> schede) {
        ASSERT_TRUE(AproArchivioVeicoli(CartellaApplicazione, QLatin1String(kArchivioVeicoli)));
        ASSERT_EQ(DatabaseArchivio.OpenTable(QStringLiteral("DATI"), TabellaDati), dao::err::Ok);
        for (const Card& c : schede) {
            TabellaDati.AddNew();
            TabellaDati.SetField(QStringLiteral("MARCA"), QString::fromLatin1(c.marca).leftJustified(50));
            TabellaDati.SetField(QStringLiteral("MODELLO"), QString::fromLatin1(c.modello).leftJustified(50));
            TabellaDati.SetField(QStringLiteral("ANNO"), QStringLiteral("2004"));
            TabellaDati.SetField(QStringLiteral("FILE"), QString::fromLatin1(c.file));
            ASSERT_EQ(TabellaDati.Update(), dao::err::Ok);
        }
        ChiudoArchivioVeicoli();
    }
    // The cards in the archive: through the page's table while it holds the archive.
    int Carte() {
        if (TabellaDati.IsOpen()) return TabellaDati.RecordCount();
        EXPECT_TRUE(AproArchivioVeicoli(CartellaApplicazione, QLatin1String(kArchivioVeicoli)));
        EXPECT_EQ(DatabaseArchivio.OpenTable(QStringLiteral("DATI"), TabellaDati), dao::err::Ok);
        const int n = TabellaDati.RecordCount();
        ChiudoArchivioVeicoli();
        return n;
    }
    ArchAcq& Apro() {
        AproFinestra(QString::fromLatin1(kFinestraArchAcq));
        Giro();
        ArchAcq* p = FinestraArchAcq();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    static QStringList Elenco(ArchAcq& p) {
        QStringList r;
        for (int32_t i = 0; i < p.ElencoEsi.ListCount(); ++i)
            r << p.ElencoEsi.List(i).left(50).trimmed() + '/' + p.ElencoEsi.List(i).mid(50).trimmed() + '/' +
                     p.NomeEsi.List(i);
        return r;
    }
    // Ticks the lines of these files.
    static void Spunto(ArchAcq& p, std::initializer_list<const char*> file) {
        for (const char* f : file)
            for (int32_t i = 0; i < p.NomeEsi.ListCount(); ++i)
                if (p.NomeEsi.List(i) == QLatin1String(f)) p.ElencoEsi.SetSelected(i, true);
    }
    QString Dati(const QString& rel) const { return folder.path() + QStringLiteral("/ARCHIVI/DIR_DATI/") + rel; }
    void Acq(const QString& rel, const QByteArray& testo = "1;2\r\n") const {
        folder.write(QStringLiteral("ARCHIVI/DIR_DATI/") + rel, testo);
    }
    // The export dialog chooses this folder.
    void Scelgo(const QString& cartellaScelta) {
        dialogo = [cartellaScelta](EsportaFile& d) {
            d.DirEsporta.SetText(cartellaScelta);
            d.Esporta.Click();
        };
    }
    static QString Testo(const char* sezione, const char* chiave) {
        return LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
    }

    RispostaMsgBox box{forms::vbNo};  // the program's message box
    QStringList& messaggi = box.testi;
    std::function<void(EsportaFile&)> dialogo;
    int dialoghi = 0;
    QString apertaSu;
};

TEST_F(PaginaArchAcq, TheListFollowsTheFilterAndAClickShowsTheCard) {
    Schede({{"abco", "Pala", "F0"}, {"ABCO", "PERO", "F1"}, {"Fiat", "Uno", "F2"}, {"fiat", "Punto", "F3"},
            {"Lancia", "Ypsilon", "F4"}});
    ArchAcq& p = Apro();
    EXPECT_EQ(Principale().Finestra.Caption(), Testo(kFinestraArchAcq, "CAPTION"));
    EXPECT_EQ(Elenco(p), (QStringList{"ABCO/Pala/F0", "ABCO/PERO/F1", "FIAT/Punto/F3", "FIAT/Uno/F2",
                                      "LANCIA/Ypsilon/F4"}));
    EXPECT_EQ(p.ElencoEsi.List(0).size(), 100);
    p.Inf_Scheda[0].SetText("f");
    EXPECT_EQ(Elenco(p), (QStringList{"FIAT/Punto/F3", "FIAT/Uno/F2"}));
    // A model alone: only the run from the start of the index, here none.
    p.Inf_Scheda[0].SetText("");
    p.Inf_Scheda[1].SetText("Pe");
    EXPECT_TRUE(Elenco(p).isEmpty());
    p.Inf_Scheda[1].SetText("");
    ASSERT_EQ(p.ElencoEsi.ListCount(), 5);

    // A click fills the card and its caption; the list stays as it was.
    p.ElencoEsi.SetListIndex(3);
    EXPECT_EQ(p.Inf_Scheda[0].Text().trimmed(), "Fiat");
    EXPECT_EQ(p.Inf_Scheda[1].Text().trimmed(), "Uno");
    EXPECT_EQ(p.Inf_Scheda[2].Text(), "2004");
    EXPECT_EQ(p.Inf_Scheda[8].Text(), "F2");
    EXPECT_EQ(p.Inf_Scheda[7].Text(), "");  // a Null field
    EXPECT_TRUE(p.Scheda.Caption().endsWith(" - Fiat Uno "));
    EXPECT_EQ(p.ElencoEsi.ListCount(), 5);
    EXPECT_FALSE(p.ElencoEsi.Selected(3));  // showing is not ticking
    EXPECT_TRUE(p.Inf_Scheda[2].Locked());
    EXPECT_FALSE(p.Inf_Scheda[0].Locked());
    // The filter boxes look editable, the read-only ones do not.
    const QColor bianco(255, 255, 255);
    for (int16_t i = 0; i < 9; ++i) {
        EXPECT_EQ(p.Inf_Scheda[i].Locked(), i >= 2) << i;
        EXPECT_EQ(p.Inf_Scheda[i].Widget()->palette().color(QPalette::Base) == bianco, i < 2) << i;
    }
}

TEST_F(PaginaArchAcq, DeleteRemovesCardsFilesAndTheFoldersLeftEmpty) {
    Schede({{"Abco", "Pala", "F0"}, {"Abco", "Pala", "F2"}, {"Abco", "Pero", "F1"}, {"Fiat", "Uno", "F3"}});
    Acq("Abco/Pala/F0.ACQ");
    Acq("Abco/Pala/F2.ACQ");
    QDir().mkpath(Dati("Abco/Pero"));  // its file is missing
    Acq("Fiat/Uno/F3.ACQ");
    QFile(Dati("Fiat/Uno/F3.ACQ")).setPermissions(QFileDevice::ReadOwner);
    ArchAcq& p = Apro();

    p.Cancella.Click();  // nothing ticked
    ASSERT_EQ(messaggi.size(), 1);
    EXPECT_EQ(messaggi[0], Testo(kFinestraArchAcq, "SEGNALAZIONE.0"));

    Spunto(p, {"F0", "F1", "F3"});
    box.risposte = {forms::vbNo};
    p.Cancella.Click();
    EXPECT_EQ(messaggi.back(), Testo(kFinestraArchAcq, "SEGNALAZIONE.2"));
    EXPECT_EQ(Carte(), 4);
    EXPECT_TRUE(QFile::exists(Dati("Abco/Pala/F0.ACQ")));

    p.ElencoEsi.SetListIndex(0);
    box.risposte = {forms::vbYes};
    forms::PressKey(p, forms::vbKeyDelete);
    EXPECT_EQ(messaggi.back(), Testo(kFinestraArchAcq, "SEGNALAZIONE.1"));
    EXPECT_EQ(Elenco(p), (QStringList{"ABCO/Pala/F2"}));
    EXPECT_EQ(Carte(), 1);
    EXPECT_FALSE(QFile::exists(Dati("Abco/Pala/F0.ACQ")));
    EXPECT_TRUE(QFile::exists(Dati("Abco/Pala/F2.ACQ")));
    EXPECT_FALSE(QDir(Dati("Abco/Pero")).exists());
    EXPECT_FALSE(QFile::exists(Dati("Fiat/Uno/F3.ACQ")));  // read-only, deleted all the same
    EXPECT_FALSE(QDir(Dati("Fiat")).exists());
    EXPECT_TRUE(p.Inf_Scheda[0].Text().isEmpty());

    // The last card of the make: the model's and the make's folders go.
    Spunto(p, {"F2"});
    box.risposte = {forms::vbYes};
    p.Cancella.Click();
    EXPECT_EQ(Carte(), 0);
    EXPECT_FALSE(QDir(Dati("Abco")).exists());
    EXPECT_TRUE(QDir(Dati("")).exists());
}

TEST_F(PaginaArchAcq, NamesThatLeadOutOfTheArchiveTouchNothing) {
    // Cards as another program could have stored them.
    Schede({{"..", "..", "VITTIMA"}, {"Abco", "a/b", "V2"}, {"Abco", "Pala", "..\\V3"}, {"Abco", "Pala", "OK"}});
    folder.write("VITTIMA.ACQ", "keep");
    folder.write("ARCHIVI/DIR_DATI/Abco/a/b/V2.ACQ", "keep");
    folder.write("ARCHIVI/DIR_DATI/Abco/V3.ACQ", "keep");
    Acq("Abco/Pala/OK.ACQ");
    const QString fuori = folder.path() + QStringLiteral("/FUORI");
    ArchAcq& p = Apro();
    ASSERT_EQ(p.ElencoEsi.ListCount(), 4);
    for (int32_t i = 0; i < 4; ++i) p.ElencoEsi.SetSelected(i, true);

    Scelgo(fuori);
    p.Esporta.Click();
    EXPECT_TRUE(QFile::exists(fuori + "/OK.ACQ"));
    EXPECT_EQ(QDir(fuori).entryList(QDir::Files), QStringList{"OK.ACQ"});
    const QString esito = p.Segnalazione.Caption();
    EXPECT_TRUE(esito.startsWith(Testo("EsportaFile", "SEGNALAZIONE.0"))) << esito.toStdString();
    EXPECT_TRUE(esito.contains(Testo("EsportaFile", "SEGNALAZIONE.5")));
    for (const char* n : {"VITTIMA", "a/b", "..\\V3"}) EXPECT_TRUE(esito.contains(QLatin1String(n))) << n;
    EXPECT_FALSE(esito.contains(QLatin1String("OK")));

    box.risposte = {forms::vbYes};
    p.Cancella.Click();
    EXPECT_TRUE(messaggi.back().startsWith(Testo(kFinestraArchAcq, "SEGNALAZIONE.3")));
    EXPECT_EQ(folder.read("VITTIMA.ACQ"), "keep");
    EXPECT_EQ(folder.read("ARCHIVI/DIR_DATI/Abco/a/b/V2.ACQ"), "keep");
    EXPECT_EQ(folder.read("ARCHIVI/DIR_DATI/Abco/V3.ACQ"), "keep");
    EXPECT_FALSE(QFile::exists(Dati("Abco/Pala/OK.ACQ")));
    EXPECT_TRUE(QDir(folder.path() + "/ARCHIVI").exists());
    EXPECT_EQ(Carte(), 3);  // the skipped cards stay
}

TEST_F(PaginaArchAcq, ExportCopiesTheTickedFilesWithTheErrorTable) {
    Schede({{"Abco", "Pala", "F0"}, {"Abco", "Pala", "F1"}, {"Fiat", "Uno", "F2"}});
    Acq("abco/PALA/F0.ACQ", "zero");  // folders found without regard to case
    Acq("Fiat/Uno/F2.ACQ", "two");    // F1's file is missing: passed over
    const QString fuori = folder.path() + QStringLiteral("/USB/ACQ");
    folder.write("USB/ACQ/F0.ACQ", "old");
    ArchAcq& p = Apro();

    p.Esporta.Click();  // nothing ticked: no dialog
    EXPECT_EQ(dialoghi, 0);

    p.ElencoEsi.SetSelected(0, true);
    p.ElencoEsi.SetSelected(1, true);
    p.ElencoEsi.SetSelected(2, true);
    // Cancelled: nothing copied, the status line empty.
    dialogo = [](EsportaFile& d) { d.AnnullaNF.Click(); };
    p.Esporta.Click();
    EXPECT_EQ(dialoghi, 1);
    EXPECT_EQ(apertaSu, CartellaApplicazione);
    EXPECT_EQ(CartellaEsportazione, "");
    EXPECT_EQ(p.Segnalazione.Caption(), "");
    EXPECT_EQ(folder.read("USB/ACQ/F0.ACQ"), "old");

    Scelgo(fuori);
    forms::PressKey(p, forms::vbKeyF1);
    EXPECT_EQ(apertaSu, CartellaApplicazione);
    EXPECT_EQ(folder.read("USB/ACQ/F0.ACQ"), "zero");  // replaced without a question
    EXPECT_EQ(folder.read("USB/ACQ/F2.ACQ"), "two");
    EXPECT_FALSE(QFile::exists(fuori + "/F1.ACQ"));
    EXPECT_EQ(p.Segnalazione.Caption(), Testo("EsportaFile", "SEGNALAZIONE.0"));
    EXPECT_TRUE(p.Enabled());
    EXPECT_EQ(Carte(), 3);  // the cards stay

    // The next export opens on the folder chosen last. A target that is a
    // folder in place of a file ends the export with its error's text.
    QFile::remove(fuori + "/F0.ACQ");
    QDir().mkpath(fuori + "/F0.ACQ");
    QFile::remove(fuori + "/F2.ACQ");
    dialogo = [](EsportaFile& d) { d.Esporta.Click(); };
    p.Esporta.Click();
    EXPECT_EQ(apertaSu, fuori);
    EXPECT_EQ(p.Segnalazione.Caption(), Testo("ERRORI_GENERICI", "ERRORE.75"));
    EXPECT_FALSE(QFile::exists(fuori + "/F2.ACQ"));
    EXPECT_TRUE(p.Enabled());

    // A target folder that cannot be made.
    folder.write("FILE", "x");
    Scelgo(folder.path() + "/FILE/SUB");
    p.Esporta.Click();
    EXPECT_EQ(p.Segnalazione.Caption(), Testo("EsportaFile", "SEGNALAZIONE.1"));
    EXPECT_TRUE(p.Enabled());
}

TEST_F(PaginaArchAcq, ExportIntoOrUnderTheArchiveFolderIsRefused) {
    Schede({{"Abco", "Pala", "F0"}});
    Acq("Abco/Pala/F0.ACQ", "zero");
    ArchAcq& p = Apro();
    p.ElencoEsi.SetSelected(0, true);
    const QString base = folder.path();
    ASSERT_TRUE(QFile::link(base + "/ARCHIVI/DIR_DATI/Abco", base + "/COLLEGAMENTO"));
    for (const QString& t : {base + "/archivi/dir_dati", base + "/ARCHIVI/DIR_DATI/", base + "/Archivi/Dir_Dati/Abco/Pala",
                             base + "/ARCHIVI/DIR_DATI/NEW", base + "/collegamento/Pala"}) {
        Scelgo(t);
        p.Esporta.Click();
        EXPECT_EQ(p.Segnalazione.Caption(), Testo("EsportaFile", "SEGNALAZIONE.4")) << t.toStdString();
        EXPECT_EQ(folder.read("ARCHIVI/DIR_DATI/Abco/Pala/F0.ACQ"), "zero");
        EXPECT_FALSE(QDir(base + "/ARCHIVI/DIR_DATI/NEW").exists());
    }
    // ARCHIVI itself is outside DIR_DATI.
    Scelgo(base + "/ARCHIVI");
    p.Esporta.Click();
    EXPECT_EQ(folder.read("ARCHIVI/F0.ACQ"), "zero");
}

TEST_F(PaginaArchAcq, TheExportDialog) {
    Schede({{"Abco", "Pala", "F0"}});
    Acq("Abco/Pala/F0.ACQ");
    QDir().mkpath(folder.path() + "/Uno/Due");
    ArchAcq& p = Apro();
    p.ElencoEsi.SetSelected(0, true);
    dialogo = [this](EsportaFile& d) {
        EXPECT_EQ(d.Caption(), Testo("EsportaFile", "CAPTION"));
        EXPECT_EQ(d.LabSF[0].Caption(), Testo("EsportaFile", "LABSF.0"));
        EXPECT_EQ(d.DirectoryOrigine.Path(), folder.path());
        EXPECT_EQ(d.DiscoOrigine.Drive(), "/");
        // The folder list: Enter opens the highlighted folder and writes its path.
        int32_t uno = -1;
        for (int32_t i = 0; i < d.DirectoryOrigine.ListCount(); ++i)
            if (d.DirectoryOrigine.List(i) == folder.path() + "/Uno") uno = i;
        ASSERT_GE(uno, 0);
        d.DirectoryOrigine.SetListIndex(uno);
        int16_t tasto = forms::vbKeyReturn;
        d.DirectoryOrigine.KeyPress(tasto);
        EXPECT_EQ(tasto, 0);
        EXPECT_EQ(d.DirEsporta.Text(), folder.path() + "/Uno");
        // "," and "." are refused, typed or pasted; the folder text keeps its own.
        for (int16_t t : {int16_t(','), int16_t('.')}) {
            int16_t k = t;
            d.DirEsporta.KeyPress(k);
            EXPECT_EQ(k, 0);
        }
        d.DirEsporta.SetSelStart(d.DirEsporta.Text().size());
        d.DirEsporta.SetSelText("/D.u,e");
        EXPECT_EQ(d.DirEsporta.Text(), folder.path() + "/Uno/Due");
        // An empty text: Esporta does nothing and the dialog stays open.
        d.DirEsporta.SetText("   ");
        d.Esporta.Click();
        EXPECT_TRUE(d.Loaded());
        d.DirEsporta.SetText(folder.path() + "/Uno/Due");
        forms::PressKey(d, forms::vbKeyF1, forms::vbShiftMask);
        EXPECT_TRUE(d.Loaded());
        forms::PressKey(d, forms::vbKeyF1);
        EXPECT_FALSE(d.Loaded());
    };
    p.Esporta.Click();
    EXPECT_EQ(CartellaEsportazione, folder.path() + "/Uno/Due");
    EXPECT_TRUE(QFile::exists(folder.path() + "/Uno/Due/F0.ACQ"));

    // Esc cancels; the next dialog opens on the program folder again.
    dialogo = [](EsportaFile& d) { forms::PressKey(d, forms::vbKeyEscape); };
    p.Esporta.Click();
    EXPECT_EQ(CartellaEsportazione, "");
    dialogo = nullptr;
    p.Esporta.Click();
    EXPECT_EQ(apertaSu, CartellaApplicazione);

    // A folder chosen last that is gone: the lists open above it, the text keeps it.
    CartellaEsportazione = folder.path() + "/Gone/Deeper";
    dialogo = [this](EsportaFile& d) {
        EXPECT_EQ(d.DirectoryOrigine.Path(), folder.path());
        EXPECT_EQ(d.DirEsporta.Text(), folder.path() + "/Gone/Deeper");
        d.AnnullaNF.Click();
    };
    p.Esporta.Click();
    EXPECT_TRUE(p.Enabled());
}

TEST_F(PaginaArchAcq, AFailedOpenKeepsDeleteOffAndEscGoesBackToTheMenu) {
    folder.write("ARCHIVI/ARCHDATI.MDB", QByteArray(4096, 'x'));
    ArchAcq& p = Apro();
    EXPECT_FALSE(p.ElencoEsi.Enabled());
    EXPECT_FALSE(p.Scheda.Enabled());
    EXPECT_FALSE(p.Cancella.Enabled());
    EXPECT_TRUE(p.Esporta.Enabled());
    // No message box, but the status line says why the page is empty.
    EXPECT_TRUE(messaggi.empty());
    EXPECT_FALSE(Testo(kFinestraArchAcq, "ARCHIVIO_NON_APERTO").isEmpty());
    EXPECT_EQ(p.Segnalazione.Caption(), Testo(kFinestraArchAcq, "ARCHIVIO_NON_APERTO"));
    EXPECT_EQ(p.Segnalazione.ForeColor(), kRosso);
    for (int16_t i = 0; i < 9; ++i)  // a card that is off looks off
        EXPECT_NE(p.Inf_Scheda[i].Widget()->palette().color(QPalette::Base), QColor(255, 255, 255)) << i;
    p.Move(0, 0, 11000, 8000);  // a layout step
    Giro();
    EXPECT_FALSE(p.Cancella.Enabled());
    forms::PressKey(p, forms::vbKeyDelete);
    EXPECT_TRUE(messaggi.empty());
    EXPECT_EQ(folder.read("ARCHIVI/ARCHDATI.MDB"), QString(4096, QLatin1Char('x')));

    forms::PressKey(p, forms::vbKeyEscape, forms::vbShiftMask);
    EXPECT_NE(FinestraArchAcq(), nullptr);
    forms::PressKey(p, forms::vbKeyEscape);
    Giro();
    EXPECT_EQ(FinestraArchAcq(), nullptr);
    EXPECT_NE(MenuPrincipale(), nullptr);
    EXPECT_FALSE(DatabaseArchivio.IsOpen());
}

}  // namespace
}  // namespace cadrix::test
