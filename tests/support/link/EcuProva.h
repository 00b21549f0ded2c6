// The test ECU on a line the program's serial control opens.
#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "ecusim/Ecu.h"
#include "ecusim/Line.h"
#include "platform/serial/InProcessLine.h"

namespace cadrix::test {

// The requests `ecu` took from the `lette`-th on, as upper-case hex; `lette`
// moved past them.
inline std::vector<QByteArray> RichiesteDa(const ecusim::Ecu& ecu, size_t& lette) {
    std::vector<QByteArray> r;
    const auto& tutte = ecu.requests();
    for (size_t i = lette; i < tutte.size(); ++i) r.push_back(tutte[i].service.toHex().toUpper());
    lette = tutte.size();
    return r;
}

// The test ECU on an in-process line attached at COM port `porta`: break calls
// and their times are seen on the program clock.
struct EcuInLinea {
    explicit EcuInLinea(int porta);
    ~EcuInLinea();
    EcuInLinea(const EcuInLinea&) = delete;
    EcuInLinea& operator=(const EcuInLinea&) = delete;

    // What the tester wrote since the last call.
    QByteArray Scritti();

    const int porta;
    std::shared_ptr<InProcessLine> linea = std::make_shared<InProcessLine>();
    ecusim::PairLine coppia{linea};
    ecusim::Ecu ecu{coppia};

private:
    qsizetype letti_ = 0;
};

// The test ECU on a pty linked from <cartella>/PORTE/COM<porta>.
struct EcuSuPty {
    explicit EcuSuPty(const QString& cartella, int porta = 1);

    std::unique_ptr<ecusim::PtyLine> linea;
    std::unique_ptr<ecusim::Ecu> ecu;
};

}  // namespace cadrix::test
