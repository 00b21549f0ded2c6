/*
 * Builds and tears down the bench of each link test: BancoBase readies clock, parameters, program
 * folder and main window, and the derived benches add the line on COM1, closing the port before
 * that line goes.
 */
#include "Banco.h"

#include "shell/OutAgganci.h"
#include "platform/forms/Form.h"
#include "platform/system/Clock.h"

namespace cadrix::test {
BancoBase::BancoBase() {
    // Busy waits and pauses end at once: every clock read moves it by 20 us.
    clock::SetAutoAdvance(20);
    // Read anew for each test, since tests change this global: CinqueBaud sets Tipo_Agg to 0.
    LeggoParametriCollegamento(ParametriCollegamento, false);
    serial::SetProgramFolder(cartella.path());
    FormMDISeqF();
}

BancoBase::~BancoBase() {
    ChiudoAvvisoAgganci();
    m().Comunic.setPortOpen(false);
    ReleaseMDISeqF();
    forms::SetScreenMousePointer(forms::vbDefault);
    serial::SetProgramFolder({});
    Giro();
}

Banco::Banco() { serial::AttachInProcess(1, linea); }

Banco::~Banco() {
    m().Comunic.setPortOpen(false);
    serial::DetachInProcess(1);
}

// letti_ is the offset already handed out: after a first call that returns 5 bytes, the next
// starts at byte 5.
QByteArray Banco::Scritti() {
    const QByteArray tutto = linea->testerWritten();
    const QByteArray nuovi = tutto.mid(letti_);
    letti_ = tutto.size();
    return nuovi;
}

BancoPty::BancoPty() {
    QDir(cartella.path()).mkpath(QStringLiteral("PORTE"));
    linea = std::make_unique<ecusim::PtyLine>(cartella.path() + QStringLiteral("/PORTE/COM1"));
    ecu = std::make_unique<ecusim::Ecu>(*linea);
}

BancoPty::~BancoPty() {
    m().Comunic.setPortOpen(false);
    Giro();
}

}  // namespace cadrix::test
