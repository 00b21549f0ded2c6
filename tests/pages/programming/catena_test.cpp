// Whole programming chains from the pages against the test ECU: a software
// and calibration run, a calibration-only run with variator software, the
// loader update and the erase, each to its end after the re-link; then the
// ECU failing one step at a time, and a second run that completes.
#include "pages/programming/BancoProgrammazione.h"
#include "pages/programming/RigheSRecord.h"

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/RisposteBlocchi.h"
#include "ecusim/Demo.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Timer.h"
#include "platform/system/Clock.h"
#include "pages/programming/CancECU.h"
#include "pages/programming/SRecord.h"
#include "pages/programming/Stato.h"
#include "pages/programming/TaraturaA.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "support/base/RispostaMsgBox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTreeWidget>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

// The status poll answered as the pages need it: the reply ends the cycle.
bool statoCentralina(const Risposta&) {
    // Stops the reply time-out and frees the line for the next request; without this the poll
    // would stay open and the send timer could not go on with the chain.
    Principale().TimeOutReq.SetEnabled(false);
    PossoInviare = true;
    return true;
}

// Hexadecimal text of a block write: 3B B7, the block number low byte first, the count of bytes,
// then the fill. Block 2368 is 0x0940, so blocco(2368, char(0xFF)) gives 3BB7400908 followed by
// eight FF.
QByteArray blocco(int n, char riempimento, int quanti = 8) {
    return (QByteArray("\x3B\xB7", 2) + char(n & 0xFF) + char(n >> 8) + char(quanti) + QByteArray(quanti, riempimento))
        .toHex()
        .toUpper();
}

class Catena : public BancoProgrammazione {
protected:
    void SetUp() override {
        // An ASSERT inside a helper leaves just the helper; the wrapper makes its failure end
        // SetUp too.
        ASSERT_NO_FATAL_FAILURE(ProdottiDemo());
        // The handler's registration outlives the fixture's own members, so TearDown takes it back
        // with a null one.
        RegistroBlocco(0xA7, &statoCentralina);
        ecu.setRecord(0xA7, H("10010000000F00"));
    }
    void TearDown() override {
        // The two pages have different types, and the list needs one common type. A page that is
        // not open gives null and is skipped.
        for (forms::Form* f : {static_cast<forms::Form*>(PaginaTaraturaA()), static_cast<forms::Form*>(PaginaCancECU())})
            if (f) forms::Unload(*f);
        RegistroBlocco(0xA7, nullptr);
        RilascioIstanze();
        Giro();
    }
    template <class Pagina>
    Pagina& Apro(const char* famiglia, const char* finestra, Pagina* (*corrente)()) {
        // The link comes first, then the main window, then the page.
        Collego(famiglia);
        m().Show();
        Servizi().AproFinestra(QLatin1String(finestra));
        ScaricoMenuPrincipale();
        Giro(10);  // placed and laid out before anything is chosen
        Pagina* p = corrente();
        EXPECT_NE(p, nullptr);
        // Drops the requests made by linking and opening, so that a test's list begins with what
        // the page causes.
        Richieste();
        return *p;
    }
    // Picks a calibration as the user would: finds the folder's node by its path, clicks it to
    // fill the list, selects the file and double-clicks. Upper and lower case count as equal.
    void Scelgo(TaraturaA& p, const QString& percorso, const QString& file) {
        int32_t n = 0;
        // Nodes count from 1, so n at 0 means not found; the loop stops at the first match.
        for (int32_t i = 1; i <= p.LMappe.Count() && !n; ++i)
            if (p.LMappe.FullPath(i).compare(percorso, Qt::CaseInsensitive) == 0) n = i;
        ASSERT_GT(n, 0);
        p.LMappe_NodeClick(n);
        for (int i = 0; i < p.ListaFXW.ListCount(); ++i)
            if (p.ListaFXW.List(i).compare(file, Qt::CaseInsensitive) == 0) p.ListaFXW.SetListIndex(i);
        p.ListaFXW_DblClick();
    }
    // The page's timer takes the request once nothing is in flight; then the
    // chain runs until `fine` (ticks of the send timer in between).
    bool Corro(forms::Timer& cosaFaccio, const std::function<bool()>& fine, int giri = 20000) {
        // The condition is tested before the page's timer and the send tick are fired. Once it
        // holds, this loop sends nothing more, which lets a test stop the chain right at a chosen
        // request.
        for (int i = 0; i < giri; ++i) {
            Giro(2);
            if (fine()) return true;
            if (cosaFaccio.Enabled()) cosaFaccio.Fire();
            Invio();
        }
        // One more look, since the last send tick may have completed the run.
        return fine();
    }
    // A lost reply: the ECU stays silent, the time-out fires.
    void Perdo() { TimeOut(); }
    // The calibration's data as the ECU holds them after a run, by address.
    QByteArray DatiFile(const QString& file, uint32_t da, int n) {
        QByteArray memoria(n, char(0xFF));
        QStringList righe;
        EXPECT_TRUE(LeggoRigheFile(file, righe));
        for (const QString& r : righe) {
            if (!r.startsWith(QLatin1String("S2"))) continue;
            // An S2 line is the type, two count digits, six address digits, the data and two
            // checksum digits. In S2060E00000102 plus checksum, 16 characters long, the address is
            // 0E0000 and the data are the 16 - 12 = 4 digits 0102.
            const uint32_t a = r.mid(4, 6).toUInt(nullptr, 16);
            const QByteArray d = QByteArray::fromHex(r.mid(10, r.size() - 12).toLatin1());
            // Tested byte by byte, so a line that crosses either end of the range gives just the
            // part inside it.
            for (int i = 0; i < d.size(); ++i)
                if (a + uint32_t(i) >= da && a + uint32_t(i) < da + uint32_t(n)) memoria[int(a + uint32_t(i) - da)] = d[i];
        }
        return memoria;
    }
    static bool Inizia(const QByteArray& r, const char* prefisso) { return r.startsWith(prefisso); }
};

