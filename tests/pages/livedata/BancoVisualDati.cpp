/*
 * Sets up the benches for tests of the live data window: a plain one with just the main window and
 * the data window, and one that adds a simulated ECU on an in-process serial line. On the second,
 * sending and timeouts move only when a test fires their timers, and each round then runs the
 * event loop so that replies are handled. Serial folder, attached port and tick mode are shared by
 * the whole process, so the destructor must put them back.
 */
#include "pages/livedata/BancoVisualDati.h"

#include "app/Registrazione.h"
#include "base/Stato.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/TabellaCentraline.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Scheduler.h"
#include "pages/livedata/Registrazione.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Timer.h"
#include "shell/Finestre.h"
#include "shell/OutAgganci.h"
#include "shell/SeqFasato.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

namespace cadrix::test {

BancoVisualDati::BancoVisualDati(const QString& edizione) : BancoFinestra(edizione) {
    clock::SetAutoAdvance(20);
    CreoIniImpostazioni();
    LeggoParametriCollegamento(ParametriCollegamento, false);
    CostruiscoTabellaCanali();
    m().Show();
    m().SetWindowState(forms::vbMaximized);
    Giro();
}

// The window goes without its unload steps, before the bench closes the rest.
void BancoVisualDati::chiudoFinestra() {
    if (VisualDati* f = FinestraVisualDati()) {
        // Taking the handler away before the unload is what skips its steps. With no window open,
        // only the popup hook is reset.
        f->Unload = nullptr;
        forms::Unload(*f);
    }
    forms::SetPopupHook(nullptr);
}

void BancoVisualDati::TearDown() {
    chiudoFinestra();
    BancoFinestra::TearDown();
}

// The destructor repeats the teardown for a bench used without the test framework's own call. It
// can thus run more than once, and every step in it must bear being repeated.
BancoVisualDati::~BancoVisualDati() { BancoVisualDati::TearDown(); }

VisualDati* BancoVisualDati::Apro() {
    AproFinestra(QString::fromLatin1(kFinestraVisualDati));
    ScaricoMenuPrincipale();  // as the menu's option does
    Giro();
    return FinestraVisualDati();
}

// Builds the reply by position: the order of the calls is the layout, so none may be moved. Words
// go low byte first, so 1200 (0x04B0) becomes B0 04, and a negative tempB goes out in two's
// complement, -10 as F6 FF.
QByteArray RecordA1(int giri, int timbro, int commutatore, int tempB) {
    QByteArray b = H("61A1");
    auto w = [&](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto c = [&](int v) { b.append(char(v)); };
    w(0x0138);            // 13
    c(0);                 // 32
    c(commutatore);       // 21
    c(25);                // 22
    w(1200);              // 0
    w(600);               // 1
    w(600);               // 23
    w(600);               // 2
    w(0);                 // 47
    w(600);               // 3
    w(tempB);             // 7
    w(600);               // 8
    w(giri);              // 6
    w(450);               // 4
    w(700);               // 5
    w(3000);              // 27
    w(13800);             // 9
    w(1024);              // 12
    w(1024);              // 16
    c(0);                 // 48
    w(64);                // 14
    c(0);                 // 200
    w(timbro & 0xFFFF);   // 202
    w(1024);              // 31
    return b;
}

BancoLinea::BancoLinea(const QString& edizione) : BancoVisualDati(edizione) {
    serial::SetProgramFolder(folder.path());
    serial::AttachInProcess(1, linea);
    ecusim::FillEcuTable(folder.path(), NomeDatabaseSensori);
    ecu.config().p3Max = 0;
    ecusim::UseSample(ecu, *ecusim::SampleOf(QStringLiteral("S&R")));
    motore = ecusim::InstallLiveData(ecu);
    // Answers every message box with OK, so that none can halt the run waiting for a user.
    forms::SetMsgBoxSeam([](const QString&, int32_t, const QString&) { return forms::vbOK; });
    AzzeroFamigliaCentralina();  // the menu as before any ECU
    CaricoMenuPrincipale();
    // The timers are fired by the tests, never by the wall clock.
    m().InvioMessaggio.SetEnabled(false);
    forms::SetRealTicks(false);
}

BancoLinea::~BancoLinea() {
    // The window goes first, while the line still exists, and the port is detached before the
    // members it refers to are destroyed.
    forms::SetRealTicks(true);
    BancoVisualDati::TearDown();
    serial::DetachInProcess(1);
    serial::SetProgramFolder({});
}

// Stands in for one tick of the send timer. False means that the timer was off, so nothing was
// fired.
bool BancoLinea::Invio() {
    forms::Timer& t = m().InvioMessaggio;
    if (!t.Enabled() || t.Interval() <= 0) return false;
    t.Fire();
    return true;
}

bool BancoLinea::TimeOut() {
    forms::Timer& t = m().TimeOutReq;
    if (!t.Enabled()) return false;
    t.Fire();
    return true;
}

void BancoLinea::Scorro(int volte) {
    for (int i = 0; i < volte; ++i) {
        // The result is ignored on purpose: a round with the timer off still runs the events,
        // which may be what turns it on again.
        Invio();
        Giro(20);
    }
}

std::vector<QByteArray> BancoLinea::Richieste() { return RichiesteDa(ecu, lette_); }

bool BancoLinea::AproDalMenu() {
    ScelgoFunzione(kDiagnostica);
    // Waits at most 30 rounds for the link to be up, free to send and with no reply awaited, so
    // that the option is not chosen in the middle of an exchange.
    for (int i = 0; i < 30 && !(CollegamentoAttivo && PossoInviare && CodiceAtteso == -1); ++i) Scorro(1);
    if (!CollegamentoAttivo) {
        for (const QByteArray& r : Richieste()) ADD_FAILURE() << "request " << r.toStdString();
        return false;
    }
    // Takes out the requests made while connecting, so that the test's next call returns those of
    // the window.
    Richieste();
    ScelgoOpzione(2);
    Giro();
    return FinestraVisualDati() != nullptr;
}

}  // namespace cadrix::test
