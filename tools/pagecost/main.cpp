// pagecost: the program as delivered, one page opened from the main menu and
// left polling the test ECU; prints what that page costs (scripts/pagecost).
//
//   pagecost --page VSR --seconds 60 --trace <test ECU's --trace --times output> [--edition NRK]
//            [--paints]
//
// It also gives the program's own share of a request-reply cycle while the
// page opens, timed at the port: the median, over the replies of the opening
// sequence, of the time from the reply's last bytes reaching the program to
// the next request written, less the pause the link requires before it
// (polls, sent on the scheduler's tick, left out). --paints lists the widgets painted during the run.
//
// With --cycles N the page is instead opened from the menu and closed N
// times (each open given its opening requests); the row gives the RSS after
// the first close and after the last one, and their difference (MB).
//
// Runs in the program folder of its executable, as the program does.
#include "guida/Guida.h"
#include "pages/autocal/T_TPS.h"
#include "livedata/Stato.h"
#include "pages/autocal/Registrazione.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/livedata/Registrazione.h"
#include "pages/livedata/VisualDati.h"
#include "pages/obd/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "pages/tuning/Registrazione.h"
#include "platform/forms/Toolbar.h"
#include "base/Ini.h"
#include "app/TabellaFinestre.h"
#include "base/Stato.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/forms/Form.h"
#include "platform/serial/CommControl.h"
#include "shell/SceltaOpzioni.h"
#include "shell/SeqFasato.h"
#include "shell/TastiMenu.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

using namespace cadrix;
using guida::Attendo;
using guida::Esco;
using guida::Pompo;

// A page: its menu function and option, the window that shows it, and what a
// technician does on it once it is open (none for most).
struct Pagina {
    const char* nome;
    const char* finestra;  // its menu function and option are its row's (app/TabellaFinestre.h)
    void (*azione)(forms::Form&) = nullptr;
    void (*prima)() = nullptr;  // before the page is chosen
};

// The automatic calibration started.
void AvvioTaratura(forms::Form& f) { static_cast<T_TPS&>(f).IniTarTPS_Click(); }

// A recording into the program folder started.
void AvvioRegistrazione(forms::Form& f) {
    FileRegistrazione = CartellaApplicazione + QStringLiteral("/PAGECOST.ACQ");
    static_cast<VisualDati&>(f).MenuPrinc.ClickButton(QStringLiteral("INIZIO"));
}

// Live data polled every 50 ms, ten traces on the chart.
void DieciTracce() {
    ParametriCollegamento.TempoAcqDati = 50;
    const QString grafici = QStringLiteral("GRAFICI");
    ScrivoIni(IniImpostazioni(), grafici, QStringLiteral("NGrafici"), QStringLiteral("1"));
    for (int k = 1; k <= 10; ++k) {
        ScrivoIni(IniImpostazioni(), grafici, QStringLiteral("CanaleP%1").arg(k), QString::number(k - 1));
        ScrivoIni(IniImpostazioni(), grafici, QStringLiteral("GraficoP%1").arg(k), QStringLiteral("1"));
    }
}

constexpr Pagina kPagine[] = {
    {"installation", kFinestraT_Impianto},   {"autocal", kFinestraT_TPS},
    {"autocal-run", kFinestraT_TPS, AvvioTaratura},
    {"finetuning", kFinestraModiLight},      {"transients", kFinestraTranRil},
    {"changeover", kFinestraCommutazione},   {"tank", kFinestraSerbatoio},
    {"rpm", kFinestraT_Giri},                {"map", kFinestraT_MAP},
    {"petrol", kFinestraT_PressBenz},        {"obdsetup", kFinestraT_ParOBD},
    {"lambda", kFinestraT_Lambda},          {"deformation", kFinestraDeformazione},
    {"vsr", kFinestraPagVSR},               {"ecuinfo", kFinestraVisInf},
    {"actuators", kFinestraTestAttuatori},   {"livedata", kFinestraVisualDati},
    {"livedata-rec", kFinestraVisualDati, AvvioRegistrazione},
    {"livedata-50ms", kFinestraVisualDati, nullptr, DieciTracce},
    {"diagnostics", kFinestraDiagnostica},   {"programming", kFinestraTaraturaA},
    {"upload", kFinestraUpLoad},             {"ecuclear", kFinestraCancECU},
};

// utime+stime of this process, in clock ticks.
long long Tempo() {
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray s = f.readAll();
    const auto campi = s.mid(s.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 of stat, counted after the command name (field 3 first).
    return campi.value(11).toLongLong() + campi.value(12).toLongLong();
}

double RssMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Requests the test ECU has printed so far.
long long Richieste(const QString& traccia) {
    QFile f(traccia);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().count("ecusim: <-");
}

// Slope of y over x by least squares.
double Pendenza(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size();
    if (n < 2) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += x[i]; sy += y[i]; sxx += x[i] * x[i]; sxy += x[i] * y[i];
    }
    const double d = double(n) * sxx - sx * sx;
    return d == 0 ? 0 : (double(n) * sxy - sx * sy) / d;
}


double OraMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The services of the frames polled now.
void Interrogati(std::vector<QByteArray>& servizi) {
    for (const QByteArray& t : ListaCiclica.Trame)
        if (t.size() > 4) servizi.push_back(t.mid(3, t.size() - 4));
}

// The port as the program drives it, with the times it takes: when bytes
// reach the program (from its event loop) and when it writes a frame.
class Cronometro : public SerialBackend {
public:
    struct Scrittura {
        double ora;     // ms
        double ultimo;  // the last bytes in before it, ms; -1 none since the write before
        QByteArray trama;
    };
    static std::vector<Scrittura>& Scritture() {
        static std::vector<Scrittura> v;
        return v;
    }

    explicit Cronometro(std::unique_ptr<SerialBackend> b) : b_(std::move(b)) {}
    bool open() override {
        b_->onBytes = [this](const QByteArray& bytes) {
            ultimo_ = OraMs();
            if (onBytes) onBytes(bytes);
        };
        b_->onLost = [this] {
            if (onLost) onLost();
        };
        return b_->open();
    }
    void close() override { b_->close(); }
    bool write(const QByteArray& bytes) override {
        Scritture().push_back({OraMs(), ultimo_, bytes});
        ultimo_ = -1;
        return b_->write(bytes);
    }
    bool setState(const DeviceControlBlock& dcb) override { return b_->setState(dcb); }
    bool setBreak(bool on) override { return b_->setBreak(on); }
    void discardInput() override { b_->discardInput(); }
    void poll() override { b_->poll(); }
    QByteArray takeUnread() override { return b_->takeUnread(); }
    QString errorText() const override { return b_->errorText(); }

private:
    std::unique_ptr<SerialBackend> b_;
    double ultimo_ = -1;
};

// The program's own share of a request-reply cycle: the median, over the
// requests written between `da` and `a` (ms) right after a reply, of the
// time from the reply's last bytes reaching the program to the request
// written, less the `pausa` ms the link requires; requests of `interrogati`
// (polls) are left out. n is how many there were.
std::pair<double, int> QuotaProgramma(double da, double a, const std::vector<QByteArray>& interrogati, double pausa) {
    std::vector<double> tempi;
    for (const Cronometro::Scrittura& w : Cronometro::Scritture()) {
        if (w.ora < da || w.ora > a || w.ultimo < 0 || w.trama.size() <= 4) continue;
        const QByteArray servizio = w.trama.mid(3, w.trama.size() - 4);
        if (std::find(interrogati.begin(), interrogati.end(), servizio) != interrogati.end()) continue;
        tempi.push_back(w.ora - w.ultimo - pausa);
    }
    if (tempi.empty()) return {0, 0};
    std::sort(tempi.begin(), tempi.end());
    const size_t m = tempi.size() / 2;
    return {tempi.size() % 2 ? tempi[m] : (tempi[m - 1] + tempi[m]) / 2, int(tempi.size())};
}

