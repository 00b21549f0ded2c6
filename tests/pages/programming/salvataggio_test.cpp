// The calibration save page and the upload page against the test ECU: the
// pair written byte for byte, the programming of exactly the saved file, the
// road without saving, the failures that must leave the old pair as it was,
// names that must not leave the fuel folder, the guided saves and the upload.
#include "pages/programming/BancoProgrammazione.h"
#include "pages/programming/RigheSRecord.h"

#include "pages/autocal/Stato.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/LetturaMemoria.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "ecusim/Impianto.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "pages/guided/Stato.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Timer.h"
#include "platform/system/Paths.h"
#include "pages/programming/FileAppoggio.h"
#include "pages/programming/GestoriDownload.h"
#include "pages/programming/SRecord.h"
#include "pages/programming/SalvaCDX.h"
#include "pages/programming/Stato.h"
#include "pages/programming/UpLoad.h"
#include "replies/Stato.h"
#include "shell/Finestre.h"
#include "shell/Pagine.h"
#include "shell/Stato.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

// Word n of the test image: signed 16-bit values, negative ones too.
int16_t parola(int n) { return int16_t(uint16_t((n * 40503u + 12345u) & 0xFFFF)); }

QString rigaImmagine(int16_t v) {
    // Six characters for both signs, as the image's fixed records need. The negation is done on an
    // int because 32768 does not fit an int16_t.
    return v < 0 ? QStringLiteral("-%1").arg(-int(v), 5, 10, QLatin1Char('0')) : QStringLiteral("%1").arg(v, 6, 10, QLatin1Char('0'));
}

// Eight bytes a record with the line end, so record n starts at 8 * n; the failure cases use that
// to damage a chosen one. Word 0 is 012345 and word 1 is -12688.
QByteArray immagine(int righe = 4000) {
    QByteArray b;
    for (int n = 0; n < righe; ++n) b += rigaImmagine(parola(n)).toLatin1() + "\r\n";
    return b;
}

// The calibration file of the test image, built from the record layout alone.
QByteArray fileAtteso(const QDate& giorno) {
    QStringList righe;
    // Count 10, address 0000, four 30, the day as eight digits and five 30. The checksum is taken
    // over the count as well, which is why the count is part of corpo0.
    const QString corpo0 = QStringLiteral("10000030303030") + giorno.toString(QStringLiteral("ddMMyyyy")) +
                           QStringLiteral("3030303030");
    righe << QStringLiteral("S0") + corpo0 + SommaSRecord(corpo0);
    for (int r = 0; r < 100; ++r) {
        QString dati;
        // The cast to uint16_t gives a negative word its two's complement digits: -12688 becomes
        // CE70. Without it the number would be widened with its sign and take more than four
        // digits.
        for (int k = 0; k < 40; ++k) dati += QStringLiteral("%1").arg(uint16_t(parola(r * 40 + k)), 4, 16, QLatin1Char('0')).toUpper();
        righe << RigaS2(0xE0000 + uint32_t(r) * 80, dati);
    }
    righe << QStringLiteral("S804000000FB");
    return Righe(righe);
}

QByteArray memoriaAttesa() {
    QByteArray b;
    for (int n = 0; n < 4000; ++n) {
        const uint16_t w = uint16_t(parola(n));
        // High byte first, as in the S2 records: word 0, 12345, is stored as 30 39.
        b += char(w >> 8);
        b += char(w & 0xFF);
    }
    return b;
}

// Expected captions are read from the language texts instead of being spelled out, so the tests
// compare which message is shown and not its wording.
QString t(const char* sezione, const char* chiave) { return LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave)); }

// Drives the save and upload pages on the bench. Apro or AproPassoSeiGuidato opens a page, Nomi
// fills in the destination, and Corro ticks the timers until a condition holds. After that the
// files are read with leggo and altriFile and the frames with Richieste. Much of the state is
// global to the program, so a test that opens several pages has to unload each one and release the
// instances before the next.
class Salvataggio : public BancoProgrammazione {
protected:
    void SetUp() override {
        ecu.setRecord(0xA7, H("10010000000F00"));
        // These globals hold the last save's folder and name and would fill the fields of the page
        // a test opens, so they start empty.
        UltimoPercorsoOnline.clear();
        UltimoFileOnline.clear();
        box.altra = [](forms::Form&) {};  // the page's own windows run on
        // Counts the request to end the program instead of carrying it out.
        Servizi().FineProgramma = [this] { ++fine; };
    }
    void TearDown() override {
        // The pages are reached through the program's own pointers, not owned by the fixture. They
        // are unloaded first, then released and given a turn of events, while the bench they talk
        // to still stands.
        if (SalvaCDX* p = PaginaSalvaCDX()) forms::Unload(*p);
        if (UpLoad* p = PaginaUpLoad()) forms::Unload(*p);
        RilascioIstanze();
        Giro();
        BancoProgrammazione::TearDown();
    }
    // Guided step 6 of a CNG run, shown and ready to save.
    SalvaCDX* AproPassoSeiGuidato() {
        // These globals select the guided run and must be set before the page is shown, since it
        // reads its step and fuel on opening. The result can be null, so callers check it before
        // use.
        ModoGuidato = true;
        PassoGuidato = 3;
        CodicePaginaPasso = 6;
        TipoImpianto.Valore = 2;  // CNG
        MostroSalvaCDXPasso();
        SalvaCDX* p = PaginaSalvaCDX();
        EXPECT_NE(p, nullptr);
        if (p) {
            EXPECT_TRUE(Scorro([p] { return p->SalvaF.Enabled(); }, 400));
        }
        return p;
    }
    // The save page from the menu, ready once the ECU answered its status poll.
    SalvaCDX& Apro(const char* lab = "0", const char* opz = "", bool pronta = true) {
        // The link is made once in a test. A later call finds the ECU possibly restarted by the
        // run before, so it waits until the link is up, sending is free and no reply is awaited
        // (-1).
        if (!collegato_) {
            Collego(famiglia_);
            m().Show();
            collegato_ = true;
        } else {
            EXPECT_TRUE(Scorro([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }, 8000)) << CodiceAtteso;
        }
        // Written anew at each opening, because a test may have replaced or damaged the image of
        // the last one. The two flags then tell the page that an image is there and differs from
        // the ECU's.
        folder.write(QStringLiteral("CDXMAPPA.TMP"), immagine());
        ImmagineLetta = true;
        ImmagineModificata = true;
        MostroSalvaCDX(QLatin1String(lab), QLatin1String(opz));
        SalvaCDX* p = PaginaSalvaCDX();
        EXPECT_NE(p, nullptr);
        EXPECT_FALSE(p->SalvaF.Enabled());  // until the ECU answers the status poll
        Giro(5);
        if (pronta) {
            EXPECT_TRUE(Scorro([p] { return p->SalvaF.Enabled(); }, 400));
        }
        // Drops the requests logged so far, the link and the status poll, so a test's list starts
        // with what its own click sends.
        Richieste();
        return *p;
    }
    int32_t Nodo(forms::TreeView& albero, const QString& percorso) {
        // Tree indexes start at 1, which leaves 0 free to mean that no node has this path.
        for (int32_t i = 1; i <= albero.Count(); ++i)
            if (albero.FullPath(i).compare(percorso, Qt::CaseInsensitive) == 0) return i;
        return 0;
    }
    // The fuel folder picked, then the names typed key by key.
    template <class P>
    void Nomi(P& p, const QString& marca, const QString& modello, const QString& centralina, const QString& nome,
              const QString& carburante = QStringLiteral("USER_MAPS\\LPG")) {
        // The folder is picked before the names are typed, because a click on a node sets the name
        // fields itself.
        const int32_t n = Nodo(p.LMappe, carburante);
        ASSERT_GT(n, 0);
        p.LMappe_NodeClick(n);
        forms::TextBox* campi[] = {&p.NomeMarca, &p.NomeModello, &p.NomeCentralina, &p.NomeCdxMod};
        const QString testi[] = {marca, modello, centralina, nome};
        // Filled from the make down, since a changed name empties the ones after it. TypeText goes
        // through the key filter, so characters outside the allowed set are lost on the way.
        for (int i = 0; i < 4; ++i) {
            campi[i]->SetText(QString());
            forms::TypeText(*campi[i], testi[i]);
        }
    }
    // The run until `fine` (the page's timer and the send timer ticking).
    bool Corro(SalvaCDX& p, const std::function<bool()>& finito, int giri = 20000) {
        // Nothing waits on real time here: the page's timer is fired by hand while it is enabled,
        // and Invio sends what is due. The condition is tested before the ticks, so the run stops
        // in the state where it first holds. After giri rounds it gives up and returns the last
        // result.
        for (int i = 0; i < giri; ++i) {
            Giro(2);
            if (finito()) return true;
            if (p.PossoProg.Enabled()) p.PossoProg.Fire();
            Invio();
        }
        return finito();
    }
    bool Corro(UpLoad& p, const std::function<bool()>& finito, int giri = 20000) {
        for (int i = 0; i < giri; ++i) {
            Giro(2);
            if (finito()) return true;
            // The conversion timer can tick in each round but a send comes in one round out of
            // four, at i = 3, 7, 11 and so on.
            if (p.Converto.Enabled()) p.Converto.Fire();
            if (i % 4 == 3) Invio();
        }
        return finito();
    }
    // The path has no extension, so a test adds .FSR for the calibration file or .MSR for the raw
    // copy. The default is the destination made of FIAT, PUNTO, ECU1 and PROVA.
    QString base(const char* relativo = "USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA") { return folder.file(QLatin1String(relativo)); }
    static QByteArray leggo(const QString& f) {
        // Accepts the program's backslash paths as well as the folder's own. A file that cannot be
        // opened gives a marker text, which keeps it apart from an empty file in a comparison.
        QFile file(system::ResolvePath(QString(f).replace(QLatin1Char('\\'), QLatin1Char('/'))));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Files below USER_MAPS other than the given ones, and staging files anywhere.
    QStringList altriFile(const QStringList& attesi = {}) {
        QStringList r;
        QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Compared relative to the program folder, the form in which the tests name the files
            // they expect.
            const QString f = QDir(folder.path()).relativeFilePath(it.next());
            const bool staging = f.endsWith(QLatin1String(".AP1"), Qt::CaseInsensitive) ||
                                 f.endsWith(QLatin1String(".APP"), Qt::CaseInsensitive) ||
                                 f.endsWith(QLatin1String(".PART"), Qt::CaseInsensitive) ||
                                 f.compare(QLatin1String("MAP_VAR.tmp"), Qt::CaseInsensitive) == 0;
            // A staging file is reported even when it is on the expected list, and wherever it
            // lies; other files count below USER_MAPS alone.
            if (staging || (f.startsWith(QLatin1String("USER_MAPS/"), Qt::CaseInsensitive) && !attesi.contains(f)))
                r << f;
        }
        return r;
    }
    static bool contiene(const V& r, const char* prefisso) {
        // The requests are hex text, so a prefix such as 3BB7 matches on whole bytes as long as it
        // has an even number of digits.
        return std::any_of(r.begin(), r.end(), [&](const QByteArray& q) { return q.startsWith(prefisso); });
    }

