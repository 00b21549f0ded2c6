/*
 * Sets up a bench for the reply handlers: an in-process line on port 1, an open link and page
 * services replaced by recorders. Calls from the code under test append strings to eventi_, while
 * the bytes written stay on the line; tests collect both through Eventi and Inviate. The
 * destructor closes the pages and puts the earlier services back.
 */
#include "BancoRisposte.h"

#include "support/TramaTester.h"

#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "pages/guided/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "shell/Finestre.h"
#include "shell/SeqFasato.h"
#include "platform/forms/Form.h"
#include "platform/serial/CommControl.h"
#include "platform/system/Clock.h"

#include <QCoreApplication>

namespace cadrix::test {

// Program clock in seconds with the milliseconds as fraction, 1500 ms being 1.5. Each call reads
// the clock and so moves it on, which Durata includes in its result.
double SecondiOrologio() {
    const QDateTime t = clock::Now();
    return double(t.toMSecsSinceEpoch()) / 1000.0;
}

BancoRisposte::BancoRisposte() {
    clock::SetAutoAdvance(200);
    LeggoParametriCollegamento(ParametriCollegamento, true);
    // The line is attached before the port is opened, so that opening port 1 finds it.
    serial::AttachInProcess(1, linea);
    MDISeqF& f = FormMDISeqF();
    f.Comunic.setCommPort(1);
    f.Comunic.setPortOpen(true);
    // Set directly, without a connection sequence, so choosing a function does not start one.
    CollegamentoAttivo = true;

    // Copy of the services as they were, restored by the destructor.
    servizi_ = Servizi();
    RecordServizi& s = Servizi();
    // These makers return recorders that keep the name pointer, not a copy, so names must be
    // string literals. testo("X") called with "abc" records "X:abc".
    auto testo = [this](const char* nome) {
        return [this, nome](const QString& t) { eventi_.push_back(QLatin1String(nome) + QLatin1Char(':') + t); };
    };
    auto nudo = [this](const char* nome) { return [this, nome] { eventi_.push_back(QLatin1String(nome)); }; };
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
    s.FineProgramma = nudo("FineProgramma");
    s.FlussoInterrotto = nudo("FlussoInterrotto");
    s.ControlloRifiutato = numero("ControlloRifiutato");
    s.SemeNegato = numero("SemeNegato");
    // The message lines and bars of the programming pages, on their entries
    // (their rows kept).
    auto voce = [](const char* nome, const std::function<void(VoceFinestra&)>& cambio) {
        const VoceFinestra* v = FinestraRegistrata(QLatin1String(nome));
        VoceFinestra nuova = v ? *v : VoceFinestra{};
        cambio(nuova);
        SostituiscoFinestra(QLatin1String(nome), nuova);
    };
    // Drops the number and records only whether the bar is shown.
    auto barra = [this](const char* nome) {
        return [this, nome](int16_t, bool b) {
            eventi_.push_back(QLatin1String(nome) + QLatin1Char(':') + QLatin1String(b ? "1" : "0"));
        };
    };
    voce(kFinestraTaraturaA, [&](VoceFinestra& v) {
        v.Messaggio = testo("TaraturaA_SegnalazioneCar");
        v.Messaggio1 = testo("TaraturaA_Segnalazione1");
        v.Barra = barra("TaraturaA_BarraPercentuale");
    });
    voce(kFinestraSalvaCDX, [&](VoceFinestra& v) {
        v.Messaggio = testo("SalvaCDX_Segnalazione");
        v.Messaggio1 = testo("SalvaCDX_Segnalazione1");
        v.Barra = barra("SalvaCDX_BarraPercentuale");
    });
    voce(kFinestraInizioTunnel, [&](VoceFinestra& v) {
        v.Messaggio = testo("InizioTunnel_Segnalazione");
        v.Messaggio1 = testo("InizioTunnel_Segnalazione1");
        // Only hiding the bar leaves an event here; showing it is not recorded.
        v.Barra = [this](int16_t, bool mostra) {
            if (!mostra) eventi_.push_back(QStringLiteral("InizioTunnel_NascondoBarraLettura"));
        };
    });
    voce(kFinestraCancECU, [&](VoceFinestra& v) { v.Messaggio = testo("CancECU_Segnalazione"); });
    voce(kFinestraUpLoad, [&](VoceFinestra& v) {
        v.Messaggio1 = testo("UpLoad_Segnalazione1");
        // Here the number is recorded instead of the flag, so tests can follow the progress.
        v.Barra = [this](int16_t n, bool) {
            eventi_.push_back(QStringLiteral("UpLoad_BarraPercentuale:") + QString::number(n));
        };
    });
    // Replaces the first placeholder, in any letter case, with the three characters after the
    // first of the extension: "Salva EXT" with "ext" and ".bin" gives "Salva bin". Text without
    // the placeholder comes back unchanged.
    s.SostituiscoEstensione = [](const QString& t, const QString& segnaposto, const QString& e) {
        QString r = t;
        const qsizetype p = r.indexOf(segnaposto, 0, Qt::CaseInsensitive);
        if (p >= 0) r.replace(p, segnaposto.size(), e.mid(1, 3));
        return r;
    };
}

// Menu and pages close while the recorders are still in place. The saved services return before
// eventi_ is destroyed, because the recorders write to it, and the line is detached last.
BancoRisposte::~BancoRisposte() {
    ScaricoMenuPrincipale();
    RilascioIstanze();
    Servizi() = servizi_;
    BancoFinestra::TearDown();
    serial::DetachInProcess(1);
}

forms::Form& BancoRisposte::AproPagina(const char* nome) {
    m().Show();
    CaricoMenuPrincipale();
    AproFinestra(QLatin1String(nome));
    // The menu was needed only for opening; the page's instance is fetched after it has gone.
    ScaricoMenuPrincipale();
    forms::Form* f = IstanzaTenuta(QLatin1String(nome));
    EXPECT_NE(f, nullptr) << nome;
    // Both results are dropped, so the test starts with no bytes or events from the opening.
    Inviate();
    Eventi();
    return *f;
}

// letti_ holds the reading position on the line between calls.
std::vector<QByteArray> BancoRisposte::Inviate() { return ServiziTester(linea->testerWritten(), letti_); }

std::vector<QString> BancoRisposte::Eventi() {
    std::vector<QString> e;
    // The swap hands over the events and leaves the list empty for the next call.
    e.swap(eventi_);
    return e;
}

BancoRisposte::Dopo BancoRisposte::Stato() const {
    MDISeqF& f = FormMDISeqF();
    return {CodiceAtteso, PossoInviare, f.TimeOutReq.Enabled(), f.TimeOutReq.Interval()};
}

}  // namespace cadrix::test
