// The service reply handlers on their own: a fresh program folder, the main
// window (not shown; its timers read by hand), the program clock on a fake
// that moves at every read (waits end at once), and COM1 on an in-process
// line that only records what the tester writes. The page services the
// handlers call are recorded as "Name" or "Name:argument".
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "autocal/Registrazione.h"
#include "link/Servizi.h"
#include "link/Risposta.h"
#include "platform/serial/InProcessLine.h"
#include "shell/MDISeqF.h"
#include "support/ClockTest.h"
#include "support/app/ProgramFolder.h"

namespace cadrix::test {

inline QByteArray H(const char* hex) { return QByteArray::fromHex(hex); }

class BancoRisposte : public ::testing::Test {
protected:
    BancoRisposte();
    ~BancoRisposte() override;

    MDISeqF& m() { return FormMDISeqF(); }
    // Service bytes of the frames the tester wrote since the last call, in hex.
    std::vector<QByteArray> Inviate();
    // The events of the page services since the last call.
    std::vector<QString> Eventi();
    // Seconds of program clock that passed while `f` ran.
    template <class F>
    double Durata(F&& f);

    // The state a flow step leaves behind: code awaited, scheduler, time-out.
    struct Dopo {
        int16_t codice;
        bool possoInviare;
        bool timeOut;  // TimeOutReq enabled
        int32_t intervallo;
    };
    Dopo Stato() const;

    ProgramFolder cartella;
    FakeClock orologio;
    std::shared_ptr<InProcessLine> linea = std::make_shared<InProcessLine>();
    qsizetype letti_ = 0;
    std::vector<QString> eventi_;
    RecordServizi servizi_;
    AgganciPagineAutocal autocal_;
    bool cancellaErrori = false;  // CancellaErrori of SalvaCDX
    QString labMenu;              // LabMenu of SalvaCDX
};

double SecondiOrologio();

template <class F>
double BancoRisposte::Durata(F&& f) {
    const double inizio = SecondiOrologio();
    f();
    return SecondiOrologio() - inizio;
}

}  // namespace cadrix::test
