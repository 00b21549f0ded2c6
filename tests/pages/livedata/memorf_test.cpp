// The recording set-up page over the live-data window: the list filtered by
// the beginning of make and model, a card picked, the card's character set
// typed or pasted, storing with the overwrite question, the folders, the old
// file deleted, the settings key, and a settings file that cannot be written.
#include "pages/livedata/BancoVisualDati.h"

#include "database/ArchivioVeicoli.h"
#include "base/Avvisi.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "link/Principale.h"
#include "base/Stato.h"
#include "database/Stato.h"
#include "pages/livedata/Memorf.h"
#include "pages/livedata/Registrazione.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"

#include <QDir>
#include <QPalette>
#include <QWidget>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <deque>
#include <sys/resource.h>

namespace cadrix::test {
namespace {

class MemorfPagina : public BancoVisualDati {
protected:
    void Schede(std::initializer_list<std::pair<const char*, const char*>> schede) {
        ASSERT_TRUE(AproArchivioVeicoli(CartellaApplicazione, QLatin1String(kArchivioVeicoli)));
        ASSERT_EQ(DatabaseArchivio.OpenTable(QStringLiteral("DATI"), TabellaDati), dao::err::Ok);
        int n = 0;
        for (auto [m, d] : schede) {
            TabellaDati.AddNew();
            TabellaDati.SetField(QStringLiteral("MARCA"), QString::fromLatin1(m).leftJustified(50));
            TabellaDati.SetField(QStringLiteral("MODELLO"), QString::fromLatin1(d).leftJustified(50));
            TabellaDati.SetField(QStringLiteral("ANNO"), QStringLiteral("2001"));
            TabellaDati.SetField(QStringLiteral("FILE"), QStringLiteral("F%1").arg(n++));
            ASSERT_EQ(TabellaDati.Update(), dao::err::Ok);
        }
        ChiudoArchivioVeicoli();
    }
    Memorf* AproPagina() {
        if (!FinestraVisualDati() && !Apro()) return nullptr;
        v().Premo(QStringLiteral("Start_Mem"));
        Giro();
        return FinestraMemorf();
    }
    QStringList Elenco(Memorf& p) {
        QStringList r;
        for (int32_t i = 0; i < p.ElencoEsi.ListCount(); ++i)
            r << p.ElencoEsi.List(i).left(50).trimmed() + '/' + p.ElencoEsi.List(i).mid(50).trimmed();
        return r;
    }
    void Scrivo(Memorf& p, int16_t box, const QString& t) { p.Inf_Scheda[box].SetText(t); }
    QString Acq(const QString& rel) { return folder.path() + QStringLiteral("/ARCHIVI/DIR_DATI/") + rel; }

    RispostaMsgBox box{forms::vbNo};  // the program's message box
    QStringList& messaggi = box.testi;
};

TEST_F(MemorfPagina, TheListFollowsTheBeginningOfMakeAndModel) {
    Schede({{"ABCO", "PALA"}, {"ABCO", "PERO"}, {"ABCO", "TANO"}, {"ABRIL", "PICO"}});
    Memorf* p = AproPagina();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::Memorf);
    EXPECT_FALSE(v().Enabled());
    EXPECT_EQ(Elenco(*p).size(), 4);
    Scrivo(*p, 0, "AB");
    Scrivo(*p, 1, "P");
    EXPECT_EQ(Elenco(*p), (QStringList{"ABCO/PALA", "ABCO/PERO"}));
    // A click fills the card and leaves the list as it is.
    p->ElencoEsi.SetListIndex(1);
    EXPECT_EQ(p->Inf_Scheda[1].Text().trimmed(), "PERO");
    EXPECT_EQ(p->Inf_Scheda[2].Text(), "2001");
    EXPECT_EQ(p->Inf_Scheda[8].Text(), "F1");
    EXPECT_EQ(p->Inf_Scheda[0].Text().size(), 50);
    EXPECT_EQ(Elenco(*p), (QStringList{"ABCO/PALA", "ABCO/PERO"}));
    EXPECT_TRUE(p->Scheda.Caption().contains("ABCO PERO"));
    p->Esci.Click();
    Giro();
    EXPECT_EQ(FinestraMemorf(), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::VisualDati);
    EXPECT_TRUE(v().Enabled());