const QString kCartellaSR = QStringLiteral("USER_MAPS\\LPG\\DEMO\\SIM\\SR");

TEST_F(Catena, SoftwareAndCalibrationFromTheFirstWriteToTheNewLink) {
    TaraturaA& p = Apro<TaraturaA>("S&R", kFinestraTaraturaA, &PaginaTaraturaA);
    Scelgo(p, kCartellaSR, QStringLiteral("DEMO_SW.FSR"));
    p.ProgCentralina.SetValue(1);
    p.Programma_Click();
    const QString fine = Testo("SEGNALAZIONE_70");
    // Waits for the closing text and also for CodiceAtteso at -1, with no reply awaited. The
    // request list read below must reach as far as the new link.
    ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return p.Segnalazione1.Caption() == fine && CodiceAtteso == -1; }))
        << p.Segnalazione1.Caption().toStdString() << " " << CodiceAtteso;
    const V r = Richieste();
    size_t i = 0;
    // Past the end it gives an empty request, so a run that is too short fails the comparisons
    // instead of reading beyond the vector.
    auto prossima = [&]() -> QByteArray { return i < r.size() ? r[i++] : QByteArray(); };
    // Block 0x096C, that is 2412, with eight bytes: four 00 and four FF.
    EXPECT_EQ(prossima(), "3BB76C090800000000FFFFFFFF");
    // Three writes of eight bytes in a row, 24 bytes from 2368 on.
    for (int b : {2368, 2376, 2384}) EXPECT_EQ(prossima(), blocco(b, char(0xFF)));
    EXPECT_EQ(prossima(), "2701");
    // The key is worked out from the seed of the 2701 reply, so just the start of the request is
    // compared; the two writes after it are compared the same way.
    EXPECT_TRUE(Inizia(prossima(), "2702"));
    EXPECT_TRUE(Inizia(prossima(), "3B98"));
    EXPECT_TRUE(Inizia(prossima(), "3B99"));
    // Twelve writes, (3800 - 3712) / 8 + 1, clear 96 bytes.
    for (int b = 3712; b <= 3800; b += 8) EXPECT_EQ(prossima(), blocco(b, '\0')) << b;
    // The erase names its range by start and end: 0E0000 to 0FBFF0. The 3302 after it asks for the
    // result, and the download may start once that has come.
    EXPECT_EQ(prossima(), "31020E00000FBFF0");
    EXPECT_EQ(prossima(), "3302");
    // Start address, one byte, end address. The byte is 00 for the calibration's S-record lines
    // and 05 for the software lines further down, over the same range.
    EXPECT_EQ(prossima(), "340E0000000FBFF0");
    // The merged file's lines as they stand, S-record form.
    QStringList unito;
    ASSERT_TRUE(LeggoRigheFile(folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP")), unito));
    for (const QString& riga : unito) EXPECT_EQ(prossima(), ("36" + ConvertoRigaSRecord(riga).toHex().toUpper()));
    EXPECT_EQ(prossima(), "340E0000050FBFF0");
    QStringList sw;
    ASSERT_TRUE(LeggoRigheFile(folder.file(QStringLiteral("SOFTWARE/CSNRA013010.S19")), sw));
    // Starts at 1: the first line of the software file is not sent. The others go as their own hex
    // digits, without the S-record conversion used for the merged file.
    for (qsizetype k = 1; k < sw.size(); ++k) EXPECT_EQ(prossima(), "36" + sw[k].toLatin1().toUpper());
    EXPECT_EQ(prossima(), "37");
    // The check covers the same range as the erase; 3301 asks for its result, and the reset 1101
    // follows.
    EXPECT_EQ(prossima(), "31010E00000FBFF00000");
    EXPECT_EQ(prossima(), "3301");
    EXPECT_EQ(prossima(), "1101");
    EXPECT_EQ(prossima(), "81");  // the new link
    EXPECT_FALSE(download->badLine) << download->fault.toStdString();
    EXPECT_EQ(download->softwareLines, sw.size() - 1);
    // The memory holds the calibration with the software's name.
    const QString file = folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP"));
    // Compared as hexadecimal text, so that a failure prints readable bytes.
    EXPECT_EQ(ecu.memory().read(0xE0000, 8000).toHex(), DatiFile(file, 0xE0000, 8000).toHex());
    // The name is the software file's, 11 characters from the fifth byte of the area on.
    EXPECT_EQ(ecu.memory().read(0xE0004, 11), QByteArray("CSNRA013010"));
    EXPECT_FALSE(ImmagineLetta);
    // -1 stands for no programming file open.
    EXPECT_EQ(NumeroFileProgrammazione, -1);
    EXPECT_FALSE(p.BarraPercentuale.Visible());
    EXPECT_TRUE(p.Enabled());
}

// A folder reached with the keys is the chosen one: its calibrations are
// listed as after a click, and a calibration of it can be taken.
TEST_F(Catena, AFolderReachedWithTheKeysListsItsCalibrations) {
    TaraturaA& p = Apro<TaraturaA>("S&R", kFinestraTaraturaA, &PaginaTaraturaA);
    // Keys go as Qt events to the widget behind the tree. Scelgo would not do here, as it calls
    // the click handler itself and would hide a missing reaction to the keys.
    auto* albero = static_cast<QTreeWidget*>(p.LMappe.Widget());
    p.LMappe.SetFocus();
    auto tasto = [&](Qt::Key k) {
        QKeyEvent giu(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(albero, &giu);
        QKeyEvent su(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(albero, &su);
        // Lets what the key has queued run before the selection is read.
        QCoreApplication::processEvents();
    };
    auto qui = [&] { return p.LMappe.FullPath(p.LMappe.SelectedItem()); };
    tasto(Qt::Key_Home);
    // Down to each level's folder, Right to open it.
    const QStringList livelli = kCartellaSR.split(QLatin1Char('\\'));
    for (qsizetype l = 0; l < livelli.size(); ++l) {
        // The path down to this level: for l = 2 it is USER_MAPS\LPG\DEMO.
        const QString voluto = livelli.mid(0, l + 1).join(QLatin1Char('\\'));
        // Bounded, so that a folder missing from the tree ends in the failed assertion below and
        // not in an endless loop.
        for (int i = 0; i < 300 && qui().compare(voluto, Qt::CaseInsensitive) != 0; ++i) tasto(Qt::Key_Down);
        ASSERT_EQ(qui().toUpper(), voluto.toUpper());
        // The last level needs no opening: being selected has to be enough to list its files.
        if (l + 1 < livelli.size()) tasto(Qt::Key_Right);
    }
    QStringList elenco;
    for (int i = 0; i < p.ListaFXW.ListCount(); ++i) elenco << p.ListaFXW.List(i).toUpper();
    EXPECT_TRUE(elenco.contains(QStringLiteral("DEMO_SW.FSR"))) << elenco.join(' ').toStdString();
    p.ListaFXW.SetListIndex(int32_t(elenco.indexOf(QStringLiteral("DEMO_SW.FSR"))));
    p.ListaFXW_DblClick();
    EXPECT_EQ(p.NomeFXW.Text().toUpper(), QStringLiteral("DEMO_SW.FSR"));
}

// The bar follows the download as it goes: shown from the first line on,
// its share of the bytes rising to the whole, hidden once the lines are sent.
TEST_F(Catena, TheBarFollowsTheDownload) {
    TaraturaA& p = Apro<TaraturaA>("S&R", kFinestraTaraturaA, &PaginaTaraturaA);
    Scelgo(p, kCartellaSR, QStringLiteral("DEMO.FSR"));
    p.Programma_Click();
    std::vector<int32_t> valori;
    bool nascosta = false;
    size_t viste = 0;
    const QString fine = Testo("SEGNALAZIONE_70");
    ASSERT_TRUE(Corro(p.CosaFaccio, [&] {
        // The bar as the ECU takes each line (the latest request a transfer),
        // until the whole file is out.
        const auto& q = ecu.requests();
        // Sampling ends at 100, since the bar may rightly be hidden from then on while the check
        // and the reset still run.
        const bool tutto = !valori.empty() && valori.back() == 100;
        // A sample is taken when the count of requests has grown and the newest is a transfer, so
        // one line is not sampled twice while the loop turns.
        if (!tutto && q.size() > viste && q.back().service.startsWith(H("36"))) {
            if (!p.BarraPercentuale.Visible() || !p.BarraPercentuale.Enabled()) nascosta = true;
            valori.push_back(p.BarraPercentuale.Value());
        }
        viste = q.size();
        return p.Segnalazione1.Caption() == fine && CodiceAtteso == -1;
    }));
    // With few samples the rising order below would prove little.
    ASSERT_GT(valori.size(), 20u);
    EXPECT_FALSE(nascosta);
    // Equal neighbours pass: a short line need not move the bar by a whole unit.
    EXPECT_TRUE(std::is_sorted(valori.begin(), valori.end()));
    EXPECT_LT(valori.front(), 10);
    EXPECT_EQ(valori.back(), 100);
    EXPECT_FALSE(p.BarraPercentuale.Visible());
}

TEST_F(Catena, VlaCalibrationOnlyEndsWithTheCheckRecord) {
    TaraturaA& p = Apro<TaraturaA>("VLA", kFinestraTaraturaA, &PaginaTaraturaA);
    Scelgo(p, QStringLiteral("USER_MAPS\\LPG\\DEMO\\SIM\\VLA"), QStringLiteral("DEMOVLA.FSR"));
    p.Programma_Click();
    const QString fine = Testo("SEGNALAZIONE_70");
    ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return p.Segnalazione1.Caption() == fine && CodiceAtteso == -1; }))
        << p.Segnalazione1.Caption().toStdString() << " " << CodiceAtteso << " "
        << QString::fromLatin1(Richieste().back()).toStdString();
    const V r = Richieste();
    ASSERT_GT(r.size(), 100u);
    // Block 0x0227 is 551, just before the range from 552 on that is counted below.
    EXPECT_EQ(r[0], "3BB7270208FFFFFFFFFFFFFFFF");
    EXPECT_EQ(r[1], blocco(513, char(0xFF)));
    EXPECT_EQ(r[2], blocco(521, char(0xFF)));
    // A short write of four bytes: with the two before it, blocks 513 to 532 are covered, 20
    // bytes.
    EXPECT_EQ(r[3], blocco(529, char(0xFF), 4));
    int scritture = 0;
    for (const QByteArray& q : r)
        if (q.startsWith("3BB7") && q.size() == 2 * 13) {
            // The block number is put together low byte first: 27 02 gives 0x27 + 0x02 * 256 =
            // 551. The masks keep a byte above 7F from turning negative where char is signed.
            const int b = (QByteArray::fromHex(q.mid(4, 4)).at(0) & 0xFF) | (QByteArray::fromHex(q.mid(4, 4)).at(1) & 0xFF) << 8;
            if (b >= 552) {
                EXPECT_EQ(q, blocco(b, char(0xFF)));
                ++scritture;
            }
        }
    // 91 writes of eight bytes, 728 bytes in all.
    EXPECT_EQ(scritture, 91);
    int download = 0;
    QByteArray ultima;
    for (size_t k = 0; k < r.size(); ++k) {
        if (r[k].startsWith("34")) {
            ++download;
            // A calibration alone ends at 0E3FF0, short of the 0FBFF0 used when software goes with
            // it.
            EXPECT_EQ(r[k], "340E0000000E3FF0");
        }
        // Keeps the request just before the end of the transfer, the last line sent.
        if (r[k] == "37") ultima = r[k - 1];
    }
    EXPECT_EQ(download, 1);
    // After the 36 come the characters S and 8 as bytes, then the count 05. A plain S8 end line
    // has 04, so this one carries one byte more.
    EXPECT_TRUE(ultima.startsWith("36533805")) << ultima.toStdString();
    // The local counter hides the fixture's member of the same name, hence this->.
    EXPECT_FALSE(this->download->badLine) << this->download->fault.toStdString();
    EXPECT_EQ(this->download->variator.size(), 4 * (2 + 32));
}