    // Answers Yes until a test changes risposta, so the overwrite question does not stop a save.
    RispostaMsgBox box{forms::vbYes};  // the program's message box
    // Another name for the box's list of shown texts: clearing domande clears the box's own list.
    QStringList& domande = box.testi;
    int fine = 0;
    bool collegato_ = false;
    // Has to be changed before the first Apro; once the link is made the value is no longer read.
    const char* famiglia_ = "S&R";  // the ECU's family, until the first Apro links it
};

TEST_F(Salvataggio, TheMenuSaveWritesThePairThenProgramsExactlyThatFile) {
    SalvaCDX& p = Apro();
    Nomi(p, QStringLiteral("FIAT"), QStringLiteral("PUNTO"), QStringLiteral("ECU1"), QStringLiteral("PROVA"));
    p.SalvaF_Click();
    // The files must be right as soon as the click returns: the save is finished before the first
    // tick of the programming run.
    EXPECT_EQ(leggo(base() + ".FSR"), fileAtteso(QDate(2026, 12, 15)));
    EXPECT_EQ(altriFile({"USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.FSR"}), QStringList());
    const QString ini = folder.read(QStringLiteral("IMPOSTAZIONI.INI"));
    EXPECT_EQ(UltimoPercorsoOnline, "USER_MAPS\\LPG\\FIAT\\PUNTO\\ECU1");
    EXPECT_EQ(UltimoFileOnline, "PROVA");
    const QString fatto = t(kFinestraSalvaCDX, "SEGNALAZIONE.9");
    ASSERT_TRUE(Corro(p, [&] { return p.Segnalazione.Caption() == fatto; })) << p.Segnalazione1.Caption().toStdString();
    const V r = Richieste();
    size_t i = 0;
    // Past the last request it gives an empty text, so a run that stops early fails the next
    // comparison instead of reading beyond the list.
    auto prossima = [&]() -> QByteArray { return i < r.size() ? r[i++] : QByteArray(); };
    EXPECT_EQ(prossima(), "3BB76C090800000000FFFFFFFF");
    EXPECT_EQ(prossima(), "2701");
    EXPECT_TRUE(prossima().startsWith("2702"));
    EXPECT_TRUE(prossima().startsWith("3B98"));
    EXPECT_TRUE(prossima().startsWith("3B99"));
    while (i < r.size() && r[i].startsWith("3BB7")) ++i;  // the second sweep (errors cleared at load)
    // From here the order matters: the erase of 0E0000 to 0E3FF0, the request for its result, and
    // after that the download over the same range.
    EXPECT_EQ(prossima(), "31020E00000E3FF0");
    EXPECT_EQ(prossima(), "3302");
    EXPECT_EQ(prossima(), "340E0000000E3FF0");
    QStringList righe;
    ASSERT_TRUE(LeggoRigheFile(base() + ".FSR", righe));
    int trasferite = 0;
    while (i < r.size() && r[i].startsWith("36")) ++i, ++trasferite;
    // One 0x36 for each line of the saved file, S0 and S8 included: 1 + 100 + 1 = 102. The count
    // ties what was sent to the file on the disk.
    EXPECT_EQ(trasferite, righe.size());
    EXPECT_EQ(prossima(), "37");
    EXPECT_TRUE(prossima().startsWith("3101"));
    // The check routine's result is asked for before the reset 1101, and 81 then opens the link
    // anew.
    EXPECT_EQ(prossima(), "3301");
    EXPECT_EQ(prossima(), "1101");
    EXPECT_EQ(prossima(), "81");
    EXPECT_FALSE(download->badLine) << download->fault.toStdString();
    // The end result, apart from the frames: the ECU holds the image's 8000 bytes. Hex makes a
    // difference readable in the failure message.
    EXPECT_EQ(ecu.memory().read(0xE0000, 8000).toHex(), memoriaAttesa().toHex());
    EXPECT_TRUE(p.TastoOK.Visible());
    EXPECT_TRUE(p.TastoOK.HasFocus());  // Return answers the end of the run
    EXPECT_FALSE(p.SalvaF.Visible());
    Q_UNUSED(ini);
}

// The extended families' first write masks all eight bytes (0x08 and eight
// 0xFF) at its family's block; the others' keeps the first four (the menu save
// above).
TEST_F(Salvataggio, AnExtendedFamilysFirstWriteMasksAllEightBytes) {
    // The family is read when Apro makes the link, so it is set first.
    famiglia_ = "VLA";
    SalvaCDX& p = Apro();
    ASSERT_EQ(FamigliaCentralina, QStringLiteral("VLA"));
    Nomi(p, QStringLiteral("FIAT"), QStringLiteral("PUNTO"), QStringLiteral("ECU1"), QStringLiteral("PROVA"));
    p.SalvaF_Click();
    // Marks the place in the ECU's whole log, so that the count below covers requests made after
    // the click.
    const size_t prima = ecu.requests().size();
    ASSERT_TRUE(Corro(p, [&] { return RichiesteDel(prima, 0x3B, 0xB7) > 0; }));
    const V r = Richieste();
    const auto scrittura = std::find_if(r.begin(), r.end(), [](const QByteArray& q) { return q.startsWith("3BB7"); });
    ASSERT_NE(scrittura, r.end());
    // The block number goes low byte first: 27 02 is 0x0227 = 551. After the length 08, eight FF
    // take the place of the four 00 and four FF sent to the other family.
    EXPECT_EQ(*scrittura, "3BB7270208FFFFFFFFFFFFFFFF");  // block 551, its family's first
    EXPECT_EQ(scrittura, r.begin()) << "nothing before it";
}

