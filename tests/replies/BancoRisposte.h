// The service reply handlers below the pages: the link bench
// (support/link/BancoInLinea.h) with the clock moving more at every read
// (waits end at once), the link up, the handlers bound and COM1 open on an
// in-process line that only records what the tester writes. No page is
// registered; the page services the handlers call are recorded as
// "Name:argument".
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "link/Risposta.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/serial/InProcessLine.h"
#include "support/Hex.h"
#include "support/link/BancoInLinea.h"

namespace cadrix::test {

class BancoRisposte : public BancoInLinea {
protected:
    BancoRisposte();
    ~BancoRisposte() override;

    // Service bytes of the frames the tester wrote since the last call, in hex.
    std::vector<QByteArray> Inviate();
    // The events of the page services since the last call.
    std::vector<QString> Eventi();

    // The handlers' own services, as their registration filled them.
    RecordServizi servizi_;

private:
    std::shared_ptr<InProcessLine> registrata_ = std::make_shared<InProcessLine>();
    qsizetype letti_ = 0;
    std::vector<QString> eventi_;
};

}  // namespace cadrix::test