TEST_F(Catena, LoaderUpdateEndsWithoutAReset) {
    TaraturaA& p = Apro<TaraturaA>("S&R", kFinestraTaraturaA, &PaginaTaraturaA);
    p.AggCaricatore_Click();
    p.ProgrammaC_Click();
    const QString fine = Testo("SEGNALAZIONE_70");
    ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return p.SegnalazioneCar.Caption() == fine && CodiceAtteso == -1; }));
    // The closing text has to stand in the loader's own label and in the page's general one.
    EXPECT_EQ(p.Segnalazione1.Caption(), fine);
    EXPECT_FALSE(p.ProgrammaC.Visible());
    const V r = Richieste();
    EXPECT_EQ(r.front(), "2701");
    // The loader has a range of its own, 0E4000 to 0E8000, which begins after the calibration's
    // end at 0E3FF0.
    auto c = std::find(r.begin(), r.end(), QByteArray("31020E40000E8000"));
    EXPECT_NE(c, r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), QByteArray("340E4000050E8000")), r.end());
    QStringList righe;
    ASSERT_TRUE(LeggoRigheFile(folder.file(QStringLiteral("CARICATORE/KER-VLK0101.S19")), righe));
    EXPECT_EQ(std::find(r.begin(), r.end(), "36" + righe[0].toLatin1()), r.end());  // line 1 unsent
    EXPECT_NE(std::find(r.begin(), r.end(), "36" + righe[1].toLatin1()), r.end());
    EXPECT_EQ(std::find(r.begin(), r.end(), QByteArray("1101")), r.end());
    // Each line sent carries 64 bytes, and the first line is not counted because it is not sent.
    EXPECT_EQ(download->software.size(), 64 * (righe.size() - 1));
    // The run stops at the result of the check: no reset and no new link come after it.
    EXPECT_EQ(r.back(), "3301");
}