// The page opens on the last save's names; passing through a field without
// changing it keeps the names shown, and Save saves into them. A name changed
// still empties the names after it.
TEST_F(Salvataggio, TheLastSavesNamesStayUntilOneIsChanged) {
    // The last save exists on the disk and in the two globals before the page opens, so the tree
    // has a node for it and the fields start filled.
    folder.write(QStringLiteral("USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.FSR"), "old calibration\r\n");
    UltimoPercorsoOnline = QStringLiteral("USER_MAPS\\LPG\\FIAT\\PUNTO\\ECU1");
    UltimoFileOnline = QStringLiteral("PROVA");
    SalvaCDX& p = Apro();
    forms::TextBox* campi[] = {&p.NomeMarca, &p.NomeModello, &p.NomeCentralina, &p.NomeCdxMod};
    auto testi = [&] {
        QStringList r;
        for (forms::TextBox* c : campi) r << c->Text();
        return r;
    };
    const QStringList ultimi{"FIAT", "PUNTO", "ECU1", "PROVA"};
    ASSERT_EQ(testi(), ultimi);
    // The focus through every field, then to Save.
    for (forms::TextBox* c : campi) {
        // Focus gained and lost with no text set in between must not count as a change.
        c->GotFocus();
        c->LostFocus();
    }
    EXPECT_EQ(testi(), ultimi);
    domande.clear();
    p.SalvaF_Click();
    EXPECT_EQ(p.Segnalazione1.Caption(), QString()) << p.Segnalazione1.Caption().toStdString();
    EXPECT_TRUE(domande.contains(TestoSegnalazione("SEGNALAZIONE_8")));  // overwrite the last save?
    EXPECT_EQ(leggo(base() + ".FSR"), fileAtteso(QDate(2026, 12, 15)));
    forms::Unload(p);
    RilascioIstanze();
    // The page was unloaded with its programming run still pending. The next Apro waits for -1, so
    // the awaited code is cleared by hand.
    CodiceAtteso = -1;

    // A make typed over the shown one: model, ECU and name go.
    SalvaCDX& q = Apro();
    forms::TextBox* marca[] = {&q.NomeMarca, &q.NomeModello};
    // The first round changes the make and the second the model. In both the names after the
    // changed one go, while a make before it stays.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // A click on the last save's node brings back the names the round before emptied.
        q.LMappe_NodeClick(IndiceNodoUltimoPercorso);
        ASSERT_EQ(q.NomeCdxMod.Text(), QStringLiteral("PROVA"));
        marca[i]->GotFocus();
        marca[i]->SetText(QStringLiteral("LANCIA"));
        marca[i]->LostFocus();
        EXPECT_EQ(marca[i]->Text(), QStringLiteral("LANCIA"));
        EXPECT_TRUE(q.NomeCentralina.Text().isEmpty());
        EXPECT_TRUE(q.NomeCdxMod.Text().isEmpty());
        if (i == 0) EXPECT_TRUE(q.NomeModello.Text().isEmpty());
        else EXPECT_EQ(q.NomeMarca.Text(), QStringLiteral("FIAT"));
    }
}

TEST_F(Salvataggio, TastoOkGoesWhereTheOpenerAskedAndNinetyNineEndsAtTheReset) {
    {
        // The arguments say where TastoOK leads: with 1 and 4 it asks the program for calibration
        // page 4.
        SalvaCDX& p = Apro("1", "4");
        int16_t aperta = -1;
        Servizi().AproPaginaTaratura = [&](int16_t o) { aperta = o; };
        Nomi(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
        p.SalvaF_Click();
        ASSERT_TRUE(Corro(p, [&] { return p.TastoOK.Visible(); }));
        // The button closes the save page itself, so p must not be used after this click.
        p.TastoOK_Click();
        EXPECT_EQ(aperta, 4);
        EXPECT_EQ(PaginaSalvaCDX(), nullptr);
        EXPECT_TRUE(VerificoEsistenzaFile(folder.file("CDXMAPPA.TMP")));  // the page opens on the same image
    }
    // With 99 nothing is clicked after the save: the end of the program is asked for by the run
    // itself and counted in fine.
    SalvaCDX& p = Apro("99");
    Nomi(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("E"));
    p.SalvaF_Click();
    ASSERT_TRUE(Corro(p, [&] { return fine > 0; }));
    const V r = Richieste();
    EXPECT_EQ(r.back(), "1101");  // the end comes at the reset's acknowledgement, before any new link
}

// The image read from the ECU saved and programmed back: the ECU comes back
// with the same identification, so the calibration menu keeps the VSR page;
// only the ticks of the changed pages go (the ECU holds a new calibration).
TEST_F(Salvataggio, ProgrammingTheReadImageBackKeepsTheMenuOfTheSameEcu) {
    SalvaCDX& p = Apro("1");
    // Done after Apro, which links to the ECU and writes the artificial image. The sample's memory
    // is then read out and takes that image's place, so the file saved equals what the ECU already
    // holds.
    ecusim::UseInstallation(ecu, *ecusim::SampleOf(QStringLiteral("S&R")));
    const QByteArray memoria = ecu.memory().read(0xE0000, 8000);
    QByteArray letta;  // as the memory read stores it
    // Two memory bytes make a word, high byte first. They pass through uint8_t because a plain
    // char may be signed, and its sign bits would spoil the high half of the word.
    for (int n = 0; n < 4000; ++n)
        letta += rigaImmagine(int16_t(uint16_t(uint8_t(memoria[2 * n]) << 8 | uint8_t(memoria[2 * n + 1])))).toLatin1() + "\r\n";
    folder.write(QStringLiteral("CDXMAPPA.TMP"), letta);
    const QString calibrazione = IdentificazioneCentralina.CodiceCalibrazione;
    // A copy taken before the run, to be sure that the entry was there and enabled to begin with.
    const VoceOpzioneMenu vsr = TabellaMenu[kMessaPunto].Opzioni[kPagVSR];
    ASSERT_TRUE(vsr.Presente && vsr.Abilitata);
    ASSERT_NE(CaratteristicheCentralina.VSR, 0);
    // Two ticks set by hand, so the loop at the end has something to find cleared.
    PagineModificate[kPagVSR] = true;
    PagineModificate[4] = true;
    Nomi(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("VSR"));
    p.SalvaF_Click();
    const QString fatto = t(kFinestraSalvaCDX, "SEGNALAZIONE.9");
    ASSERT_TRUE(Corro(p, [&] { return p.Segnalazione.Caption() == fatto; }));
    EXPECT_TRUE(contiene(Richieste(), "1A80"));  // identified again after the reset
    // Compared after the reset and the new identification, so it shows what the ECU reports and
    // not a value left over.
    EXPECT_EQ(IdentificazioneCentralina.CodiceCalibrazione, calibrazione);
    EXPECT_NE(CaratteristicheCentralina.VSR, 0);
    EXPECT_TRUE(TabellaMenu[kMessaPunto].Opzioni[kPagVSR].Presente);
    EXPECT_TRUE(TabellaMenu[kMessaPunto].Opzioni[kPagVSR].Abilitata);
    for (size_t i = 0; i < PagineModificate.size(); ++i) EXPECT_FALSE(PagineModificate[i]) << i;
}

TEST_F(Salvataggio, NoResetsTheEcuAndWritesNothing) {
    SalvaCDX& p = Apro();
    p.NoF_Click();
    const QString fatto = t(kFinestraSalvaCDX, "SEGNALAZIONE.12");
    ASSERT_TRUE(Corro(p, [&] { return p.Segnalazione.Caption() == fatto; }));
    const V r = Richieste();
    // More may follow, since the page links to the ECU again after the reset; the first three
    // requests are the answer to No.
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0], "3BCE00");
    EXPECT_EQ(r[1], "1101");
    EXPECT_EQ(r[2], "81");
    EXPECT_EQ(altriFile(), QStringList());
    EXPECT_TRUE(p.TastoOK.Visible());
    EXPECT_TRUE(p.TastoOK.HasFocus());
}

