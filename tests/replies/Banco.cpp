/*
 * Sets up a bench for tests of the replies: an in-process serial line on port 1, the main form
 * with that port open, and global service hooks replaced by recorders. Code under test calls the
 * hooks, which add lines of text to eventi_, and writes frames to the line. Tests collect the two
 * with Eventi and Inviate and read the waiting state with Stato. The constructor keeps the hooks
 * it found and the destructor puts them back, so two benches alive together must end in reverse
 * order.
 */
#include "Banco.h"

#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "platform/forms/Form.h"
#include "platform/serial/CommControl.h"
#include "platform/system/Clock.h"

#include <QCoreApplication>

namespace cadrix::test {

// Follows the program's clock and not the machine's, so it moves with a fake or self-advancing
// clock; milliseconds are kept as a fraction.
double SecondiOrologio() {
    const QDateTime t = clock::Now();
    return double(t.toMSecsSinceEpoch()) / 1000.0;
}

BancoRisposte::BancoRisposte() {
    clock::SetAutoAdvance(200);
    LeggoParametriCollegamento(ParametriCollegamento, true);
    serial::SetProgramFolder(cartella.path());
    // The line has to be attached before the form opens port 1 below, so that the port finds this
    // line and not a real device.
    serial::AttachInProcess(1, linea);
    MDISeqF& f = FormMDISeqF();
    f.Comunic.setCommPort(1);
    f.Comunic.setPortOpen(true);
    CollegamentoAttivo = true;

    // Copied before the first change, because s refers to the global record itself and every
    // assignment below takes effect at once.
    servizi_ = Servizi();
    RecordServizi& s = Servizi();
    // Builds a hook that records name:text. Only the pointer to the name is captured, so pass
    // string literals, which outlive the hook.
    auto testo = [this](const char* nome) {
        return [this, nome](const QString& t) { eventi_.push_back(QLatin1String(nome) + QLatin1Char(':') + t); };
    };
    auto nudo = [this](const char* nome) { return [this, nome] { eventi_.push_back(QLatin1String(nome)); }; };
    // Records a boolean as 1 or 0, so a true progress-bar call reads SalvaCDX_BarraPercentuale:1.
    auto flag = [this](const char* nome) {
        return [this, nome](bool b) {
            eventi_.push_back(QLatin1String(nome) + QLatin1Char(':') + QLatin1String(b ? "1" : "0"));
        };
    };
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
    s.Programmazione_ChiudoFile = nudo("Programmazione_ChiudoFile");
    s.RispostaNegativa_ControlloRifiutato = numero("RispostaNegativa_ControlloRifiutato");
    s.RispostaNegativa_SemeNegato = numero("RispostaNegativa_SemeNegato");
    s.ApplicoCaratteristicheCentralina = nudo("ApplicoCaratteristicheCentralina");
    s.AggiornoPaginaImpianto = testo("AggiornoPaginaImpianto");
    s.ImpostoStatoPaginaGiri = numero("ImpostoStatoPaginaGiri");
    s.TaraturaA_BarraPercentuale = flag("TaraturaA_BarraPercentuale");
    s.TaraturaA_SegnalazioneCar = testo("TaraturaA_SegnalazioneCar");
    s.TaraturaA_Segnalazione1 = testo("TaraturaA_Segnalazione1");
    s.TaraturaA_ProgrammaC = flag("TaraturaA_ProgrammaC");
    s.TaraturaA_FuocoAnnullaCar = nudo("TaraturaA_FuocoAnnullaCar");
    s.TaraturaA_FuocoEsci = nudo("TaraturaA_FuocoEsci");
    // Reads the member at the time of the call, so a test may change the answer after the bench is
    // built. No event is recorded.
    s.SalvaCDX_CancellaErrori = [this] { return cancellaErrori; };
    s.SalvaCDX_LabMenu = [this] { return labMenu; };
    s.SalvaCDX_BarraPercentuale = flag("SalvaCDX_BarraPercentuale");
    s.SalvaCDX_AbilitoEsci = nudo("SalvaCDX_AbilitoEsci");
    s.SalvaCDX_Segnalazione = testo("SalvaCDX_Segnalazione");
    s.SalvaCDX_Segnalazione1 = testo("SalvaCDX_Segnalazione1");
    s.InizioTunnel_Segnalazione = testo("InizioTunnel_Segnalazione");
    s.InizioTunnel_Segnalazione1 = testo("InizioTunnel_Segnalazione1");
    s.InizioTunnel_NascondoBarraLettura = nudo("InizioTunnel_NascondoBarraLettura");
    s.CancECU_Segnalazione = testo("CancECU_Segnalazione");
    s.UpLoad_Segnalazione1 = testo("UpLoad_Segnalazione1");
    s.UpLoad_BarraPercentuale = [this](int16_t n, bool) {
        eventi_.push_back(QStringLiteral("UpLoad_BarraPercentuale:") + QString::number(n));
    };
    s.T_Giri_AbilitoAvanzate = nudo("T_Giri_AbilitoAvanzate");
    autocal_ = AgganciAutocal();
    AgganciPagineAutocal& a = AgganciAutocal();
    a.InterrompoAutomappatura = flag("InterrompoAutomappatura");
    a.FermoRegolazioneMinimo = flag("FermoRegolazioneMinimo");
    // Recorded under a longer name than the hook's own; tests must look for
    // ModiLight_AbilitoBoxTar.
    a.AbilitoBoxTar = nudo("ModiLight_AbilitoBoxTar");
    // Does the real substitution, as callers use the result. The first placeholder, in any case,
    // gives way to the three characters after the dot, FSR for .FSR; text without one comes back
    // unchanged.
    s.SostituiscoEstensione = [](const QString& t, const QString& segnaposto, const QString& e) {
        QString r = t;
        const qsizetype p = r.indexOf(segnaposto, 0, Qt::CaseInsensitive);
        if (p >= 0) r.replace(p, segnaposto.size(), e.mid(1, 3));
        return r;
    };
}

// The hooks go back first because the recorders hold a pointer to this object, and closing the
// port or running events could still call them. The port is closed before its form is released and
// the line detached.
BancoRisposte::~BancoRisposte() {
    Servizi() = servizi_;
    AgganciAutocal() = autocal_;
    m().Comunic.setPortOpen(false);
    ReleaseMDISeqF();
    forms::SetScreenMousePointer(forms::vbDefault);
    serial::DetachInProcess(1);
    serial::SetProgramFolder({});
    // Lets events already queued run while the members of this object still exist.
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

// Returns the data bytes of each frame written since the last call, as upper-case hex. Call it
// when whole frames are on the line: letti_ moves past everything read, an unfinished tail
// included.
std::vector<QByteArray> BancoRisposte::Inviate() {
    const QByteArray tutto = linea->testerWritten();
    QByteArray nuovi = tutto.mid(letti_);
    letti_ = tutto.size();
    std::vector<QByteArray> out;
    // Four bytes is the shortest frame: three before the data and one after it, with no data
    // between.
    while (nuovi.size() >= 4) {
        // The length sits in the first byte above 0x80: 82 means two data bytes, taken from offset
        // 3, and a frame of six bytes. A first byte below 0x80 gives a negative length and ends
        // the loop.
        const int n = uint8_t(nuovi[0]) - 0x80;
        if (n < 0 || nuovi.size() < n + 4) break;
        out.push_back(nuovi.mid(3, n).toHex().toUpper());
        nuovi.remove(0, n + 4);
    }
    return out;
}

// The swap hands over the list and leaves eventi_ empty, so each event is seen once and a test can
// check one step at a time.
std::vector<QString> BancoRisposte::Eventi() {
    std::vector<QString> e;
    e.swap(eventi_);
    return e;
}

// A snapshot that uses nothing up, unlike Inviate and Eventi. The values fill Dopo by position, so
// their order must match its fields.
BancoRisposte::Dopo BancoRisposte::Stato() const {
    MDISeqF& f = FormMDISeqF();
    return {CodiceAtteso, PossoInviare, f.TimeOutReq.Enabled(), f.TimeOutReq.Interval()};
}

}  // namespace cadrix::test