TEST_F(Catena, EraseRunsItsChainThenTheNewLink) {
    // Puts known bytes there first, so that the FF read at the end can come just from the erase.
    ecu.memory().write(0xE0000, QByteArray(16, 'x'));
    CancECU& p = Apro<CancECU>("S&R", kFinestraCancECU, &PaginaCancECU);
    // Raised by hand, so that the check at the end shows the erase taking it down.
    ImmagineLetta = true;
    // Must exist before the click, as it answers the question the click opens.
    RispostaMsgBox box{forms::vbYes};
    p.Cancella_Click();
    p.Cancella_Click();  // twice before the tick: one erase, one question
    const QString fine = LeggoTestoLingua(QString::fromLatin1(kFinestraCancECU), QStringLiteral("SEGNALAZIONE.0"));
    ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return p.Segnalazione.Caption() == fine && CodiceAtteso == -1; }));
    const V r = Richieste();
    EXPECT_EQ(r.front(), "3BB76C090800000000FFFFFFFF");
    EXPECT_EQ(std::count(r.begin(), r.end(), QByteArray("3BB76C090800000000FFFFFFFF")), 1);
    // From the erase on, the order is strict: result, reset, new link, with nothing in between.
    const auto cancellazione = std::find(r.begin(), r.end(), QByteArray("31020E00000FBFF0"));
    ASSERT_NE(cancellazione, r.end());
    EXPECT_EQ(*(cancellazione + 1), "3302");
    EXPECT_EQ(*(cancellazione + 2), "1101");
    EXPECT_EQ(*(cancellazione + 3), "81");
    EXPECT_EQ(ecu.memory().read(0xE0000, 16), QByteArray(16, char(0xFF)));
    EXPECT_FALSE(ImmagineLetta);
    EXPECT_TRUE(p.Enabled());
    EXPECT_EQ(box.testi.size(), 1);
}