TEST_F(Salvataggio, HardLockWithAChangedPageSavesWithoutProgramming) {
    SalvaCDX& p = Apro();
    CaratteristicheCentralina.LockHard = 1;
    PagineModificate.fill(false);
    // Of the two ticks the one on page 2 decides: with it set beside the tank page's, the file is
    // written but the ECU is not programmed.
    PagineModificate[5] = true;  // the tank page alone still programs
    PagineModificate[2] = true;
    Nomi(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
    p.SalvaF_Click();
    EXPECT_NE(leggo(base("USER_MAPS/LPG/A/B/C/D") + ".FSR"), "<missing>");
    // Gives a run started by mistake the turns it would need to send its first write, 3BB7.
    Giro(20);
    for (int k = 0; k < 10; ++k) Invio();
    EXPECT_FALSE(contiene(Richieste(), "3BB7"));
    EXPECT_TRUE(p.TastoOK.Visible());
    EXPECT_TRUE(p.TastoOK.HasFocus());
    EXPECT_EQ(p.Segnalazione.Caption(), t(kFinestraSalvaCDX, "SEGNALAZIONE.13"));
    // The tick goes although nothing was programmed: the finished save is enough to clear it.
    EXPECT_FALSE(PagineModificate[2]);
}

// Every failure of the write: the old pair stays byte for byte, nothing is
// staged, nothing is sent, and the page is ready to save again.
TEST_F(Salvataggio, AFailedWriteKeepsTheOldPairAndNeverPrograms) {
    struct Caso {
        const char* nome;
        // Runs after the old pair is in place and before the click, so that it can change
        // permissions, replace the image or occupy a staging name.
        std::function<void()> prepara;
        const char* attesa;  // question shown, or the prompt in Segnalazione1
    };
    const std::vector<Caso> casi = {
        {"read-only target", [this] { QFile::setPermissions(base() + ".FSR", QFile::ReadOwner); }, "SEGNALAZIONE_48"},
        {"letters in an image record", [this] {
             QByteArray im = immagine();
             // The six digits at record index 2000 change and its line end stays, so the image
             // keeps its 32000 bytes and the fault shows when that record is converted.
             im.replace(8 * 2000, 6, "00A0B0");
             folder.write(QStringLiteral("CDXMAPPA.TMP"), im);
         }, "SEGNALAZIONE_48"},
        {"image ending before its counted lines", [this] {
             QByteArray im = immagine();
             // The star takes the first character of the record at index 100.
             im.replace(8 * 100, 1, "*");  // not counted: the lines run out
             folder.write(QStringLiteral("CDXMAPPA.TMP"), im);
         }, "SEGNALAZIONE_48"},
        {"raw copy read-only (NRK)", [this] {
             // The raw copy is written in this edition, so its target has to be refused here too.
             // The calibration file must then stay old as well, not be replaced alone.
             FlagEdizione.EdizioneNRK = true;
             QFile::setPermissions(base() + ".MSR", QFile::ReadOwner);
         }, "SEGNALAZIONE_48"},
        // A full disk: the staging file is one that takes no byte.
        {"a full disk", [this] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), base() + ".APP")); }, "SEGNALAZIONE_48_DISCO"},
        {"a full disk for the raw copy (NRK)", [this] {
             // The raw copy has its own staging name, given by FileParziale. The link to /dev/full
             // lets the file open but makes writes fail for want of space.
             FlagEdizione.EdizioneNRK = true;
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), FileParziale(base() + EstensioneImmagineMappa)));
         }, "SEGNALAZIONE_48_DISCO"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SalvaCDX& p = Apro();
        QDir().mkpath(QFileInfo(base()).path());
        // Makes the pair writable before it is written again. In the first round the files do not
        // exist yet and the calls change nothing.
        QFile::setPermissions(base() + ".FSR", QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(base() + ".MSR", QFile::ReadOwner | QFile::WriteOwner);
        folder.write(QStringLiteral("USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.FSR"), "old calibration\r\n");
        folder.write(QStringLiteral("USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.MSR"), "old raw copy\r\n");
        c.prepara();
        domande.clear();
        Nomi(p, QStringLiteral("FIAT"), QStringLiteral("PUNTO"), QStringLiteral("ECU1"), QStringLiteral("PROVA"));
        p.SalvaF_Click();
        ASSERT_FALSE(domande.empty());
        // A full disk says so, and where.
        const QString attesa = TestoSegnalazione(c.attesa, true);
        // The two disk-full texts have a place for the folder, filled in here with the system's
        // own separators; the others are compared as they stand.
        EXPECT_EQ(domande.back(), std::string_view(c.attesa).ends_with("_DISCO")
                                      ? attesa.arg(QDir::toNativeSeparators(QFileInfo(base()).path()))
                                      : attesa);
        // Both halves are checked in every case: a failure in one file must not leave a new
        // calibration beside an old raw copy, or the reverse.
        EXPECT_EQ(leggo(base() + ".FSR"), "old calibration\r\n");
        EXPECT_EQ(leggo(base() + ".MSR"), "old raw copy\r\n");
        EXPECT_EQ(altriFile({"USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.FSR", "USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.MSR"}),
                  QStringList());
        // Ten rounds of timer and sender, enough for a run started in spite of the failure to show
        // its first frame.
        for (int k = 0; k < 10; ++k) {
            if (p.PossoProg.Enabled()) p.PossoProg.Fire();
            Invio();
            Giro(2);
        }
        EXPECT_FALSE(contiene(Richieste(), "3BB7"));
        EXPECT_TRUE(p.SalvaF.Enabled() && p.SalvaF.Visible());
        EXPECT_TRUE(p.NoF.Enabled() && p.EsciF.Enabled());
        EXPECT_FALSE(p.TastoOK.Visible());
        EXPECT_EQ(fine, 0);
        QFile::setPermissions(base() + ".FSR", QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(base() + ".MSR", QFile::ReadOwner | QFile::WriteOwner);
        // A global flag that two of the cases set; left on, it would make the later cases write a
        // raw copy.
        FlagEdizione.EdizioneNRK = false;
        forms::Unload(p);
        RilascioIstanze();
    }
}

TEST_F(Salvataggio, OverwriteNoTouchesNothingAndAFolderThatCannotBeMadeIsRefused) {
    SalvaCDX& p = Apro();
    folder.write(QStringLiteral("USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.FSR"), "old calibration\r\n");
    // The names lead to an existing file, so the click asks before it writes, and No ends the save
    // there.
    box.risposta = forms::vbNo;
    Nomi(p, QStringLiteral("FIAT"), QStringLiteral("PUNTO"), QStringLiteral("ECU1"), QStringLiteral("PROVA"));
    p.SalvaF_Click();
    ASSERT_EQ(domande.size(), 1);
    EXPECT_EQ(domande[0], TestoSegnalazione("SEGNALAZIONE_8"));
    EXPECT_EQ(leggo(base() + ".FSR"), "old calibration\r\n");
    // A file where the ECU folder should be.
    folder.write(QStringLiteral("USER_MAPS/LPG/FIAT/PUNTO/ECU2"), "a file\r\n");
    // The new ECU name has no calibration file, so no overwrite question comes; the save stops
    // when it has to make the folder.
    Nomi(p, QStringLiteral("FIAT"), QStringLiteral("PUNTO"), QStringLiteral("ECU2"), QStringLiteral("PROVA"));
    p.SalvaF_Click();
    EXPECT_EQ(p.Segnalazione1.Caption(), t(kFinestraSalvaCDX, "SEGNALAZIONE1.1"));
    EXPECT_EQ(altriFile({"USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.FSR", "USER_MAPS/LPG/FIAT/PUNTO/ECU2"}), QStringList());
    EXPECT_FALSE(contiene(Richieste(), "3BB7"));
}