    // With ABCO/ALTO the seek lands on it and the walk ends at once.
    Schede({{"ABCO", "ALTO"}});
    p = AproPagina();
    ASSERT_NE(p, nullptr);
    Scrivo(*p, 0, "AB");
    Scrivo(*p, 1, "P");
    EXPECT_TRUE(Elenco(*p).isEmpty());
}

// On a fresh program folder the page says what names the recording file, and
// its boxes and list look editable on the grey page.
TEST_F(MemorfPagina, AFreshFolderShowsWhatNamesTheFileInEditableBoxes) {
    Memorf* p = AproPagina();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Scheda.Enabled());
    EXPECT_TRUE(p->Memorizza.Enabled());
    EXPECT_EQ(p->Guida.Caption(), LeggoTestoLingua(kFinestraMemorf, "GUIDA"));
    EXPECT_TRUE(p->Guida.Caption().contains(".ACQ"));
    EXPECT_TRUE(p->Guida.Visible());
    const QColor bianco(255, 255, 255);
    for (int16_t i = 0; i < 9; ++i)
        EXPECT_EQ(p->Inf_Scheda[i].Widget()->palette().color(QPalette::Base), bianco) << i;
    EXPECT_EQ(p->ElencoEsi.Widget()->palette().color(QPalette::Base), bianco);
    // The guide stands between the list and the card.
    EXPECT_LE(p->ElencoEsi.Top() + p->ElencoEsi.Height(), p->Guida.Top());
    EXPECT_LE(p->Guida.Top() + p->Guida.Height(), p->Scheda.Top());
}

// An archive that cannot be opened: the card is off and the page says why.
TEST_F(MemorfPagina, AnArchiveThatCannotBeOpenedSaysSo) {
    ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/ARCHIVI/") + QLatin1String(kArchivioVeicoli)));
    Memorf* p = AproPagina();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Scheda.Enabled());
    EXPECT_FALSE(p->Memorizza.Enabled());
    EXPECT_FALSE(p->ElencoEsi.Enabled());
    EXPECT_TRUE(p->Esci.Enabled());
    const QString avviso = LeggoTestoLingua(kFinestraMemorf, "ARCHIVIO_NON_APERTO");
    EXPECT_FALSE(avviso.isEmpty());
    EXPECT_EQ(p->Guida.Caption(), avviso);
    EXPECT_TRUE(p->Guida.Enabled());
    for (int16_t i = 0; i < 9; ++i)  // a card that is off looks off
        EXPECT_NE(p->Inf_Scheda[i].Widget()->palette().color(QPalette::Base), QColor(255, 255, 255)) << i;
    p->Esci.Click();
    Giro();
    EXPECT_EQ(FinestraMemorf(), nullptr);
}

TEST_F(MemorfPagina, RefusedCharactersStayOutHoweverTheyArrive) {
    Memorf* p = AproPagina();
    ASSERT_NE(p, nullptr);
    struct Caso {
        int16_t box;
        QString dato, atteso;
    };
    const Caso casi[] = {
        {0, "Ab/../c.d", "Abcd"},       {1, "x\\y z(1)", "xy z(1)"},
        {8, "caf\u00e9-_[]", "caf-_[]"}, {3, "1.6 16V/\u00e9", "1.6 16V/\u00e9"},
    };
    for (const Caso& c : casi) {
        Scrivo(*p, c.box, c.dato);  // as a paste puts it
        EXPECT_EQ(p->Inf_Scheda[c.box].Text(), c.atteso) << c.dato.toStdString();
    }
    for (auto [tasto, preso] : {std::pair{int16_t('.'), false}, {int16_t('/'), false}, {int16_t(0xE9), false},
                               {int16_t('a'), true}, {int16_t(forms::vbKeyBack), true}}) {
        int16_t t = tasto;
        p->Inf_Scheda[0].KeyPress(t);
        EXPECT_EQ(t != 0, preso) << tasto;
        t = tasto;
        p->Inf_Scheda[7].KeyPress(t);
        EXPECT_NE(t, 0) << tasto;
    }
}