// Erase, by the button or the Delete key, asks first in the program's box,
// Yes/No with No the default: No sends nothing and leaves the page as it was;
// Yes runs the erase chain.
TEST_F(Catena, TheEraseAsksFirstNoSendsNothingYesErases) {
    CancECU& p = Apro<CancECU>("S&R", kFinestraCancECU, &PaginaCancECU);
    RispostaMsgBox box{forms::vbNo};
    std::vector<int16_t> predefinito;
    // Runs while the box is open and notes which button has tab index 0, the one that gets the
    // focus first. Button 1 is No, so the two ways are expected to give 1 and 1.
    box.mentre = [&](MsgBox1& b) {
        for (int16_t i = 0; i < 2; ++i)
            if (b.TastoSiNo[i].TabIndex() == 0) predefinito.push_back(i);
    };
    const QString segnalazione = p.Segnalazione.Caption();
    const std::function<void()> vie[] = {
        [&] { p.Cancella.Click(); },
        [&] {
            int16_t tasto = forms::vbKeyDelete;
            p.KeyDown(tasto, 0);
        },
    };
    for (const auto& via : vie) {
        box.testi.clear();
        via();
        EXPECT_EQ(box.testi, QStringList{LeggoTestoLingua(QString::fromLatin1(kFinestraCancECU), QStringLiteral("DOMANDA.0"))});
        ASSERT_FALSE(box.mostrati.empty());
        EXPECT_EQ(box.mostrati.back().pulsanti, 4);  // Yes/No
        EXPECT_EQ(box.mostrati.back().titolo, Testo("TITOLO_1"));
        // The condition is never true, so this runs its 60 rounds: time enough for an erase
        // started in spite of the No to show among the requests, where 3E polls alone are allowed.
        Corro(p.CosaFaccio, [] { return false; }, 60);
        for (const QByteArray& q : Richieste()) EXPECT_EQ(q, "3E");
        EXPECT_EQ(p.CosaFare, -1);
        EXPECT_EQ(p.Segnalazione.Caption(), segnalazione);
        EXPECT_TRUE(p.Enabled());
    }
    EXPECT_EQ(predefinito, (std::vector<int16_t>{1, 1}));

    // The same box now answers Yes; the requests of the refused tries were already taken out by
    // Richieste in the loop.
    box.risposta = forms::vbYes;
    int16_t tasto = forms::vbKeyDelete;
    p.KeyDown(tasto, 0);
    const QString fine = LeggoTestoLingua(QString::fromLatin1(kFinestraCancECU), QStringLiteral("SEGNALAZIONE.0"));
    ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return p.Segnalazione.Caption() == fine && CodiceAtteso == -1; }));
    V r = Richieste();
    r.erase(std::remove(r.begin(), r.end(), QByteArray("3E")), r.end());  // the polls before the erase
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front(), "3BB76C090800000000FFFFFFFF");
    const auto cancellazione = std::find(r.begin(), r.end(), QByteArray("31020E00000FBFF0"));
    ASSERT_NE(cancellazione, r.end());
    // The search stops at the erase, so a match means that the security access was asked for
    // before it.
    EXPECT_NE(std::find(r.begin(), cancellazione, QByteArray("2701")), cancellazione);
    // Makes sure that the three requests after the erase exist before they are read.
    ASSERT_GE(r.end() - cancellazione, 4);
    EXPECT_EQ(*(cancellazione + 1), "3302");
    EXPECT_EQ(*(cancellazione + 2), "1101");
    EXPECT_EQ(*(cancellazione + 3), "81");
}