// Names typed, pasted or picked: only single components inside the fuel folder.
TEST_F(Salvataggio, NamesStayInsideTheFuelFolder) {
    SalvaCDX& p = Apro();
    // Keys outside the set never reach the field.
    Nomi(p, QStringLiteral("FI.A T"), QStringLiteral("P/U\\N"), QStringLiteral("E:1"), QStringLiteral(".."));
    // The dot and the space of FI.A T are dropped key by key, as are the slashes of the model, the
    // colon of the ECU and both dots of the name.
    EXPECT_EQ(p.NomeMarca.Text(), "FIAT");
    EXPECT_EQ(p.NomeModello.Text(), "PUN");
    EXPECT_EQ(p.NomeCentralina.Text(), "E1");
    EXPECT_EQ(p.NomeCdxMod.Text(), "");
    struct Caso {
        const char *marca, *modello, *centralina, *nome, *prompt;
    };
    // The prompt tells which field was refused: 1.6 the make, 1.7 the model, 1.8 the ECU, 1.9 the
    // name. An empty field gets the same prompt as a forbidden one.
    const Caso casi[] = {
        {"..", "B", "C", "D", "SEGNALAZIONE1.6"},     {"A", "..\\..", "C", "D", "SEGNALAZIONE1.7"},
        {"A", "B", "C:", "D", "SEGNALAZIONE1.8"},    {"A", "B", "C", "..\\..\\X", "SEGNALAZIONE1.9"},
        {"A", "B", "C", "D.E", "SEGNALAZIONE1.9"},   {"A/B", "B", "C", "D", "SEGNALAZIONE1.6"},
        {"A", "B", ".", "D", "SEGNALAZIONE1.8"},     {"", "B", "C", "D", "SEGNALAZIONE1.6"},
        {"A", "B", "C", "", "SEGNALAZIONE1.9"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.marca) + "|" + c.modello + "|" + c.centralina + "|" + c.nome);
        const int32_t n = Nodo(p.LMappe, QStringLiteral("USER_MAPS\\LPG"));
        // Picks the fuel folder again, so a refusal can only come from the names set below.
        p.LMappe_NodeClick(n);
        // Pasted text: set as it stands.
        p.NomeMarca.SetText(QLatin1String(c.marca));
        p.NomeModello.SetText(QLatin1String(c.modello));
        p.NomeCentralina.SetText(QLatin1String(c.centralina));
        p.NomeCdxMod.SetText(QLatin1String(c.nome));
        p.SalvaF_Click();
        EXPECT_EQ(p.Segnalazione1.Caption(), t(kFinestraSalvaCDX, c.prompt));
    }
    // No fuel folder chosen.
    p.LMappe_NodeClick(1);
    p.SalvaF_Click();
    EXPECT_EQ(p.Segnalazione1.Caption(), t(kFinestraSalvaCDX, "SEGNALAZIONE1.0"));
    EXPECT_EQ(altriFile(), QStringList());
    // altriFile looks below USER_MAPS, apart from staging files, so a file that climbed to the
    // program folder is looked for by name.
    EXPECT_FALSE(QFileInfo::exists(folder.file("X.FSR")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("USER_MAPS/X.FSR")));
}

TEST_F(Salvataggio, FolderNamesPickedInTheTreeAreTakenAsTheyStand) {
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/LPG/ALFA ROMEO/147 1.6/V 1.2")));
    SalvaCDX& p = Apro();
    // The tree is filled again from the disk, so that the folders made above have nodes.
    p.RiempioAlberoMappeSalvataggio();
    const int32_t n = Nodo(p.LMappe, QStringLiteral("USER_MAPS\\LPG\\ALFA ROMEO\\147 1.6\\V 1.2"));
    ASSERT_GT(n, 0);
    p.LMappe_NodeClick(n);
    // The space here and the dot in the ECU's name would be dropped if typed. They exist on the
    // disk already, so a pick brings them in unchanged and the save accepts them.
    EXPECT_EQ(p.NomeMarca.Text(), "ALFA ROMEO");
    EXPECT_EQ(p.NomeCentralina.Text(), "V 1.2");
    forms::TypeText(p.NomeCdxMod, QStringLiteral("N1"));
    p.SalvaF_Click();
    EXPECT_EQ(leggo(base("USER_MAPS/LPG/ALFA ROMEO/147 1.6/V 1.2/N1") + ".FSR"), fileAtteso(QDate(2026, 12, 15)));
}

