/*
 * Puts the test ECU within reach of the program's serial control, by an in-process line attached
 * for as long as the object lives or by a pty under a PORTE folder.
 */
#include "support/link/EcuProva.h"

#include "platform/serial/CommControl.h"

#include <QDir>

namespace cadrix::test {

EcuInLinea::EcuInLinea(int porta) : porta(porta) { serial::AttachInProcess(porta, linea); }

EcuInLinea::~EcuInLinea() { serial::DetachInProcess(porta); }

QByteArray EcuInLinea::Scritti() {
    const QByteArray tutto = linea->testerWritten();
    // With 5 bytes already returned and 8 now written, only the last 3 come back.
    const QByteArray nuovi = tutto.mid(letti_);
    letti_ = tutto.size();
    return nuovi;
}

EcuSuPty::EcuSuPty(const QString& cartella, int porta) {
    QDir(cartella).mkpath(QStringLiteral("PORTE"));
    linea = std::make_unique<ecusim::PtyLine>(cartella + QStringLiteral("/PORTE/COM%1").arg(porta));
    ecu = std::make_unique<ecusim::Ecu>(*linea);
}

}  // namespace cadrix::test