// An erase of the calibration area, however its run ends, leaves no page's
// tick: the erase page's and the programming page's run, each lost at the
// erase or after it.
TEST_F(Catena, AnEraseClearsEveryPagesTickHoweverItsRunEnds) {
    struct Caso {
        // A sub of -1 matches a request whatever its second byte, as 34 has an address there.
        const char* nome;
        bool paginaCancellazione;
        int sid, sub;
    } casi[] = {
        {"erase page, erase lost", true, 0x31, 0x02},
        {"erase page, its result lost", true, 0x33, 0x02},
        {"programming page, erase lost", false, 0x31, 0x02},
        {"programming page, download lost", false, 0x34, -1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        RispostaMsgBox box{forms::vbYes};
        ecu.clearFaults();
        // The ECU leaves the first matching request unanswered.
        ecu.addFault(ecusim::FaultRule::Silent(c.sid).at(c.sub, 1));
        forms::Timer* cosaFaccio = nullptr;
        if (c.paginaCancellazione) {
            CancECU& p = Apro<CancECU>("S&R", kFinestraCancECU, &PaginaCancECU);
            // Set after the page is open and before its run starts, so that what clears the ticks
            // is the run.
            PagineModificate.fill(true);
            p.Cancella_Click();
            cosaFaccio = &p.CosaFaccio;
        } else {
            TaraturaA& p = Apro<TaraturaA>("S&R", kFinestraTaraturaA, &PaginaTaraturaA);
            Scelgo(p, kCartellaSR, QStringLiteral("DEMO_SW.FSR"));
            p.ProgCentralina.SetValue(1);
            PagineModificate.fill(true);
            p.Programma_Click();
            cosaFaccio = &p.CosaFaccio;
        }
        // Counting starts here, so requests of the earlier cases cannot satisfy the wait.
        const size_t prima = ecu.requests().size();
        // The request has gone out and the line is still held for its reply: the moment at which a
        // time-out can strike.
        ASSERT_TRUE(Corro(*cosaFaccio, [&] { return RichiesteDel(prima, c.sid, c.sub) > 0 && !PossoInviare; }));
        Giro(10);
        Perdo();
        for (size_t i = 0; i < PagineModificate.size(); ++i) EXPECT_FALSE(PagineModificate[i]) << i;
        // Lets the link come up again before the page goes, so the next case starts from a quiet
        // line.
        Corro(*cosaFaccio, [] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; });
        // The next case may need the other page, and Apro has to open it afresh.
        for (forms::Form* f : {static_cast<forms::Form*>(PaginaTaraturaA()), static_cast<forms::Form*>(PaginaCancECU())})
            if (f) forms::Unload(*f);
        RilascioIstanze();
        Giro();
    }
}

