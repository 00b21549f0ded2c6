// The programming chains against the test ECU: the link's bench (program
// folder, main window with hand-fired timers, fake clock, the ECU on COM1
// through the in-process line) with the ECU table filled, the security
// access and the download services installed, and the link set up.
#pragma once
#include "support/app/Banco.h"

#include "ecusim/Download.h"
#include "ecusim/Identificazioni.h"
#include "link/Servizi.h"

#include <QString>
#include <memory>
#include <vector>

namespace cadrix::test {

class BancoProgrammazione : public Banco {
protected:
    BancoProgrammazione();
    ~BancoProgrammazione() override;

    // The ECU answers as the family's sample; the send timer sets the link up.
    void Collego(const char* famiglia);
    // Event turns until `fatto` (each turn also fires a due send tick).
    bool Scorro(const std::function<bool()>& fatto, int giri = 4000);
    // The requests the ECU got since the last call, as hexadecimal text.
    std::vector<QByteArray> Richieste();
    // How many requests of service `sid` with subfunction `sub` (-1: any) the
    // ECU got from its request number `prima` on.
    int RichiesteDel(size_t prima, int sid, int sub) const;
    static QString Testo(const char* chiave);
    // The demo products' files written; the calibration tree at its first
    // node, no online path chosen before.
    void ProdottiDemo();

    std::shared_ptr<ecusim::SecurityAccess> accesso;
    std::shared_ptr<ecusim::Download> download;
    size_t lette_ = 0;
};

}  // namespace cadrix::test