TEST_F(MemorfPagina, StoringMakesTheFoldersAndChoosesTheFile) {
    Memorf* p = AproPagina();
    ASSERT_NE(p, nullptr);
    // Nothing without a make, a model and an identifier.
    p->Memorizza.Click();
    EXPECT_NE(FinestraMemorf(), nullptr);
    Scrivo(*p, 0, "Abco");
    Scrivo(*p, 1, "Pala");
    Scrivo(*p, 8, "ab12");
    Scrivo(*p, 7, "note");
    p->Memorizza.Click();
    Giro();
    EXPECT_EQ(FinestraMemorf(), nullptr);
    const QString file = Acq("Abco/Pala/AB12.ACQ");
    EXPECT_TRUE(QDir(Acq("Abco/Pala")).exists());
    EXPECT_EQ(FileRegistrazione, file);
    EXPECT_EQ(Ini("MEMORIZZAZIONE", "FileMemor"), file);
    EXPECT_TRUE(v().LabRegistro.Text().endsWith(file));
    EXPECT_TRUE(messaggi.empty());

    // The same card in other case: the question, No by default; No (Return)
    // keeps the file, Yes overwrites the card and deletes the old recording.
    folder.write(QStringLiteral("ARCHIVI/DIR_DATI/Abco/Pala/AB12.ACQ"), "old\r\n");
    for (bool si : {false, true}) {
        p = AproPagina();
        ASSERT_NE(p, nullptr);
        Scrivo(*p, 0, " ABCO ");
        Scrivo(*p, 1, "pala");
        Scrivo(*p, 8, "AB12");
        Scrivo(*p, 2, "1999");
        box.risposte = {forms::vbYes};  // for No, only if Return left the box open
        box.mentre = [si](MsgBox1& b) {
            if (!si) forms::PressKey(b, forms::vbKeyReturn);
        };
        p->Memorizza.Click();
        box.mentre = nullptr;
        Giro();
        EXPECT_EQ(messaggi.back(), LeggoTestoLingua("SEGNALAZIONI", "SEGNALAZIONE_8"));
        EXPECT_EQ(FinestraMemorf() != nullptr, !si);
        EXPECT_EQ(QFile::exists(file), !si);
        if (!si) {
            p->Esci.Click();
            Giro();
        }
    }
    EXPECT_EQ(FileRegistrazione, file);  // the folders on disk keep their spelling
    ASSERT_TRUE(AproArchivioVeicoli(CartellaApplicazione, QLatin1String(kArchivioVeicoli)));
    ASSERT_EQ(DatabaseArchivio.OpenTable(QStringLiteral("DATI"), TabellaDati), dao::err::Ok);
    EXPECT_EQ(TabellaDati.RecordCount(), 1);
    TabellaDati.MoveFirst();
    EXPECT_EQ(TabellaDati.Fields(QStringLiteral("ANNO")).toString(), "1999");
    EXPECT_EQ(TabellaDati.Fields(QStringLiteral("FILE")).toString(), "AB12");
    EXPECT_EQ(TabellaDati.Fields(QStringLiteral("NOTE")).toString().size(), 300);
    ChiudoArchivioVeicoli();
}

// A settings write that fails is said, and the recording file is then what
// the settings file holds: the one chosen before while the file still reads
// (a file-size limit, as a full disk), none once it cannot be read at all.
TEST_F(MemorfPagina, AFailedSettingsWriteLeavesTheFileTheSettingsHold) {
    const QString vecchio = Acq("X/Y/OLD.ACQ");
    QDir().mkpath(Acq("X/Y"));
    std::vector<QString> avvisi;
    forms::SetMsgBoxSeam([&](const QString& testo, int32_t, const QString&) {
        avvisi.push_back(testo);
        return forms::vbOK;
    });
    for (const bool cartella : {false, true}) {
        SCOPED_TRACE(cartella ? "the settings file a folder" : "a file-size limit");
        avvisi.clear();
        AzzeroAvvisi();  // each cause said afresh
        ScrivoImpostazione("MEMORIZZAZIONE", QStringLiteral("FileMemor"), vecchio);
        Memorf* p = AproPagina();
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(FileRegistrazione, vecchio);
        Scrivo(*p, 0, "Marca lunga");
        Scrivo(*p, 1, "Modello lungo");
        Scrivo(*p, 8, cartella ? "TARGA2" : "TARGA1");  // a new card each time
        rlimit prima{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &prima), 0);
        void (*segnale)(int) = std::signal(SIGXFSZ, SIG_IGN);
        if (cartella) {
            // No write can go through, and nothing reads back.
            QFile::remove(IniImpostazioni());
            QDir().mkpath(IniImpostazioni());
        } else {
            // The file grows past the limit: it cannot be written, it still reads.
            QFile f(IniImpostazioni());
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("[RIEMPITIVO]\r\n;" + QByteArray(1 << 20, 'x') + "\r\n");
            f.close();
            rlimit limite = prima;
            limite.rlim_cur = rlim_t(QFileInfo(IniImpostazioni()).size());
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
        }
        p->Memorizza.Click();
        ::setrlimit(RLIMIT_FSIZE, &prima);
        std::signal(SIGXFSZ, segnale);
        Giro();
        EXPECT_EQ(avvisi.size(), 1u);  // said
        EXPECT_EQ(FinestraMemorf(), nullptr);
        EXPECT_EQ(FileRegistrazione, cartella ? QString() : vecchio);
        EXPECT_TRUE(v().LabRegistro.Text().endsWith(' ' + FileRegistrazione)) << v().LabRegistro.Text().toStdString();
    }
    forms::PressKey(v(), forms::vbKeyF1);
    EXPECT_EQ(StatoRegistrazione, 0);
}

TEST_F(MemorfPagina, EscClosesOnlyWithoutShiftAndWhileTheMainWindowIsEnabled) {
    Memorf* p = AproPagina();
    ASSERT_NE(p, nullptr);
    forms::PressKey(*p, forms::vbKeyEscape, forms::vbShiftMask);
    EXPECT_NE(FinestraMemorf(), nullptr);
    Principale().Finestra.SetEnabled(false);
    p->Esci.Click();
    EXPECT_NE(FinestraMemorf(), nullptr);
    Principale().Finestra.SetEnabled(true);
    forms::PressKey(*p, forms::vbKeyEscape);
    Giro();
    EXPECT_EQ(FinestraMemorf(), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::VisualDati);
}

}  // namespace
}  // namespace cadrix::test