// Each step of the run, left unanswered, ends the run with the page's text,
// no file open and the bar hidden; the next run goes to its end.
TEST_F(Catena, ALostReplyAtAnyStepEndsTheRunAndTheNextOneCompletes) {
    struct Caso {
        const char* nome;
        // nth picks the occurrence within the run: the second 34 is the software's download, after
        // the calibration's, and the fortieth 36 falls in the middle of the lines.
        int sid, sub, nth;
    } casi[] = {
        {"first write", 0x3B, 0xB7, 1}, {"seed", 0x27, 0x01, 1},     {"erase", 0x31, 0x02, 1},
        {"download", 0x34, -1, 1},      {"line 40", 0x36, -1, 40},   {"software download", 0x34, -1, 2},
        {"exit", 0x37, -1, 1},          {"check", 0x31, 0x01, 1},    {"result", 0x33, 0x01, 1},
    };
    // One page serves all the cases, so anything a broken run leaves behind in it would disturb
    // the next one.
    TaraturaA& p = Apro<TaraturaA>("S&R", kFinestraTaraturaA, &PaginaTaraturaA);
    const QString errore = Testo("SEGNALAZIONE_22");
    const QString fine = Testo("SEGNALAZIONE_70");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Scelgo(p, kCartellaSR, QStringLiteral("DEMO_SW.FSR"));
        p.ProgCentralina.SetValue(1);
        // The last case's rule goes first, or it could silence a step of this run.
        ecu.clearFaults();
        ecu.addFault(ecusim::FaultRule::Silent(c.sid).at(c.sub, c.nth));
        p.Programma_Click();
        // Up to the silent step.
        const size_t prima = ecu.requests().size();
        ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return RichiesteDel(prima, c.sid, c.sub) >= c.nth && !PossoInviare; }));
        // A few more turns: a reply that came after all would move the chain on before the
        // time-out.
        Giro(10);
        Perdo();
        EXPECT_EQ(p.Segnalazione1.Caption(), errore);
        EXPECT_EQ(NumeroFileProgrammazione, -1);
        EXPECT_FALSE(p.BarraPercentuale.Visible());
        EXPECT_TRUE(p.Enabled());
        // The seed survives the re-link: the run goes on from it.
        if (QByteArray(c.nome) == "seed") {
            // No new click: the run takes itself up again after the link and reaches the closing
            // text.
            ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return p.Segnalazione1.Caption() == fine && CodiceAtteso == -1; }));
        } else {
            // The other runs are over, so it is enough that the link is back and the line free;
            // CodiceAtteso may be -1 or 1 at that point.
            const bool su = Corro(p.CosaFaccio, [] { return CollegamentoAttivo && PossoInviare && (CodiceAtteso == -1 || CodiceAtteso == 1); });
            if (!su) {
                QStringList l;
                for (const QByteArray& q : Richieste()) l << QString::fromLatin1(q.left(20));
                // The last 30 requests, cut to 20 characters, with the state of the link and its
                // timers, to show where the link got stuck. The cases left need the link, so the
                // test ends here.
                ADD_FAILURE() << l.mid(std::max<qsizetype>(0, l.size() - 30)).join(' ').toStdString() << " attivo "
                              << CollegamentoAttivo << " posso " << PossoInviare << " codice " << CodiceAtteso
                              << " invio " << m().InvioMessaggio.Enabled() << " timeout " << m().TimeOutReq.Enabled();
                return;
            }
            EXPECT_NE(p.Segnalazione1.Caption(), fine);
        }
    }
    // A run with nothing in the way.
    ecu.clearFaults();
    // The file is chosen again, as before each run above.
    Scelgo(p, kCartellaSR, QStringLiteral("DEMO_SW.FSR"));
    p.ProgCentralina.SetValue(1);
    p.Programma_Click();
    ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return p.Segnalazione1.Caption() == fine && CodiceAtteso == -1; }));
    const QString file = folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP"));
    EXPECT_EQ(ecu.memory().read(0xE0000, 8000).toHex(), DatiFile(file, 0xE0000, 8000).toHex());
}

