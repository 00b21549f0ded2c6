// The link's bench below the pages: a fresh program folder, the program clock
// on a fake (every read moves it by 20 us), the link parameters read, the
// tests' own main window (PrincipaleProva, its timers fired by hand) and the
// test ECU on COM1 on the in-process line. The link-lost advice is a stand-in
// (AvvisoProva) filled into the advice's services: shown, it disables the
// main window; closed, it gives it back and clears the count of failed
// attempts, as the shell's window does. The program's own message boxes are
// recorded and closed (`messaggi`).
#pragma once
#include "support/EventLoop.h"
#include "support/FakeClock.h"
#include "support/Hex.h"
#include "support/base/ProgramFolder.h"
#include "support/base/RispostaMsgBox.h"
#include "support/link/EcuProva.h"
#include "support/link/PrincipaleProva.h"

#include "link/Servizi.h"
#include "platform/forms/Form.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>
#include <memory>

namespace cadrix::test {

// The advice window's stand-in: a plain window, shown or not.
class AvvisoProva : public forms::Form {
public:
    AvvisoProva() : Form(QStringLiteral("AvvisoProva")) {}
};

class BancoInLinea : public ::testing::Test {
protected:
    BancoInLinea();
    ~BancoInLinea() override;

    // The main window, built at the first call.
    PrincipaleProva& m();
    // A tick of a timer, when it is running.
    static bool Scatta(forms::Timer& t);
    bool Invio() { return Scatta(m().InvioMessaggio); }
    bool TimeOut() { return Scatta(m().TimeOutReq); }
    // The event loop turned until `fatto` (at most `giri` turns), the send
    // timer fired every fourth turn while it runs.
    bool ScorroFino(const std::function<bool()>& fatto, int giri);
    QByteArray Scritti() { return ecuInLinea_.Scritti(); }
    // The requests the ECU took since the last call, as upper-case hex.
    std::vector<QByteArray> Richieste() { return RichiesteDa(ecu, richiesteLette_); }

    // The advice as the link sees it: loaded, or nullptr.
    AvvisoProva* AvvisoAgganci() { return avviso_ && avviso_->Loaded() ? avviso_.get() : nullptr; }
    bool AvvisoAgganciAperto() { return AvvisoAgganci() != nullptr; }
    // The advice closed as the link closes it.
    static void ChiudoAvvisoAgganci() { Servizio(Servizi().ChiudoAvvisoAgganci); }

    ProgramFolder folder;
    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0))};
    RispostaMsgBox messaggi{RispostaMsgBox::kChiusa};

private:
    EcuInLinea ecuInLinea_{1};
    std::unique_ptr<AvvisoProva> avviso_;
    size_t richiesteLette_ = 0;

protected:
    std::shared_ptr<InProcessLine>& linea = ecuInLinea_.linea;
    ecusim::PairLine& coppia = ecuInLinea_.coppia;
    ecusim::Ecu& ecu = ecuInLinea_.ecu;
};

}  // namespace cadrix::test