TEST_F(Salvataggio, TheEcuSilentOrRefusingTheCheckEndsTheRunWithoutSuccess) {
    SalvaCDX& p = Apro();
    Nomi(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
    const QString errore = t(kFinestraSalvaCDX, "SEGNALAZIONE.11");
    // Silent at the erase: the ECU may be left with no program.
    ecu.addFault(ecusim::FaultRule::Silent(0x31).at(0x02));
    p.SalvaF_Click();
    // 604 is the code awaited while the erase has no answer. TimeOut then plays the expiry without
    // waiting for it.
    ASSERT_TRUE(Corro(p, [&] { return CodiceAtteso == 604; }));
    TimeOut();
    // Two texts joined by a space: the failure itself, then the warning about what the ECU may now
    // hold.
    EXPECT_EQ(p.Segnalazione1.Caption(), errore + QLatin1Char(' ') + TestoSegnalazione("SEGNALAZIONE_22"));
    // The failed run also gives up the image that was read.
    EXPECT_FALSE(ImmagineLetta);
    EXPECT_TRUE(p.SalvaF.Visible() && p.NoF.Visible() && p.EsciF.Visible());
    EXPECT_FALSE(p.TastoOK.Visible());
    EXPECT_FALSE(p.BarraPercentuale.Visible());
    // A bad check result: the reset under 9999, never the success text.
    forms::Unload(p);
    RilascioIstanze();
    CodiceAtteso = -1;
    SalvaCDX& q = Apro();
    Nomi(q, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("E"));
    // This time the erase and the download go through and the result of routine 01 is bad, so the
    // failure comes at the last step before the reset.
    ecu.addFault(ecusim::FaultRule::Result(0x01, 0x33).at(0x01));
    // The count before the run, since an earlier reset must not satisfy the wait below.
    const int reset0 = ecu.programming().resets;
    q.SalvaF_Click();
    ASSERT_TRUE(Corro(q, [&] { return ecu.programming().resets > reset0; }));
    // A reset after a failure is awaited under 9999, and this keeps its acknowledgement from being
    // taken for the end of a good run.
    EXPECT_EQ(CodiceAtteso, 9999);
    EXPECT_EQ(q.Segnalazione.Caption(), errore);
    EXPECT_TRUE(q.SalvaF.Visible() || q.Esci.Enabled());
    EXPECT_NE(q.Segnalazione.Caption(), t(kFinestraSalvaCDX, "SEGNALAZIONE.9"));
}

// Program after save, lost at the erase or after it: the ECU may hold none of
// what the pages wrote, and no page keeps its tick.
TEST_F(Salvataggio, AnEraseLeavesNoPageTickedHoweverTheRunEnds) {
    struct Caso {
        const char* nome;
        int sid, sub;
    } casi[] = {{"erase lost", 0x31, 0x02}, {"download lost", 0x34, -1}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SalvaCDX& p = Apro();
        // The first letter of the case, e or d, becomes the calibration's name, so the second
        // round saves to a file of its own.
        Nomi(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString::fromLatin1(c.nome).left(1));
        ecu.clearFaults();
        // A sub of -1 stands for whatever follows the service byte, as the 0x34 has no routine
        // number to match.
        ecu.addFault(ecusim::FaultRule::Silent(c.sid).at(c.sub));
        PagineModificate.fill(false);
        // Ticked after the page is open and before the click, so that the run has two ticks to
        // clear.
        PagineModificate[0] = true;  // installation
        PagineModificate[5] = true;  // tank
        const size_t prima = ecu.requests().size();
        p.SalvaF_Click();
        // Waits until the silenced request is in the ECU's log and sending is blocked for its
        // reply; a time-out played earlier would strike another step.
        ASSERT_TRUE(Corro(p, [&] { return RichiesteDel(prima, c.sid, c.sub) > 0 && !PossoInviare; }));
        Giro(10);
        TimeOut();
        for (size_t i = 0; i < PagineModificate.size(); ++i) EXPECT_FALSE(PagineModificate[i]) << i;
        forms::Unload(p);
        RilascioIstanze();
        CodiceAtteso = -1;
    }
}

// A refusal or a lost reply after the erase: the page says the ECU may hold no
// valid program, as the programming page says it; before the erase only that
// the save failed.
TEST_F(Salvataggio, ARefusalAfterTheEraseSaysTheEcuMayHoldNoProgram) {
    struct Caso {
        const char* nome;
        int servizio;
        QString segnalazione1;
    };
    // The third case is the contrast: 0x27 comes before the erase, the ECU's program is untouched,
    // and Segnalazione1 stays empty.
    const Caso casi[] = {
        {"the download refused", 0x34, TestoSegnalazione("SEGNALAZIONE_22")},
        {"the erase refused", 0x31, TestoSegnalazione("SEGNALAZIONE_22")},
        {"the security access refused", 0x27, QString()},
    };
    // The download answered 74 80 (not ready), then its reply awaited in vain.
    {
        SCOPED_TRACE("the download not accepted");
        SalvaCDX& p = Apro();
        Nomi(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
        download->refuse = 1;
        p.SalvaF_Click();
        // The bench takes refuse back to 0 when it has used it, which marks the moment the
        // download was answered.
        ASSERT_TRUE(Corro(p, [&] { return download->refuse == 0; }));
        Giro(10);
        TimeOut();
        EXPECT_EQ(p.Segnalazione1.Caption(),
                  t(kFinestraSalvaCDX, "SEGNALAZIONE.11") + QLatin1Char(' ') + TestoSegnalazione("SEGNALAZIONE_22"));
        EXPECT_NE(p.Segnalazione.Caption(), t(kFinestraSalvaCDX, "SEGNALAZIONE.9"));
        forms::Unload(p);
        RilascioIstanze();
        CodiceAtteso = -1;
    }
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SalvaCDX& p = Apro();
        Nomi(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
        // The -1 repeats the refusal at each request of the service, so a second try cannot carry
        // the run past it.
        ecu.addFault(ecusim::FaultRule::Negative(0x22, c.servizio, -1));
        const int reset0 = ecu.programming().resets;
        p.SalvaF_Click();
        ASSERT_TRUE(Corro(p, [&] { return p.Segnalazione.Caption() == t(kFinestraSalvaCDX, "SEGNALAZIONE.11"); }));
        EXPECT_EQ(p.Segnalazione1.Caption(), c.segnalazione1);
        // The ECU restarted after the refusal: the texts stand.
        ecu.clearFaults();
        // Waits for the reset, the free awaited code and the new link. The result is not checked,
        // because the texts below are what counts.
        Corro(p, [&] { return ecu.programming().resets > reset0 && CodiceAtteso == -1 && CollegamentoAttivo; }, 4000);
        EXPECT_EQ(p.Segnalazione.Caption(), t(kFinestraSalvaCDX, "SEGNALAZIONE.11"));
        EXPECT_EQ(p.Segnalazione1.Caption(), c.segnalazione1);
        EXPECT_NE(p.Segnalazione.Caption(), t(kFinestraSalvaCDX, "SEGNALAZIONE.9"));
        forms::Unload(p);
        RilascioIstanze();
        CodiceAtteso = -1;
    }
}

TEST_F(Salvataggio, VariatorSoftwareIsMergedAndAnUnsafeNameCountsAsMissing) {
    // The merge: the calibration without S8, the software's S1 lines, the last S8.
    folder.write(QStringLiteral("T.FSR"), Righe({"S0030000FC", RigaS2(0xE0000, "0102"), "S804000000FB"}));
    // Two bytes, AA BB, at address 1000. The bytes 05, 10, 00, AA and BB add up to 17A, so the
    // checksum is 85.
    const QString s1 = QStringLiteral("S1051000AABB") + SommaSRecord(QStringLiteral("051000AABB"));
    folder.write(QStringLiteral("SOFTWARE/V.S19"), Righe({"4C4F41444552303030303030", s1, RigaS2(0xF0000, "00"), "S9030000FC"}));
    const QString unito = UniscoSoftwareTaratura(folder.file("T.FSR"), folder.file("SOFTWARE/V.S19"));
    // The software's S1 goes in before the closing S8. Its first line, its S2 and its S9 are left
    // out, and the calibration's own lines keep their places.
    EXPECT_EQ(leggo(unito), Righe({"S0030000FC", RigaS2(0xE0000, "0102"), s1, "S804000000FB"}));
    // A software with no S1 line: the calibration as it stands, its S8 last.
    folder.write(QStringLiteral("SOFTWARE/N.S19"), Righe({"4C4F41444552303030303030", RigaS2(0xF0000, "00"), "S9030000FC"}));
    UniscoSoftwareTaratura(folder.file("T.FSR"), folder.file("SOFTWARE/N.S19"));
    EXPECT_EQ(leggo(unito), Righe({"S0030000FC", RigaS2(0xE0000, "0102"), "S804000000FB"}));
    // A missing input leaves no merge file, an old one included.
    UniscoSoftwareTaratura(folder.file("T.FSR"), folder.file("SOFTWARE/MANCA.S19"));
    EXPECT_EQ(leggo(unito), "<missing>");

    // The first name leads from SOFTWARE to T.FSR, which does exist in the program folder: it is
    // the path in the name that is refused, not the want of a file.
    for (const char* nome : {"../T.FSR", "MANCA.S19"}) {
        SCOPED_TRACE(nome);
        SalvaCDX& p = Apro();
        SoftwareVariatoreScelto = QLatin1String(nome);
        Nomi(p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
        p.SalvaF_Click();
        // The save itself succeeds and starts the timer; the software is looked for at a tick, and
        // the timer stops when it is not accepted.
        ASSERT_TRUE(Corro(p, [&] { return !p.PossoProg.Enabled(); }));
        EXPECT_EQ(p.Segnalazione1.Caption(), TestoSegnalazione("SEGNALAZIONE_48", true));
        EXPECT_FALSE(contiene(Richieste(), "3BB7"));
        EXPECT_EQ(leggo(unito), "<missing>");
        forms::Unload(p);
        RilascioIstanze();
    }
    // The chosen software is a global and would be merged into a later test's run.
    SoftwareVariatoreScelto.clear();
}

// Programming after the save: a line over an earlier line's bytes, in the
// saved file (changed on the disk before the run) or in the variator's
// software, refuses the run by the file and the line before any frame.
TEST_F(Salvataggio, ALineOverAnEarlierLineIsRefusedBeforeTheRun) {
    const QString s1 = QStringLiteral("S1051000AABB") + SommaSRecord(QStringLiteral("051000AABB"));
    // One byte, CC, at address 1001, which the record above already filled with BB.
    const QString s1Sopra = QStringLiteral("S1041001CC") + SommaSRecord(QStringLiteral("041001CC"));
    struct Caso {
        const char* nome;
        const char* variatore;
        std::function<void()> guasto;
        QString file;
        int riga;
    };
    const std::vector<Caso> casi = {
        {"the saved file", "",
         [this] {
             QStringList r;
             ASSERT_TRUE(LeggoRigheFile(base() + ".FSR", r));
             r.insert(7, RigaS2(0xE0000 + 3 * 80 + 10, QStringLiteral("FFFF")));
             folder.write(QStringLiteral("USER_MAPS/LPG/FIAT/PUNTO/ECU1/PROVA.FSR"), Righe(r));
         },
         QStringLiteral("PROVA.FSR"), 8},
        {"the variator's software", "V.S19",
         [this, s1, s1Sopra] {
             folder.write(QStringLiteral("SOFTWARE/V.S19"), Righe({"4C4F41444552303030303030", s1, s1Sopra, "S9030000FC"}));
         },
         QStringLiteral("V.S19"), 3},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SalvaCDX& p = Apro();
        SoftwareVariatoreScelto = QLatin1String(c.variatore);
        Nomi(p, QStringLiteral("FIAT"), QStringLiteral("PUNTO"), QStringLiteral("ECU1"), QStringLiteral("PROVA"));
        // In the second round the damaged file of the first is still there; the box answers Yes
        // and the save replaces it whole.
        p.SalvaF_Click();
        // The page has saved and the run has not ticked yet: the one moment when the file can be
        // damaged between the two.
        ASSERT_TRUE(p.PossoProg.Enabled());
        c.guasto();
        ASSERT_TRUE(Corro(p, [&] { return !p.PossoProg.Enabled(); }));
        EXPECT_EQ(p.Segnalazione1.Caption(), TestoSegnalazione("SEGNALAZIONE_18") + QLatin1Char(' ') +
                                                 t(kFinestraTaraturaA, "RIGAERRATA").arg(c.file).arg(c.riga));
        for (int k = 0; k < 10; ++k) {
            Invio();
            Giro(2);
        }
        // No frame of the programming steps may have gone out. Status polls can still be in the
        // list and are not held against the run.
        for (const QByteArray& r : Richieste())
            for (const char* run : {"3BB7", "27", "31", "34", "36"}) EXPECT_FALSE(r.startsWith(run)) << r.toStdString();
        EXPECT_TRUE(p.SalvaF.Enabled() || p.Esci.Enabled());
        forms::Unload(p);
        RilascioIstanze();
    }
    SoftwareVariatoreScelto.clear();
}

TEST_F(Salvataggio, GuidedStepsSixAndEight) {
    Collego("S&R");
    m().Show();
    folder.write(QStringLiteral("CDXMAPPA.TMP"), immagine());
    // Gives the tree a CNG folder with something in it, since a guided run offers the folder of
    // its own fuel.
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/CNG/X")));
    SalvaCDX* p = AproPassoSeiGuidato();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CartellaCarburante, "USER_MAPS\\CNG");
    // The other fuel's folder is not listed at all, so a guided save cannot end up in it.
    EXPECT_EQ(Nodo(p->LMappe, QStringLiteral("USER_MAPS\\LPG")), 0);
    EXPECT_FALSE(p->NoF.Visible());
    ASSERT_TRUE(p->SalvaF.Enabled());
    EXPECT_TRUE(p->IndietroTar.Enabled());
    forms::TypeText(p->NomeMarca, QStringLiteral("M"));
    forms::TypeText(p->NomeModello, QStringLiteral("N"));
    forms::TypeText(p->NomeCentralina, QStringLiteral("O"));
    forms::TypeText(p->NomeCdxMod, QStringLiteral("P"));
    p->AvantiTar_Click();  // not before a completed run
    // The same page is still open: the click was ignored.
    EXPECT_EQ(PaginaSalvaCDX(), p);
    p->SalvaF_Click();
    ASSERT_TRUE(Corro(*p, [&] { return p->AvantiTar.Visible(); }));
    EXPECT_EQ(p->Segnalazione.Caption(), t(kFinestraSalvaCDX, "SEGNALAZIONE.8"));
    EXPECT_TRUE(p->IndietroTar.Visible() && p->EsciF.Visible());
    // A resize keeps the way forward of the finished save.
    p->Form_Resize();
    EXPECT_TRUE(p->AvantiTar.Visible() && p->IndietroTar.Visible() && p->EsciF.Visible());
    // Step 8 takes its names from this path, so it has to end in the folder and name just saved.
    EXPECT_TRUE(PercorsoUltimoSalvataggio.endsWith("USER_MAPS\\CNG\\M\\N\\O\\P")) << PercorsoUltimoSalvataggio.toStdString();
    // Kept for comparison with the file that step 8 writes over it.
    const QByteArray primo = leggo(base("USER_MAPS/CNG/M/N/O/P") + ".FSR");
    ASSERT_NE(primo, "<missing>");
    forms::Unload(*p);
    RilascioIstanze();

    // Step 8: the names of step 6 locked, no list, overwritten without a question.
    QByteArray im = immagine();
    // Word 0 becomes 7 and keeps its six characters. The file and the first two ECU bytes, 00 07,
    // can then be told from those of step 6.
    im.replace(0, 6, "000007");
    folder.write(QStringLiteral("CDXMAPPA.TMP"), im);
    CodicePaginaPasso = 8;
    // Called before the page is shown, so that the fields are filled and locked as it opens.
    ImpostoNomiSalvataggioGuidato(PercorsoUltimoSalvataggio);
    MostroSalvaCDXPasso();
    p = PaginaSalvaCDX();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->NomeMarca.Text(), "M");
    EXPECT_EQ(p->NomeCdxMod.Text(), "P");
    EXPECT_TRUE(p->NomeCdxMod.Locked());
    EXPECT_FALSE(p->ListaFXW1.Visible());
    EXPECT_FALSE(p->LMappe.Enabled());
    // The prompt over the locked names, in every language, asks nothing of them.
    EXPECT_EQ(p->Segnalazione1.Caption(), t(kFinestraSalvaCDX, "SEGNALAZIONE1.2"));
    {
        const QString prima = LinguaCorrente;
        const std::pair<const char*, const char*> imperativi[] = {
            {"ITALIANO", "Compilare"}, {"ENGLISH", "Fill in"}, {"ESPANOL", "Rellene"}};
        // Each language's text is checked for its own imperative, with the global language
        // switched for the reading and put back after the loop.
        for (auto [lingua, compilare] : imperativi) {
            LinguaCorrente = QLatin1String(lingua);
            EXPECT_FALSE(t(kFinestraSalvaCDX, "SEGNALAZIONE1.2").startsWith(QLatin1String(compilare))) << lingua;
        }
        LinguaCorrente = prima;
    }
    ASSERT_TRUE(Scorro([p] { return p->SalvaF.Enabled(); }, 400));
    domande.clear();
    Richieste();
    p->SalvaF_Click();
    EXPECT_TRUE(domande.empty());
    // It differs because of word 0, which shows that the file was written again even though no
    // question was asked.
    EXPECT_NE(leggo(base("USER_MAPS/CNG/M/N/O/P") + ".FSR"), primo);
    ASSERT_TRUE(Corro(*p, [&] { return p->AvantiTar.Visible(); }));
    EXPECT_EQ(ecu.memory().read(0xE0000, 2).toHex(), "0007");
    ModoGuidato = false;
}

// EsciF and Esci of a guided step ask the same question: No keeps the page
// usable, Yes ends the guided run and closes the page; EsciF also drops the
// chosen variator software.
TEST_F(Salvataggio, LeavingAGuidedStepAsksFirst) {
    Collego("S&R");
    m().Show();
    folder.write(QStringLiteral("CDXMAPPA.TMP"), immagine());
    QDir().mkpath(folder.file(QStringLiteral("USER_MAPS/CNG/X")));
    // Both ways out go through the same steps with a page opened anew for each; daEsciF also says
    // what should become of the chosen software.
    for (const bool daEsciF : {true, false}) {
        SCOPED_TRACE(daEsciF ? "EsciF" : "Esci");
        SalvaCDX* p = AproPassoSeiGuidato();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->SalvaF.Enabled());
        p->Esci.SetEnabled(true);  // reached after a run; the question is the same
        auto esco = [&] { daEsciF ? p->EsciF_Click() : p->Esci_Click(); };
        domande.clear();
        box.risposta = forms::vbNo;
        esco();
        // The list is compared whole, so a second question or a different one fails as well.
        EXPECT_EQ(domande, QStringList{t("SEGNALAZIONI", "SEGNALAZIONE_54")});
        EXPECT_EQ(PaginaSalvaCDX(), p);
        EXPECT_TRUE(ModoGuidato);
        EXPECT_TRUE(p->Enabled() && p->EsciF.Enabled());

        // Set up after the No, so that what is found changed below is the work of the Yes alone.
        SoftwareVariatoreScelto = QStringLiteral("SW");
        DirezioneGuidata = true;
        folder.write(QStringLiteral("MAP_VAR.tmp"), "x");
        box.risposta = forms::vbYes;
        esco();
        // The page closes in the turn of events after the click, so the pointer is read after it.
        Giro();
        EXPECT_EQ(PaginaSalvaCDX(), nullptr);
        EXPECT_FALSE(ModoGuidato);
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("MAP_VAR.tmp"))));
        // The one difference between the two buttons: EsciF empties the choice and Esci leaves it.
        EXPECT_EQ(SoftwareVariatoreScelto.isEmpty(), daEsciF);
        EXPECT_FALSE(DirezioneGuidata);
        RilascioIstanze();
    }
    SoftwareVariatoreScelto.clear();
    DirezioneGuidata = false;
}

