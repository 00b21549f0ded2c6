// The service reply handlers on their own: the link bench (support/app/Banco.h)
// with the clock moving more at every read (waits end at once), the link up
// and COM1 open on an in-process line that only records what the tester
// writes. The page services the handlers call, and the message lines and bars
// of the programming pages' entries, are recorded as "Name" or "Name:argument".
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "link/Servizi.h"
#include "link/Risposta.h"
#include "platform/serial/InProcessLine.h"
#include "shell/MDISeqF.h"
#include "link/Stato.h"
#include "support/app/Banco.h"
#include "support/Hex.h"

namespace cadrix::test {

// The Bloc Diag write sequence: `prima` (the diagnosis stop), the security
// access, the clear.
inline void SequenzaBlocDiag(const char* prima) {
    SequenzaScrittura.Messaggi[0] = H(prima);
    SequenzaScrittura.Messaggi[1] = H("2701");
    SequenzaScrittura.Messaggi[2] = H("14FF00");
    SequenzaScrittura.Codici[0] = 704;
    SequenzaScrittura.Codici[1] = 900;
    SequenzaScrittura.Codici[2] = 704;
    SequenzaScrittura.Codici[3] = -1;
}

class BancoRisposte : public BancoCollegamento {
protected:
    BancoRisposte();
    ~BancoRisposte() override;

    // Opens the real page of that window as the menu does (its instance kept
    // until the bench closes); what its opening sent and did is dropped.
    forms::Form& AproPagina(const char* nome);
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

    std::shared_ptr<InProcessLine> linea = std::make_shared<InProcessLine>();
    qsizetype letti_ = 0;
    std::vector<QString> eventi_;
    RecordServizi servizi_;
};

double SecondiOrologio();

template <class F>
double BancoRisposte::Durata(F&& f) {
    const double inizio = SecondiOrologio();
    f();
    return SecondiOrologio() - inizio;
}

}  // namespace cadrix::test
