// The test benches, one rung on another, by the support library that holds
// them (tests/CMakeLists.txt); a folder's own benches link what their folder's
// tests link. Each is in the file named after it unless a file is given.
//
// test_support (support/*.h, the platform only): FakeClock, EventLoop, File,
// Hex (H, Esa), TramaTester; the shared main.
//
// test_support_base (support/base/, + base):
//   ProgramFolderTest (ProgramFolder.h) a fresh program folder, every state record fresh
//   RispostaMsgBox                    the standard message box answered by the test
//
// test_support_link (support/link/ and support/models/, + database, link, the
// test ECU, the sample builder):
//   ProgramFolderTest
//     ImpiantoTest (models/)          + the installation model at program start and a
//                                       sensor database of the test's own rows
//   EcuInLinea, EcuSuPty (EcuProva.h) the test ECU on the in-process line or a pty
//   PrincipaleProva                   the main window of the tests below the pages,
//                                       built by their registration (RegistroProva)
//   BancoInLinea                      the link's bench: the program clock on a fake,
//                                       the link parameters read, PrincipaleProva (its
//                                       timers fired by hand), the test ECU on COM1 on
//                                       the in-process line, the advice a stand-in
//
// test_support_pages (support/pages/, + the link's helpers; the page folder's
// own library linked by its tests):
//   BancoPagine                       a fresh program folder with the folder's modules
//                                       registered, the program clock on a fake,
//                                       PrincipaleProva shown, the services a page calls
//                                       filled by the bench, the message boxes recorded
//
// test_support_app (support/app/, + the whole program):
//   ImpiantoTest
//     BancoImpianto                   + the main window (its timers fired by hand), the
//                                       program clock on a fake, COM1 on the in-process
//                                       line to the test ECU, the installation page's
//                                       state as its load sets it
//   BancoFinestra (Banco.h)           + the program clock on a fake, the standard message
//                                       box answered by the test and the program's own
//                                       recorded and closed (or answered by a RispostaMsgBox
//                                       of the test's), the program's end counted; the
//                                       main window built when first asked
//     BancoMenu (Banco.h)             + the main window shown with the main menu, every
//                                       function and option of the menu table enabled
//                                       (MostroMenu, for any bench)
//     BancoCollegamento (Banco.h)     + the link: the clock moving a little at every
//                                       read, the link parameters read, the main window
//                                       built (not shown: its timers are fired by hand)
//       Banco (Banco.h)               + the test ECU on COM1 on the in-process line
//         BancoPagina                 + what the start-up sets, the main menu shown and
//                                       the working image as the memory read leaves it
//       BancoPty (Banco.h)            + the test ECU on a pty at <program folder>/PORTE/COM1
//                                       (the real serial path)
//       BancoLettura                  + the menu shown and the test ECU with the sample
//                                       memory, in-process or on a pty
//         BancoPaginaImpianto         + the installation page: the sample sensor database,
//                                       the ECU's installation blocks and live records
//       BancoLive                     + COM1 open on a line that records the tester, the
//                                       channel table
//
// The folders' own, on the rungs above:
//   BancoInLinea > BancoRisposte (replies/)  COM1 open on a line that records the
//                                       tester, the link up, the reply handlers bound, the
//                                       page services recorded, no page registered
//   BancoInLinea > BancoDatiLive (livedata/)  COM1 open, the channel table, the live-data
//                                       window's entry a stand-in
//   BancoPagine > BancoUtilita (pages/archive/)  a utility page opened by its name as the
//                                       menu does; BancoMenu > BancoUtilitaMenu (app/) the
//                                       same in the whole program, the menu shown (both with
//                                       the helpers of support/base/AiutiUtilita.h)
//   BancoFinestra > BancoVisualDati (pages/livedata/)  a new settings file, the channel
//                                       table, the main window maximised, charts recorded;
//                                       BancoLinea adds the test ECU's live data on COM1
//   Banco > BancoProgrammazione (pages/programming/)  the ECU table, the security access
//                                       and download services, the link set up
//   Banco or BancoPty > BancoOBD (pages/obd/)  the OBD set-up page's bench
//   BancoLettura > BancoDiagnostica (pages/diagnostics/)  the diagnostics page: the
//                                       ECU's stored faults; BancoCalibrazione and
//                                       BancoInformazioni on it
//   BancoCollegamento > BancoRisposte (app/)  COM1 open on a line that records the
//                                       tester, the link up, the page services recorded
//
// Each bench closes what it opened: timers stopped, every window unloaded, the
// port closed, the seams emptied and every module registered afresh.
//
//   class MyTest : public cadrix::test::Banco {};
//   TEST_F(MyTest, Works) { ecu.addFault(...); Invio(); Giro(); EXPECT_EQ(Scritti(), H("...")); }
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Timer.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "support/FakeClock.h"
#include "support/link/EcuProva.h"
#include "support/EventLoop.h"
#include "support/Hex.h"
#include "support/base/ProgramFolder.h"
#include "support/base/MessaggioMostrato.h"
#include "support/base/RispostaMsgBox.h"