TEST_F(Salvataggio, UploadReadsTheMemoryIntoANewPairAndTheTreeShowsIt) {
    Collego("S&R");
    m().Show();
    // In this edition the upload writes the raw copy beside the calibration file, hence the pair.
    FlagEdizione.EdizioneNRK = true;
    // The ECU gets a known memory, words of both signs included, which the upload has to bring
    // back.
    ecu.memory().write(0xE0000, memoriaAttesa());
    Servizi().AproFinestra(QString::fromLatin1(kFinestraUpLoad));
    UpLoad* p = PaginaUpLoad();
    ASSERT_NE(p, nullptr);
    Giro(5);
    // Incomplete destination.
    p->Salva_Click();
    EXPECT_EQ(p->Segnalazione1.Caption(), t(kFinestraUpLoad, "SEGNALAZIONE1.0"));
    Nomi(*p, QStringLiteral("FORD"), QStringLiteral("KA"), QStringLiteral("E9"), QStringLiteral("LETTA"));
    Richieste();
    p->Salva_Click();
    ASSERT_TRUE(Corro(*p, [p] { return p->Segnalazione1.Caption() == t(kFinestraUpLoad, "SEGNALAZIONE1.4"); }))
        << p->Segnalazione1.Caption().toStdString() << " " << CodiceAtteso << " " << [&] {
               std::string x;
               for (const QByteArray& q : Richieste()) if (!q.startsWith("21A7")) x += q.toStdString() + " ";
               return x;
           }();
    const V r = Richieste();
    // 3BCE00 opens the upload's own sequence; reads logged before it, if there are some, are not
    // counted.
    auto primo = std::find(r.begin(), r.end(), QByteArray("3BCE00"));
    ASSERT_NE(primo, r.end());
    std::vector<QByteArray> letture;
    for (auto it = primo + 1; it != r.end(); ++it)
        if (it->startsWith("21F0")) letture.push_back(*it);
    // 8000 bytes in 80 reads, 100 bytes apart. The address goes low byte first: the last read, DC
    // 1E 0E, is 0E1EDC, and 79 * 100 = 7900 = 0x1EDC.
    ASSERT_EQ(letture.size(), 80u);
    EXPECT_EQ(letture.front(), "21F000000E32");
    EXPECT_EQ(letture.back(), "21F0DC1E0E32");
    const QString b = base("USER_MAPS/LPG/FORD/KA/E9/LETTA");
    const QByteArray fsr = leggo(b + ".FSR"), msr = leggo(b + ".MSR");
    ASSERT_NE(fsr, "<missing>");
    ASSERT_NE(msr, "<missing>");
    // Eight bytes for each of the 4000 words, the same layout as the working image.
    EXPECT_EQ(msr.size(), 4000 * 8);
    // The raw copy is the image the calibration file was made of: its words,
    // in order, are the S2 records' data.
    QString dati;
    for (const QByteArray& riga : msr.split('\n')) {
        if (riga.trimmed().isEmpty()) continue;
        dati += QStringLiteral("%1").arg(uint16_t(riga.trimmed().toInt()), 4, 16, QLatin1Char('0')).toUpper();
    }
    QString inFile;
    // Cutting 10 characters in front (S2, count, address) and the 2 of the checksum leaves the
    // data digits. They are joined over the records, so the test does not depend on where one
    // record ends.
    for (const QByteArray& riga : fsr.split('\n'))
        if (riga.startsWith("S2")) inFile += QString::fromLatin1(riga.trimmed().mid(10, riga.trimmed().size() - 12));
    EXPECT_EQ(inFile, dati);
    EXPECT_TRUE(fsr.startsWith("S0"));
    // The working image is used up by the conversion, and the flag must not claim one that is
    // gone.
    EXPECT_FALSE(QFileInfo::exists(folder.file("CDXMAPPA.TMP")));
    EXPECT_FALSE(ImmagineLetta);
    // The folders were made by this save, so a node for them means that the tree was filled again.
    EXPECT_GT(Nodo(p->LMappe, QStringLiteral("USER_MAPS\\LPG\\FORD\\KA\\E9")), 0);
    EXPECT_EQ(altriFile({"USER_MAPS/LPG/FORD/KA/E9/LETTA.FSR", "USER_MAPS/LPG/FORD/KA/E9/LETTA.MSR"}), QStringList());
    // Reopened: the last folder and name come back.
    forms::Unload(*p);
    RilascioIstanze();
    Servizi().AproFinestra(QString::fromLatin1(kFinestraUpLoad));
    p = PaginaUpLoad();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->NomeCentralina.Text(), "E9");
    EXPECT_EQ(p->NomeCdxMod.Text(), "LETTA");
    // The list shows one entry for the folder even though it holds both a .FSR and a .MSR.
    EXPECT_EQ(p->ListaFXW1.ListCount(), 1);
    FlagEdizione.EdizioneNRK = false;
}

