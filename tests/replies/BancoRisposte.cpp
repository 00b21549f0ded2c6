/*
 * Puts the program into the state of a live link before each test and turns what the handlers do
 * into lists a test can compare. The constructor opens COM1 on the recording line, registers the
 * handlers, then overwrites some entries of the service table with lambdas that append to eventi_.
 * The destructor closes the port and puts the saved table back.
 */
#include "BancoRisposte.h"

#include "support/TramaTester.h"

#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "platform/serial/CommControl.h"
#include "platform/system/Clock.h"
#include "replies/Registrazione.h"

namespace cadrix::test {

BancoRisposte::BancoRisposte() {
    clock::SetAutoAdvance(200);
    LeggoParametriCollegamento(ParametriCollegamento, true);
    // COM1 on a line with no ECU behind it.
    serial::DetachInProcess(1);
    serial::AttachInProcess(1, registrata_);
    m().Comunic.setCommPort(1);
    m().Comunic.setPortOpen(true);
    CollegamentoAttivo = true;

    RegistroRisposte();
    // Saved after the registration and before the recorders go in, so the destructor restores the
    // table with the handlers' own entries.
    servizi_ = Servizi();
    RecordServizi& s = Servizi();
    // The returned lambda keeps nome as a bare pointer, so pass string literals only.
    auto numero = [this](const char* nome) {
        return
            [this, nome](int16_t n) { eventi_.push_back(QLatin1String(nome) + QLatin1Char(':') + QString::number(n)); };
    };
    s.AbilitoPagina = [this](const QString& nome, bool b) {
        eventi_.push_back(QStringLiteral("Abilito:") + nome + QLatin1Char(':') + QLatin1String(b ? "1" : "0"));
    };
    s.ChiudoPaginaDi = [this](const QString& nome, bool guidato) {
        eventi_.push_back(QStringLiteral("Chiudo:") + nome + QLatin1Char(':') + QLatin1String(guidato ? "1" : "0"));
    };
    s.FineProgramma = [this] { eventi_.push_back(QStringLiteral("FineProgramma")); };
    s.FlussoInterrotto = [this] { eventi_.push_back(QStringLiteral("FlussoInterrotto")); };
    s.ControlloRifiutato = numero("ControlloRifiutato");
    s.SemeNegato = numero("SemeNegato");
}

BancoRisposte::~BancoRisposte() {
    m().Comunic.setPortOpen(false);
    Servizi() = servizi_;
}

std::vector<QByteArray> BancoRisposte::Inviate() { return ServiziTester(registrata_->testerWritten(), letti_); }

std::vector<QString> BancoRisposte::Eventi() {
    std::vector<QString> e;
    // The swap leaves eventi_ empty, so an event is handed over once.
    e.swap(eventi_);
    return e;
}

}  // namespace cadrix::test