namespace cadrix::test {

// ---- The benches -------------------------------------------------------------

class BancoFinestra : public ::testing::Test {
protected:
    explicit BancoFinestra(const QString& edizione = QString(),
                           const QDateTime& ora = QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)));
    ~BancoFinestra() override;
    // Closes everything; a fixture overriding it calls it last.
    void TearDown() override;

    // The main window, built at the first call.
    MDISeqF& m() { return FormMDISeqF(); }
    // The loaded window by name, or nullptr.
    static forms::Form* aperta(const char* nome) { return forms::FindForm(QLatin1String(nome)); }
    static forms::Form* aperta(const QString& nome) { return forms::FindForm(nome); }

    // The main window shown with the main menu laid out in it, every function
    // and option of the menu table enabled and present.
    void MostroMenu();

    // The program's own message box is recorded in `messaggi` too and closed
    // at once instead of being shown (so from the start, and again after a
    // RispostaMsgBox of the test's has ended).
    void AnnotoMessaggiProgramma();
    // Every message as "title | text", in order.
    std::vector<QString> finestre() const;

    ProgramFolder folder;
    FakeClock clock;
    std::vector<MessaggioMostrato> messaggi;
    int16_t risposta = forms::vbOK;  // the standard message box's answer
    int terminato = 0;               // times the program's end was asked

private:
    std::unique_ptr<RispostaMsgBox> programma_;
    bool chiuso_ = false;
};

// The main window shown with the main menu (MostroMenu), and its helpers.
class BancoMenu : public BancoFinestra {
protected:
    explicit BancoMenu(const QString& edizione = QString()) : BancoFinestra(edizione) { risposta = forms::vbNo; }
    void SetUp() override;

    SeqFasato& menu();
    // The look a key shows (0 normal, 1 pressed, 2 disabled, 3 highlighted), -1 none.
    static int aspetto(const forms::Image& tasto, bool principale);
    static QString labMenu();  // LabMenu of the save page's placeholder
    static void collegato();    // the link up, identification done
    // Beeps since the menu was shown.
    int64_t nuoviBeep() const;

    // The menu opens the window as the utilities option does.
    template <class F>
    F& apro(void (*opener)(), const char* nome) {
        opener();
        ScaricoMenuPrincipale();
        auto* f = dynamic_cast<F*>(istanzaTenuta(nome));
        EXPECT_NE(f, nullptr);
        return *f;
    }

private:
    static forms::Form* istanzaTenuta(const char* nome);
    int64_t beeps_ = 0;
};

// Every function and option of the menu table enabled and present.
void TabellaMenuCompleta();

// The window `nome` opened as step `passo` (from 0) of a guided session of
// nine steps.
void AproFinestraAlPasso(const char* nome, int16_t passo);

// Every window closed, the main window released, the seams emptied and every
// module registered afresh (for benches of their own).
void ChiudoFinestreMenu();

// The main window and the link set up for the test ECU.
class BancoCollegamento : public BancoFinestra {
protected:
    BancoCollegamento();
    ~BancoCollegamento() override;

    // A tick of a timer, when it is running.
    static bool Scatta(forms::Timer& t);
    bool Invio() { return Scatta(m().InvioMessaggio); }
    bool TimeOut() { return Scatta(m().TimeOutReq); }
    // The polling a page sets (TesterPresent) with the link down, and its
    // first tick: the link is set up afresh. False when the tick did not run.
    bool PollingDaCapo();
    // `poll` holds four polls or more, of records `a` and `b` in turn, sent
    // every 250 ms.
    void PollAlterni(const std::vector<QByteArray>& poll, const char* a, const char* b);
    // Between cases: the page still open (`aperta`) closed, the port closed,
    // the link down and the NRK edition off.
    void DopoCaso(bool aperta);
    // The event loop turned until `fatto` (at most `giri` turns), the send
    // timer fired every fourth turn while it runs.
    bool ScorroFino(const std::function<bool()>& fatto, int giri);
};

class Banco : public BancoCollegamento {
protected:
    // The test ticks the program's timers itself: on a slow machine they must
    // not also tick by themselves between its steps.
    Banco() { forms::SetRealTicks(false); }
    ~Banco() override { forms::SetRealTicks(true); }
    QByteArray Scritti() { return ecuInLinea_.Scritti(); }

private:
    EcuInLinea ecuInLinea_{1};

protected:
    std::shared_ptr<InProcessLine>& linea = ecuInLinea_.linea;
    ecusim::PairLine& coppia = ecuInLinea_.coppia;
    ecusim::Ecu& ecu = ecuInLinea_.ecu;

    // `volte` ticks of the send timer, each followed by the ECU's answers.
    void Scorro(int volte) {
        for (int i = 0; i < volte; ++i) {
            Invio();
            Giro(20);
        }
    }
    // The requests the ECU took since the last call, as upper-case hex.
    std::vector<QByteArray> Richieste() { return RichiesteDa(ecu, richiesteLette_); }

private:
    size_t richiesteLette_ = 0;
};

class BancoPty : public BancoCollegamento {
private:
    EcuSuPty ecuSuPty_{folder.path()};

protected:
    std::unique_ptr<ecusim::PtyLine>& linea = ecuSuPty_.linea;
    std::unique_ptr<ecusim::Ecu>& ecu = ecuSuPty_.ecu;
};

}  // namespace cadrix::test