// Paint events by widget class, with the classes it sits in up to its window.
class Pitture : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            QString k = QLatin1String(w->metaObject()->className());
            for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
                k += QLatin1String(" < ") + QLatin1String(p->metaObject()->className());
            ++conta[k];
        }
        return false;
    }
    std::map<QString, int> conta;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    guida::Comando c("10");
    QCommandLineOption traccia(QStringLiteral("trace"), QStringLiteral("The test ECU's --trace output."),
                               QStringLiteral("file"));
    QCommandLineOption pitture(QStringLiteral("paints"), QStringLiteral("List the widgets painted."));
    QCommandLineOption foto(QStringLiteral("shot"), QStringLiteral("A picture of the window at the end."),
                            QStringLiteral("png"));
    QCommandLineOption giri(QStringLiteral("cycles"), QStringLiteral("Open and close the page N times; print the RSS."),
                            QStringLiteral("n"));
    c.p.addOptions({traccia, foto, pitture, giri});
    c.Leggo(app);
    QCommandLineParser& p = c.p;
    int esito = 0;
    const Pagina* scelta = c.Pagina("pagecost", kPagine, esito);
    if (!scelta) return esito;
    const IdentitaFinestra* riga = RigaFinestra(scelta->finestra);
    if (!riga || riga->Funzione < 0) return 2;
    const int16_t funzione = riga->Funzione;
    const int16_t opzione = riga->Opzione;
    const int durata = p.value(c.secondi).toInt();
    const QString fileTraccia = p.value(traccia);

    // The port timed: when a reply's last bytes reach the program, when a request leaves.
    serial::SetBackendFactory([](int n) -> std::unique_ptr<SerialBackend> {
        return std::make_unique<Cronometro>(serial::MakeDeviceBackend(serial::PortDevicePath(n)));
    });
    auto errore = [&](const char* cosa) {
        std::printf("%-14s %s\n", scelta->nome, cosa);
        return Esco(1);  // no exit questions, no saving: the run only measured
    };
    if (const int avvio = guida::Avvio()) return avvio == 3 ? 3 : errore("no main menu");
    if (scelta->prima) scelta->prima();
    ScelgoFunzione(funzione);
    if (funzione != kUtilita &&
        !Attendo([] { return CollegamentoAttivo && !IdentificazioneInAttesa; }, 60))
        return errore("no link");
    std::vector<QByteArray> interrogati;
    Interrogati(interrogati);
    double apro = OraMs();
    ScelgoOpzione(opzione);
    if (funzione == kUtilita) {
        // The utilities bring the link up first, then are chosen again.
        if (!Attendo([] { return CollegamentoAttivo && !IdentificazioneInAttesa; }, 60)) return errore("no link");
        Interrogati(interrogati);
        apro = OraMs();
        ScelgoOpzione(opzione);
    }
    const QString finestra = QLatin1String(scelta->finestra);
    auto aperta = [&] { return guida::Aperta(finestra) != nullptr; };
    if (!Attendo(aperta, 120)) return errore("page not open");
    if (p.isSet(giri)) {
        // Opened and closed again and again: what a close leaves behind.
        const int n = p.value(giri).toInt();
        double primo = 0;
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                ScelgoOpzione(opzione);
                if (!Attendo(aperta, 60)) return errore("page not open again");
            }
            Pompo(1500);
            Servizi().ChiudoPaginaDi(finestra, false);
            if (!Attendo([&] { return forms::FindForm(finestra) == nullptr || !aperta(); }, 20))
                return errore("page not closed");
            Pompo(500);
            // What the program's own event loop does once the close's handler returns.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (i == 0) primo = RssMB();
        }
        const double ultimo = RssMB();
        std::printf("%-14s %9.1f %9.1f %+9.1f\n", scelta->nome, primo, ultimo, ultimo - primo);
        return Esco(0);
    }
    Pompo(2000);  // the page's opening requests
    Interrogati(interrogati);
    const auto [quota, cicli] =
        QuotaProgramma(apro, OraMs(), interrogati, 1000.0 * double(ParametriCollegamento.MsgSuccessivi));
    if (scelta->azione) {
        scelta->azione(*forms::FindForm(finestra));
        Pompo(2000);
    }

    const double tick = double(sysconf(_SC_CLK_TCK));
    std::vector<double> t, cpu, rss;
    QElapsedTimer orologio;
    orologio.start();
    const long long tempo0 = Tempo();
    const long long richieste0 = Richieste(fileTraccia);
    const double rss0 = RssMB();
    long long tempoPrima = tempo0;
    // One sample a second on the program's own event loop.
    QTimer campione;
    campione.setInterval(1000);
    QObject::connect(&campione, &QTimer::timeout, [&] {
        const long long ora = Tempo();
        t.push_back(orologio.elapsed() / 60000.0);
        cpu.push_back(100.0 * double(ora - tempoPrima) / tick);
        rss.push_back(RssMB());
        tempoPrima = ora;
        if (int(t.size()) >= durata) QCoreApplication::exit(0);
    });
    campione.start();
    Pitture pennelli;
    if (p.isSet(pitture)) app.installEventFilter(&pennelli);
    QApplication::exec();
    const double trascorsi = orologio.elapsed() / 1000.0;
    const double uso = 100.0 * double(Tempo() - tempo0) / tick / trascorsi;
    const double rq = double(Richieste(fileTraccia) - richieste0) / trascorsi;
    const bool ancoraAperta = aperta();
    if (p.isSet(foto))
        if (QWidget* w = QApplication::activeWindow() ? QApplication::activeWindow() : QApplication::topLevelWidgets().value(0))
            w->grab().save(p.value(foto));
    const QString proprio = QStringLiteral("%1 (%2)").arg(quota, 0, 'f', 2).arg(cicli);
    std::printf("%-14s %7.1f %7.2f %9.1f %9.1f %+10.2f %+10.2f %12s%s\n", scelta->nome, rq, uso, rss0, RssMB(),
                Pendenza(t, cpu), Pendenza(t, rss), qPrintable(proprio), ancoraAperta ? "" : "  (page closed)");
    if (p.isSet(pitture))
        for (const auto& [k, n] : pennelli.conta) std::printf("  %6d paints  %s\n", n, qPrintable(k));
    return Esco(0);
}