TEST_F(Salvataggio, UploadFailuresKeepTheOldPair) {
    Collego("S&R");
    m().Show();
    Servizi().AproFinestra(QString::fromLatin1(kFinestraUpLoad));
    UpLoad* p = PaginaUpLoad();
    ASSERT_NE(p, nullptr);
    folder.write(QStringLiteral("USER_MAPS/LPG/A/B/C/D.FSR"), "old calibration\r\n");
    // The read stops: the time-out ends it with the page's message.
    Nomi(*p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
    ecu.addFault(ecusim::FaultRule::Silent(0x21).at(0xF0, 10));
    p->Salva_Click();
    // Waits until the read is more than 800 bytes in, so the time-out strikes with part of the
    // image already on the disk.
    ASSERT_TRUE(Scorro([] { return CodiceAtteso == 900 && IndirizzoLetturaMemoria > 0xE0000 + 800; }, 20000));
    Giro(10);
    TimeOut();
    // The read's message, then which block and why.
    EXPECT_TRUE(p->Segnalazione1.Caption().startsWith(t(kFinestraUpLoad, "SEGNALAZIONE1.3"))) << p->Segnalazione1.Caption().toStdString();
    EXPECT_TRUE(p->Segnalazione1.Caption().contains(t("AVVISI", "CAUSA_SILENZIO"))) << p->Segnalazione1.Caption().toStdString();
    // The part read so far is thrown away; left behind, it could be taken for an image.
    EXPECT_FALSE(QFileInfo::exists(PercorsoParteImmagine()));
    EXPECT_FALSE(p->BarraPercentuale.Visible());
    EXPECT_TRUE(p->Enabled());
    EXPECT_EQ(leggo(base("USER_MAPS/LPG/A/B/C/D") + ".FSR"), "old calibration\r\n");
    // A read-only target: the writing fails and says so (not a failed read), the old file stays.
    QFile::setPermissions(base("USER_MAPS/LPG/A/B/C/D") + ".FSR", QFile::ReadOwner);
    // The read that was cut short upsets the link, so the next attempt starts when it is up and
    // sending is free.
    ASSERT_TRUE(Scorro([] { return CollegamentoAttivo && PossoInviare; }, 4000));
    Nomi(*p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
    p->Salva_Click();
    // Emptied so that a text left over from the attempt before cannot satisfy the wait below.
    p->Segnalazione1.SetCaption(QString());
    // 1.6 is the failed writing, as against 1.3 for the failed read above: the memory was read
    // whole this time.
    ASSERT_TRUE(Corro(*p, [p] { return p->Segnalazione1.Caption() == t(kFinestraUpLoad, "SEGNALAZIONE1.6"); }));
    EXPECT_FALSE(contiene(Richieste(), "3BB7"));
    EXPECT_EQ(leggo(base("USER_MAPS/LPG/A/B/C/D") + ".FSR"), "old calibration\r\n");
    EXPECT_EQ(altriFile({"USER_MAPS/LPG/A/B/C/D.FSR"}), QStringList());
    QFile::setPermissions(base("USER_MAPS/LPG/A/B/C/D") + ".FSR", QFile::ReadOwner | QFile::WriteOwner);
    // A full disk (the staging file takes no byte): said so, with the folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), base("USER_MAPS/LPG/A/B/C/D") + ".APP"));
    ASSERT_TRUE(Scorro([] { return CollegamentoAttivo && PossoInviare; }, 4000));
    Nomi(*p, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"));
    p->Salva_Click();
    p->Segnalazione1.SetCaption(QString());
    const QString pieno = t(kFinestraUpLoad, "DISCO_PIENO").arg(QDir::toNativeSeparators(QFileInfo(base("USER_MAPS/LPG/A/B/C/D")).path()));
    ASSERT_TRUE(Corro(*p, [p, pieno] { return p->Segnalazione1.Caption() == pieno; })) << p->Segnalazione1.Caption().toStdString();
    EXPECT_EQ(leggo(base("USER_MAPS/LPG/A/B/C/D") + ".FSR"), "old calibration\r\n");
    // The link itself has to be gone too, since altriFile would report it as a staging file.
    EXPECT_EQ(altriFile({"USER_MAPS/LPG/A/B/C/D.FSR"}), QStringList());
}

}  // namespace
}  // namespace cadrix::test