TEST_F(Catena, RefusedDownloadAndFailedCheckEndWithoutSuccess) {
    TaraturaA& p = Apro<TaraturaA>("S&R", kFinestraTaraturaA, &PaginaTaraturaA);
    const QString fine = Testo("SEGNALAZIONE_70");
    const QString errore = Testo("SEGNALAZIONE_22");
    // 74 80: nothing is sent after it; the time-out ends the run.
    Scelgo(p, kCartellaSR, QStringLiteral("DEMO.FSR"));
    download->refuse = 1;
    p.Programma_Click();
    // Either sign will do: a download request noted by the ECU, or the refusal used up.
    ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return !download->requests.empty() || download->refuse == 0; }));
    Giro(10);
    // The refused request is still the last one, so no line was sent after it.
    EXPECT_EQ(Richieste().back(), "340E0000000E3FF0");
    Perdo();
    EXPECT_EQ(p.Segnalazione1.Caption(), errore);
    EXPECT_EQ(NumeroFileProgrammazione, -1);
    // A check that fails: the run ends as a refused step, with the reset.
    ASSERT_TRUE(Corro(p.CosaFaccio, [] { return CollegamentoAttivo && PossoInviare && (CodiceAtteso == -1 || CodiceAtteso == 1); }));
    // Set again just before the second run, so that the check at the end speaks of this run's
    // erase.
    PagineModificate.fill(true);
    ecu.addFault(ecusim::FaultRule::Result(0x01, 0x33).at(0x01));
    Scelgo(p, kCartellaSR, QStringLiteral("DEMO.FSR"));
    // Resets are counted from here, as the count runs on over the ECU's life.
    const int reset0 = ecu.programming().resets;
    p.Programma_Click();
    ASSERT_TRUE(Corro(p.CosaFaccio, [&] { return ecu.programming().resets > reset0; }));
    // Read right at the reset: the new link that follows changes it.
    EXPECT_EQ(CodiceAtteso, 9999);
    ASSERT_TRUE(Corro(p.CosaFaccio, [] { return CollegamentoAttivo && PossoInviare && (CodiceAtteso == -1 || CodiceAtteso == 1); }));
    const V r = Richieste();
    const auto reset = std::find(r.begin(), r.end(), QByteArray("1101"));
    ASSERT_NE(reset, r.end());
    // The reset follows the failed result directly, and the new link follows the reset, as in a
    // good run; just the page's text tells the two apart.
    EXPECT_EQ(*(reset - 1), "3301");
    EXPECT_EQ(*(reset + 1), "81");
    EXPECT_EQ(p.Segnalazione1.Caption(), errore);
    EXPECT_FALSE(PagineModificate[0]);  // the erase went out: the ECU no longer holds what the pages wrote
    EXPECT_FALSE(p.BarraPercentuale.Visible());
}

}  // namespace
}  // namespace cadrix::test
