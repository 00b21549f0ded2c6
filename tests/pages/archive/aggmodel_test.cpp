// The data update from a fixture medium: the source refused or empty, the
// ten steps in order, the question only for newer destinations, databases
// replaced without it, the trees' calibration files, a copy cut short, and
// no list file left.
#include "pages/archive/AggModel.h"
#include "pages/archive/BancoUtilita.h"
#include "base/MsgBox1.h"
#include "pages/archive/Registrazione.h"
#include "pages/archive/PaginaUtilita.h"
#include "platform/forms/Treefolder.h"
#include "platform/system/Files.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>

namespace cadrix::test {
namespace {

// Runs the data update from a temporary folder that plays the removable medium and checks the
// files written, the questions asked and the final message. S gives paths on the medium and P
// paths in the program folder; tests lay out files on both sides, open the page with the medium
// chosen and click the update. Whether a question comes depends on file times, so sources are
// often made two hours old against destinations just written. The message box is answered from
// values set before the click.
constexpr int kVecchio = 7200;  // seconds: source files older than this are "old"

class Aggiornamento : public BancoUtilita {
protected:
    void SetUp() override {
        BancoUtilita::SetUp();
        ASSERT_TRUE(media.isValid());
        // The tests build file names from these globals, so they get a test name only when nothing
        // has set them yet.
        if (NomeIniProdotti.isEmpty()) NomeIniProdotti = QStringLiteral("PROVA_ECUs.INI");
        if (NomeDatabaseSensori.isEmpty()) NomeDatabaseSensori = QStringLiteral("PROVA_SENSORS.MDB");
        // The folder tree offers the temporary medium as its only root, in place of the machine's
        // drives.
        forms::Treefolder::SetRootsSource([this] { return QStringList{media.path()}; });
    }
    void TearDown() override {
        // The source set above holds a pointer to this fixture, so it has to go before the fixture
        // does.
        forms::Treefolder::SetRootsSource(nullptr);
        BancoUtilita::TearDown();
    }
    QString S(const QString& relativo) const { return media.filePath(relativo); }
    // One file for each of the ten steps, and some that no step copies.
    void Sorgente() {
        Scrivo(S(NomeIniProdotti), "ini");
        Scrivo(S("NUOVO.LSR"), "lsr");
        Scrivo(S("NUOVO.DSR"), "dsr");
        Scrivo(S("CARICATORE/K.S19"), "k");
        // The database is the one source made old from the start: a newer destination would bring
        // up the question if databases were not exempt.
        Scrivo(S("SENSORI/" + NomeDatabaseSensori), "db", kVecchio);
        Scrivo(S("SOFTWARE/W.S19"), "w");
        Scrivo(S(CartellaMappe + "/CNG/Fiat/A.FSR"), "f");
        Scrivo(S(CartellaMappe + "/CNG/Fiat/A.MSR"), "m");
        // This drawing and the raw image above it sit beside a calibration file, to show that the
        // trees are filtered by file type and not copied whole.
        Scrivo(S(CartellaMappe + "/CNG/Fiat/SCHEMA.PDF"), "pdf");
        Scrivo(S("USER_MAPS/LPG/Opel/Astra/B.FWR"), "b");
        Scrivo(S("START_MAPS/LPG/C.FXR"), "c");
        Scrivo(S("MARK/OPEL.BMP"), "bmp");
        Scrivo(S("ALTRO.TXT"), "no");
    }
    AggModel& Apro() {
        // The qualified name is needed because this Apro hides the template of the base class.
        AggModel& p = BancoUtilita::Apro<AggModel>(kFinestraAggModel);
        // The medium is chosen only after the page is open, and most tests start from this state.
        EXPECT_TRUE(p.Treefolder1.Choose(media.path()));
        return p;
    }
    static QString G(const char* chiave) { return T(kFinestraAggModel, chiave); }
    QTemporaryDir media;
};

TEST_F(Aggiornamento, TenStepsInOrderAskingOnlyForNewerDestinations) {
    Sorgente();
    // Every destination newer than its source: the question for each file but the database.
    for (const QString& f : {NomeIniProdotti, QString("NUOVO.LSR"), QString("NUOVO.DSR"), QString("CARICATORE/K.S19"),
                             QString("SOFTWARE/W.S19"), CartellaMappe + "/CNG/Fiat/A.FSR",
                             QString("USER_MAPS/LPG/Opel/Astra/B.FWR"), QString("START_MAPS/LPG/C.FXR"),
                             QString("MARK/OPEL.BMP")}) {
        // The destination is written now and its source is then set two hours back, so the
        // destination is the newer one.
        Scrivo(P(f), "nuovo");
        QFile s(S(f));
        // The time can be set only on an open file; opening for reading and writing keeps the
        // content.
        s.open(QIODevice::ReadWrite);
        s.setFileTime(QDateTime::currentDateTime().addSecs(-kVecchio), QFileDevice::FileModificationTime);
    }
    Scrivo(P("SENSORI/" + NomeDatabaseSensori), "nuovo");  // newer, replaced all the same
    AggModel& p = Apro();
    QStringList righe;
    // Runs while the question is on screen, so the progress line is caught as the user would see
    // it then.
    box.mentre = [&](MsgBox1&) { righe << p.Segnalazione.Caption(); };
    box.risposta = forms::vbYes;
    const int64_t beep = forms::BeepCount();
    p.Aggiorna_Click();
    const QString pre = G("SEGNALAZIONE.4");
    // Nine lines for ten steps: the database is replaced without a question and leaves none. Their
    // order is the order of the steps.
    EXPECT_EQ(righe, (QStringList{RigaProgresso(pre, "", NomeIniProdotti), RigaProgresso(pre, "", "NUOVO.LSR"),
                                  RigaProgresso(pre, "", "NUOVO.DSR"), RigaProgresso(pre, "CARICATORE", "K.S19"),
                                  RigaProgresso(pre, "SOFTWARE", "W.S19"),
                                  RigaProgresso(pre, CartellaMappe + "\\CNG\\Fiat", "A.FSR"),
                                  RigaProgresso(pre, "USER_MAPS\\LPG\\Opel\\Astra", "B.FWR"),
                                  RigaProgresso(pre, "START_MAPS\\LPG", "C.FXR"), RigaProgresso(pre, "MARK", "OPEL.BMP")}));
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.3"));
    // One beep for the whole run, not one for each file.
    EXPECT_EQ(forms::BeepCount(), beep + 1);
    // The program's database was the newer file and has still been replaced, without any question.
    EXPECT_EQ(Leggo(P("SENSORI/" + NomeDatabaseSensori)), "db");
    EXPECT_EQ(Leggo(P("MARK/OPEL.BMP")), "bmp");
    // Copies keep their time and can be written; the trees take calibration files only.
    EXPECT_EQ(QFileInfo(P(NomeIniProdotti)).lastModified(), QFileInfo(S(NomeIniProdotti)).lastModified());
    EXPECT_FALSE(Esiste(P(CartellaMappe + "/CNG/Fiat/A.MSR")));
    EXPECT_FALSE(Esiste(P(CartellaMappe + "/CNG/Fiat/SCHEMA.PDF")));
    EXPECT_FALSE(Esiste(P("ALTRO.TXT")));
    // The controls have to come back after the run, or the page could be neither used again nor
    // left.
    EXPECT_TRUE(p.Aggiorna.Enabled() && p.Esci.Enabled() && p.Treefolder1.Enabled());
}

// A medium written on Windows spells the names in another case than the
// program folder: the file found there is the one asked about and written.
// Newer: the question (not for the database), No keeps it. Older: replaced in
// place, no second file beside it; a destination that drops the file time is
// named in the message.
TEST_F(Aggiornamento, DestinationsSpeltInAnotherCaseAreAskedAboutAndReplacedInPlace) {
    // One pair for each of the ten steps: the spelling on the medium, then the one in the program
    // folder. Folders and file names both differ in case.
    const struct {
        QString chiavetta, programma;
    } casi[] = {
        {NomeIniProdotti.toLower(), NomeIniProdotti},
        {"Prova.lsr", "PROVA.LSR"},
        {"prova.Dsr", "PROVA.DSR"},
        {"caricatore/k.s19", "CARICATORE/K.S19"},
        {"Sensori/" + NomeDatabaseSensori.toLower(), "SENSORI/" + NomeDatabaseSensori},
        {"software/W.s19", "SOFTWARE/W.S19"},
        {CartellaMappe.toLower() + "/cng/FIAT/a.fsr", CartellaMappe + "/CNG/Fiat/A.FSR"},
        {"user_maps/lpg/OPEL/astra/b.fwr", "USER_MAPS/LPG/Opel/Astra/B.FWR"},
        {"Start_Maps/lpg/c.fxr", "START_MAPS/LPG/C.FXR"},
        {"mark/opel.bmp", "MARK/OPEL.BMP"},
    };
    // The assertion inside works because the lambda returns nothing; a failure leaves the lambda,
    // not the test.
    const auto invecchio = [](const QString& f, int eta) {
        QFile x(f);
        ASSERT_TRUE(x.open(QIODevice::ReadWrite)) << f.toStdString();
        x.setFileTime(QDateTime::currentDateTime().addSecs(-eta), QFileDevice::FileModificationTime);
    };
    // Each name once in its folder, whatever its case.
    const auto unaVolta = [this](const QString& relativo) {
        // Goes down one path component at a time and lists the names that match whatever their
        // case. A second file or folder beside the right one, or one renamed to the medium's
        // spelling, would make the list differ.
        QString cartella = folder.path();
        for (const QString& parte : relativo.split('/')) {
            const QStringList pari =
                QDir(cartella).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(QRegularExpression(
                    "^" + QRegularExpression::escape(parte) + "$", QRegularExpression::CaseInsensitiveOption));
            EXPECT_EQ(pari, QStringList{parte}) << relativo.toStdString();
            cartella += '/' + parte;
        }
    };
    for (const auto& c : casi) {
        Scrivo(S(c.chiavetta), "chiavetta");
        // First pass: sources two hours old and destinations just written, so a question is due
        // for all but the database.
        invecchio(S(c.chiavetta), kVecchio);
        Scrivo(P(c.programma), "programma");
    }
    AggModel& p = Apro();
    box.risposta = forms::vbNo;
    p.Aggiorna_Click();
    // Nine questions for ten files. If a destination in another case were taken as missing, its
    // question would not come and the count would be lower.
    EXPECT_EQ(box.testi, QStringList(9, G("SEGNALAZIONE.6")));
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.3"));
    for (const auto& c : casi) {
        // No keeps the program's file; the database changes because No was never asked for it.
        EXPECT_EQ(Leggo(P(c.programma)), c.programma.startsWith("SENSORI") ? "chiavetta" : "programma") << c.programma.toStdString();
        unaVolta(c.programma);
    }

    // The texts of the first pass have to go, or the check for no questions below would fail on
    // them.
    box.testi.clear();
    QStringList nomi;
    for (const auto& c : casi) {
        Scrivo(P(c.programma), "programma");
        // Second pass: destinations four hours old against sources of two hours, so they are
        // replaced without a question.
        invecchio(P(c.programma), kVecchio * 2);
        nomi << QString(c.programma).replace('/', '\\');
    }
    // The simulation is a global switch, so it is on only around the click and off again before
    // the checks.
    system::SimulateTimeNotKept(true);
    p.Aggiorna_Click();
    system::SimulateTimeNotKept(false);
    EXPECT_TRUE(box.testi.isEmpty()) << box.testi.join('|').toStdString();
    // The message names all ten files, in the order of the steps and in the program's spelling
    // with backslashes, not in the medium's.
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.3") + ' ' + TestoOraNonTenuta(nomi));
    for (const auto& c : casi) {
        EXPECT_EQ(Leggo(P(c.programma)), "chiavetta") << c.programma.toStdString();
        unaVolta(c.programma);
    }
}

// A folder highlighted with the keys, by the arrows or by its initial, is
// the one the update reads.
TEST_F(Aggiornamento, TheFolderHighlightedWithTheKeysIsTheSource) {
    // The first folder holds nothing that a step copies, so the message tells which of the two
    // folders was read.
    Scrivo(S("ALTRO/LEGGIMI.TXT"));
    Scrivo(S("DISCO/" + NomeIniProdotti), "disco");
    Scrivo(S("DISCO/NUOVO.LSR"), "lsr");
    AggModel& p = Apro();
    QWidget* albero = p.Treefolder1.Widget();
    // Sends a press and a release to the tree, then handles pending events so that the selection
    // has settled before the path is read.
    auto tasto = [&](Qt::Key k, const QString& testo = QString()) {
        QKeyEvent giu(QEvent::KeyPress, k, Qt::NoModifier, testo);
        QApplication::sendEvent(albero, &giu);
        QKeyEvent su(QEvent::KeyRelease, k, Qt::NoModifier, testo);
        QApplication::sendEvent(albero, &su);
        QCoreApplication::processEvents();
    };
    tasto(Qt::Key_Right);  // the medium opened
    // The first folder below the medium is ALTRO, as the names come in order.
    tasto(Qt::Key_Down);
    EXPECT_EQ(p.Treefolder1.Path(), S("ALTRO"));
    // The update reads the highlighted folder itself: the good files in DISCO beside it are not
    // found from here.
    p.Aggiorna_Click();
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.1"));
    // The text has to go with the key, because the jump to an initial works on the typed
    // character.
    tasto(Qt::Key_D, "d");
    EXPECT_EQ(p.Treefolder1.Path(), S("DISCO"));
    p.Aggiorna_Click();
    // The same page finishes the run this time, so the earlier refusal left it usable.
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.3"));
    EXPECT_EQ(Leggo(P(NomeIniProdotti)), "disco");
    EXPECT_EQ(Leggo(P("NUOVO.LSR")), "lsr");
}

TEST_F(Aggiornamento, NoSkipsAFileAndCancelStopsTheRun) {
    Sorgente();
    // Only these two files exist in the program folder, each newer than its source, so exactly two
    // questions can come.
    Scrivo(P(NomeIniProdotti), "mio");
    Scrivo(P("NUOVO.LSR"), "mio");
    for (const QString& f : {NomeIniProdotti, QString("NUOVO.LSR")}) {
        QFile s(S(f));
        s.open(QIODevice::ReadWrite);
        s.setFileTime(QDateTime::currentDateTime().addSecs(-kVecchio), QFileDevice::FileModificationTime);
    }
    AggModel& p = Apro();
    // Answers are used up in order: No for the INI file, then Cancel for the LSR file.
    box.risposte = {forms::vbNo, forms::vbCancel};
    p.Aggiorna_Click();
    // The second question proves that No skipped just one file and let the run go on.
    EXPECT_EQ(box.testi, (QStringList{G("SEGNALAZIONE.6"), G("SEGNALAZIONE.6")}));
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.2"));
    EXPECT_EQ(Leggo(P(NomeIniProdotti)), "mio");
    EXPECT_EQ(Leggo(P("NUOVO.LSR")), "mio");
    // This file had no destination and would have been copied without a question, so its absence
    // shows that Cancel ended the run there.
    EXPECT_FALSE(Esiste(P("NUOVO.DSR")));
    EXPECT_FALSE(Esiste(P("SOFTWARE/W.S19")));
}

TEST_F(Aggiornamento, ACopyCutShortKeepsTheOldFileAndTheListFilesGo) {
    Sorgente();
    // Older than its source, so the copy starts without a question and fails on its own account.
    Scrivo(P("SOFTWARE/W.S19"), "vecchio", kVecchio * 2);
    // A folder already stands where the copy needs the name W.S19.PART, which makes the copy of
    // W.S19 fail.
    ASSERT_TRUE(QDir().mkpath(P("SOFTWARE/W.S19.PART")));
    // Put there before the run, so their absence afterwards means that they were removed, even
    // though the copy failed.
    for (const char* n : {"ELENCO_OR.TXT", "ELENCO_DEST.TXT", "ELENCO_D.TXT", "NOMEFILE.TXT", "ELENCOFILE.TXT"})
        Scrivo(P(n));
    AggModel& p = Apro();
    p.Aggiorna_Click();
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.5"));
    // The old file is still whole: a copy that fails does not touch the destination.
    EXPECT_EQ(Leggo(P("SOFTWARE/W.S19")), "vecchio");
    EXPECT_EQ(Leggo(P("SENSORI/" + NomeDatabaseSensori)), "db");  // the steps before stay copied
    // The user maps come after the failed step and are not reached.
    EXPECT_FALSE(Esiste(P("USER_MAPS/LPG/Opel/Astra/B.FWR")));
    for (const char* n : {"ELENCO_OR.TXT", "ELENCO_DEST.TXT", "ELENCO_D.TXT", "NOMEFILE.TXT", "ELENCOFILE.TXT"})
        EXPECT_FALSE(Esiste(P(n))) << n;
    // A failed run also has to give the button back.
    EXPECT_TRUE(p.Aggiorna.Enabled());
}

TEST_F(Aggiornamento, RawImagesWithNrkAndStartMapsMadeWhenMissing) {
    Scrivo(S(CartellaMappe + "/CNG/Fiat/A.FSR"), "f");
    Scrivo(S(CartellaMappe + "/CNG/Fiat/A.MSR"), "m");
    // The folder must be missing beforehand: either the removal works, or it was not there at all.
    ASSERT_TRUE(QDir(P("START_MAPS")).removeRecursively() || !Esiste(P("START_MAPS")));
    // With this flag the raw image is copied too; in the first test the same file stays behind.
    FlagEdizione.EdizioneNRK = true;
    AggModel& p = Apro();
    p.Aggiorna_Click();
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.3"));
    EXPECT_EQ(Leggo(P(CartellaMappe + "/CNG/Fiat/A.MSR")), "m");
    // The medium has no START_MAPS folder, so this one was made by the update itself.
    EXPECT_TRUE(QFileInfo(P("START_MAPS")).isDir());
}

// Names on the medium that are not one component, and a destination folder
// that a link takes elsewhere: nothing lands outside the program folder, the
// rest is copied, and the message names what was left out.
TEST_F(Aggiornamento, NamesAndLinksThatLeadOutsideAreSkippedAndNamed) {
    QTemporaryDir fuori;
    ASSERT_TRUE(fuori.isValid());
    QString risalita;
    // 24 climbs are meant to be more than the depth of the temporary folder, so that the path
    // would reach the root if a backslash were read as a separator.
    for (int i = 0; i < 24; ++i) risalita += QStringLiteral("..\\");
    // The leading slash is dropped, so the climb joins onto the outside folder: /tmp/x gives the
    // climbs followed by tmp\x.
    const QString lontano = risalita + QString(fuori.path()).replace(QLatin1Char('/'), QLatin1Char('\\')).mid(1);
    // Written as the names stand: a backslash is a character of the name here.
    auto grezzo = [](const QString& cartella, const QString& nome) {
        // Plain file calls keep the name exactly as given, with the backslashes as part of it.
        ASSERT_TRUE(QDir().mkpath(cartella));
        QFile f(cartella + QLatin1Char('/') + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ostile");
    };
    Scrivo(S("SOFTWARE/W.S19"), "w");
    // The three shapes to be refused: a file name that climbs far out, one that climbs two levels,
    // and a folder whose name hides a climb after a harmless start.
    grezzo(S("SOFTWARE"), lontano + QStringLiteral("\\X.S19"));
    grezzo(S("USER_MAPS/LPG"), QStringLiteral("..\\..\\B.FSR"));
    grezzo(S("USER_MAPS/LPG/X\\") + lontano, QStringLiteral("C.FSR"));
    // This name is an ordinary one. What leads outside is the link of the same name in the program
    // folder, made below.
    Scrivo(S("USER_MAPS/LPG/Link/D.FSR"), "d");
    Scrivo(S("USER_MAPS/LPG/Opel/E.FSR"), "e");
    // The parent folder has to exist first, or the link could not be made.
    ASSERT_TRUE(QDir().mkpath(P("USER_MAPS/LPG")));
    ASSERT_TRUE(QFile::link(fuori.path(), P("USER_MAPS/LPG/Link")));
    AggModel& p = Apro();
    p.Aggiorna_Click();
    // Hidden entries are listed too, so a dotted or temporary file left outside would also be
    // noticed.
    EXPECT_TRUE(QDir(fuori.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(fuori.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    EXPECT_FALSE(Esiste(folder.path() + QStringLiteral("/../B.FSR")));
    // The ordinary files beside the refused ones still arrive, so one bad name doesn't stop a
    // step.
    EXPECT_EQ(Leggo(P("SOFTWARE/W.S19")), "w");
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Opel/E.FSR")), "e");
    const QString c = p.Segnalazione.Caption();
    // The run still counts as finished: its usual message comes first, then the heading and the
    // names left out.
    EXPECT_TRUE(c.startsWith(G("SEGNALAZIONE.3") + QLatin1Char(' ') + G("SALTATI") + QLatin1Char(' '))) << c.toStdString();
    // A refused file is named with its own path, but a refused folder is named once as a folder,
    // without the files in it.
    for (const QString& n : {QStringLiteral("SOFTWARE\\") + lontano + QStringLiteral("\\X.S19"),
                             QStringLiteral("USER_MAPS\\LPG\\..\\..\\B.FSR"), QStringLiteral("USER_MAPS\\LPG\\X\\") + lontano,
                             QStringLiteral("USER_MAPS\\LPG\\Link")})
        EXPECT_TRUE(c.contains(n)) << n.toStdString() << " in " << c.toStdString();
}

// Folders whose name starts with "." on the medium (one of them a climb out of
// the program folder): named with what was left out, nothing written for them.
TEST_F(Aggiornamento, DotFoldersOnTheSourceAreSkippedAndNamed) {
    QTemporaryDir fuori;
    ASSERT_TRUE(fuori.isValid());
    QString risalita;
    for (int i = 0; i < 24; ++i) risalita += QStringLiteral("..\\");
    const QString lontano = risalita + QString(fuori.path()).replace(QLatin1Char('/'), QLatin1Char('\\')).mid(1);
    // Unlike in the test before, the climb is at the very start of the folder's name, which makes
    // it a dotted folder.
    Scrivo(S("USER_MAPS/LPG/") + lontano + QStringLiteral("/C.FSR"), "ostile");
    Scrivo(S("USER_MAPS/LPG/.nascosta/D.FSR"), "d");
    // One level deeper, under an ordinary folder whose own file has to be copied all the same.
    Scrivo(S("USER_MAPS/LPG/Opel/.git/F.FSR"), "f");
    Scrivo(S("USER_MAPS/LPG/Opel/E.FSR"), "e");
    AggModel& p = Apro();
    p.Aggiorna_Click();
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Opel/E.FSR")), "e");
    EXPECT_TRUE(QDir(fuori.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // Not even an empty folder may be left behind for a skipped one.
    EXPECT_FALSE(Esiste(P("USER_MAPS/LPG/.nascosta")));
    EXPECT_FALSE(Esiste(P("USER_MAPS/LPG/Opel/.git")));
    const QString c = p.Segnalazione.Caption();
    EXPECT_TRUE(c.startsWith(G("SEGNALAZIONE.3") + QLatin1Char(' ') + G("SALTATI") + QLatin1Char(' '))) << c.toStdString();
    // The names carry the whole path from the step's folder down, so the nested one is listed with
    // Opel in front.
    for (const QString& n : {QStringLiteral("USER_MAPS\\LPG\\") + lontano, QStringLiteral("USER_MAPS\\LPG\\.nascosta"),
                             QStringLiteral("USER_MAPS\\LPG\\Opel\\.git")})
        EXPECT_TRUE(c.contains(n)) << n.toStdString() << " in " << c.toStdString();
}

// Links on the medium (a file, a folder inside a tree, a whole step's folder)
// are not followed: nothing is copied through them and each is named.
TEST_F(Aggiornamento, LinksOnTheSourceAreSkippedAndNamed) {
    QTemporaryDir altrove;
    ASSERT_TRUE(altrove.isValid());
    // The link targets have the file types that the steps copy, so only the link itself can be the
    // reason for leaving them out.
    Scrivo(altrove.filePath("L.S19"), "l");
    Scrivo(altrove.filePath("F.FSR"), "f");
    Scrivo(altrove.filePath("M.BMP"), "m");
    Scrivo(S("SOFTWARE/W.S19"), "w");
    ASSERT_TRUE(QFile::link(altrove.filePath("L.S19"), S("SOFTWARE/L.S19")));
    Scrivo(S("USER_MAPS/LPG/Opel/E.FSR"), "e");
    ASSERT_TRUE(QFile::link(altrove.path(), S("USER_MAPS/LPG/Ponte")));
    ASSERT_TRUE(QFile::link(altrove.filePath("F.FSR"), S("USER_MAPS/LPG/G.FSR")));
    // Here the step's own top folder is the link, so the whole step has nothing to read; the two
    // trees differ only in depth from the cases above.
    ASSERT_TRUE(QFile::link(altrove.path(), S("MARK")));
    ASSERT_TRUE(QFile::link(altrove.path(), S("START_MAPS")));
    AggModel& p = Apro();
    p.Aggiorna_Click();
    EXPECT_EQ(Leggo(P("SOFTWARE/W.S19")), "w");
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Opel/E.FSR")), "e");
    // The places where the files would have landed if the links had been followed.
    for (const char* n : {"SOFTWARE/L.S19", "USER_MAPS/LPG/Ponte/F.FSR", "USER_MAPS/LPG/G.FSR", "MARK/M.BMP", "START_MAPS/F.FSR"})
        EXPECT_FALSE(Esiste(P(n))) << n;
    const QString c = p.Segnalazione.Caption();
    EXPECT_TRUE(c.startsWith(G("SEGNALAZIONE.3") + QLatin1Char(' ') + G("SALTATI") + QLatin1Char(' '))) << c.toStdString();
    // A linked folder is named once by its own path: for MARK and START_MAPS that is just the
    // folder's name.
    for (const QString& n : {QStringLiteral("SOFTWARE\\L.S19"), QStringLiteral("USER_MAPS\\LPG\\Ponte"),
                             QStringLiteral("USER_MAPS\\LPG\\G.FSR"), QStringLiteral("MARK"), QStringLiteral("START_MAPS")})
        EXPECT_TRUE(c.contains(n)) << n.toStdString() << " in " << c.toStdString();
}

TEST_F(Aggiornamento, SourcesRefusedOrWithNothingToUpdate) {
    AggModel& p = Apro();
    // Each case puts a single file on the medium. A picture alone does not make an update, though
    // the first test copies one along with the other files; the last two cases are answered with a
    // different message.
    const struct {
        const char* file;
        const char* messaggio;
    } casi[] = {{"MARK/X.BMP", "SEGNALAZIONE.1"}, {"CARICATORE/LEGGIMI.TXT", "SEGNALAZIONE.1"},
                {"PRODOTTI.INI", "SEGNALAZIONE.7"}, {"FENDARO_MAPS/x", "SEGNALAZIONE.7"}};
    for (const auto& c : casi) {
        QDir(media.path()).removeRecursively();
        // Removing the content takes the folder away as well, so it has to be made again for the
        // next case.
        QDir().mkpath(media.path());
        Scrivo(S(c.file));
        // The same page is used for all the cases, so a refusal must leave the button working.
        p.Aggiorna_Click();
        EXPECT_EQ(p.Segnalazione.Caption(), G(c.messaggio)) << c.file;
        EXPECT_FALSE(Esiste(P(c.file))) << c.file;
    }
    // The medium taken out after the folder was chosen: nothing to update.
    Scrivo(S("PRODOTTI.INI"));
    // The same file was on the medium in a case above and brought message 7; with the folder gone
    // the answer is message 1.
    ASSERT_TRUE(QDir(media.path()).removeRecursively());
    p.Aggiorna_Click();
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.1"));
    QDir().mkpath(media.path());
    // The program folder itself.
    forms::Treefolder::SetRootsSource([this] { return QStringList{folder.path()}; });
    // The tree has to be filled again after its roots change, or the program folder could not be
    // chosen in it.
    p.Treefolder1.Refill();
    ASSERT_TRUE(p.Treefolder1.Choose(folder.path()));
    p.Aggiorna_Click();
    // Taking the program folder as its own source has a message of its own.
    EXPECT_EQ(p.Segnalazione.Caption(), G("SEGNALAZIONE.0"));
}

}  // namespace
}  // namespace cadrix::test
