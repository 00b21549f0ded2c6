// Cost of what the ECU information and actuator test pages do while they
// poll: the information page's repaint of its rows (once a second) and one
// status reply on the actuator page (every 250 ms): decoded, the injector
// circles filled and the switch picture chosen (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "base/Impostazioni.h"
#include "calibration/RisposteBlocchi.h"
#include "link/ParametriCollegamento.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "pages/diagnostics/TestAttuatori.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/Stato.h"
#include "pages/diagnostics/VisInf.h"
#include "platform/forms/Form.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "support/base/ProgramFolder.h"

namespace {

using namespace cadrix;

// Both benchmarks share one instance, and so one main window. The program folder is a member, so
// it exists before the constructor body runs and lasts as long as the window needs it.
struct Ambiente {
    test::ProgramFolder cartella;

    Ambiente() {
        CreoIniImpostazioni();
        LeggoParametriCollegamento(ParametriCollegamento, false);
        MDISeqF& m = FormMDISeqF();
        m.Show();
        // Positions are in twips, 15 to the pixel at 96 dpi: 1280 x 1000 pixels.
        m.Move(0, 0, 1280 * 15, 1000 * 15);
        m.SetWindowState(forms::vbMaximized);
        RecordIdentificazione& id = IdentificazioneCentralina;
        id.CodiceHardware = QStringLiteral("7H394030A1    ");
        id.CodiceSoftware = QStringLiteral("SWSIM000100");
        id.CodiceCalibrazione = QStringLiteral("CVLAA011001");
        id.CodiceFirmwareVariatore = QStringLiteral("VFWSIM00010");
        id.CodiceSoftwareVariatore = QStringLiteral("VSWSIM00020");
        id.DataProgrammazione = {QStringLiteral("15/03/2010"), QStringLiteral("15/12/2026")};
        id.InfoC14 = 1500;
        id.InfoC15 = 60;
        id.InfoC16A = 3;
        id.InfoC16B = 7;
        FamigliaCentralina = QStringLiteral("VLA");
        CaratteristicheCentralina.N_Cilindri = 4;
    }
};

// The local static is built at the first call, when the QApplication already exists; at namespace
// scope it would create widgets before main, which Qt does not allow.
Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

void apro(const char* nome) {
    AproFinestra(QLatin1String(nome));
    ScaricoMenuPrincipale();
    // Events queued by the opening are run here, so that they do not weigh on the first measured
    // iteration.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

void BM_RipitturaInformazioni(benchmark::State& state) {
    ambiente();
    apro(kFinestraVisInf);
    VisInf* p = PaginaVisInf();
    for (auto _ : state) {
        // Fired by hand instead of waiting for the timer; the event turn after it brings queued
        // repaints into the measured time.
        p->AggInfC.Fire();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RipitturaInformazioni)->Iterations(300);

void BM_StatoAttuatori(benchmark::State& state) {
    ambiente();
    apro(kFinestraTestAttuatori);
    PaginaDiagnostica_.NumeroIniettori = 4;
    int i = 0;
    for (auto _ : state) {
        QByteArray r = QByteArray::fromHex("61A7000100000000");
        // Even turns send 0x0D and odd turns 0x0F, which differ in bit 1 alone, so consecutive
        // replies are never equal.
        r.append(char((i++ & 1) ? 0x0F : 0x0D));
        r.append('\0');
        DecodificoRispostaBlocchi(Risposta(r));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StatoAttuatori)->Iterations(1000);

}  // namespace
