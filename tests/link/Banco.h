// The link against the test ECU: a fresh program folder, the main window (not
// shown: its timers are fired by hand), the program clock on a fake that
// moves a little at every read, and the ECU on COM1 through the in-process
// line (break calls recorded) or through a pty (the real serial path).
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "ecusim/Ecu.h"
#include "ecusim/Line.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "platform/serial/CommControl.h"
#include "platform/serial/InProcessLine.h"
#include "shell/MDISeqF.h"
#include "support/ClockTest.h"
#include "support/Hex.h"
#include "support/app/ProgramFolder.h"

namespace cadrix::test {

inline QByteArray Esa(const QByteArray& b) { return b.toHex(' ').toUpper(); }

// Runs the event loop until `fatto` (bounded in real time: pty bytes need it).
inline bool Attendo(const std::function<bool()>& fatto, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!fatto()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}
inline void Giro(int volte = 8) {
    for (int i = 0; i < volte; ++i) QCoreApplication::processEvents();
}

class BancoBase : public ::testing::Test {
protected:
    BancoBase();
    ~BancoBase() override;

    MDISeqF& m() { return FormMDISeqF(); }
    // A tick of a timer, when it is running.
    bool Scatta(forms::Timer& t) {
        if (!t.Enabled() || t.Interval() <= 0) return false;
        t.Fire();
        return true;
    }
    bool Invio() { return Scatta(m().InvioMessaggio); }
    bool TimeOut() { return Scatta(m().TimeOutReq); }

    ProgramFolder cartella;
    FakeClock orologio;
};

// The ECU on the in-process line at COM1.
class Banco : public BancoBase {
protected:
    Banco();
    ~Banco() override;

    // What the tester wrote since the last call.
    QByteArray Scritti();

    std::shared_ptr<InProcessLine> linea = std::make_shared<InProcessLine>();
    ecusim::PairLine coppia{linea};
    ecusim::Ecu ecu{coppia};
    qsizetype letti_ = 0;
};

// The ECU on a pty linked from <program folder>/PORTE/COM1.
class BancoPty : public BancoBase {
protected:
    BancoPty();
    ~BancoPty() override;

    std::unique_ptr<ecusim::PtyLine> linea;
    std::unique_ptr<ecusim::Ecu> ecu;
};

}  // namespace cadrix::test
