// Cost of the fine-tuning page's gas redraw: 5000 stored working points
// drawn again through the current line in batches of 10, one batch per turn
// of the event loop (painted, offscreen); the counter "pause_ms" is the
// longest turn, the time the event loop waited.
#include "bench/support/Pagina.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include "pages/autocal/Affinamento.h"
#include "pages/autocal/ModiLight.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/Stato.h"
#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "support/base/ProgramFolder.h"

namespace {

using namespace cadrix;

struct Ambiente {
    test::ProgramFolder cartella;
    ModiLight* p = nullptr;

    Ambiente() {
        CreoIniImpostazioni();
        bench::FinestraPrincipale();
        bench::AproPagina(kFinestraModiLight, false);
        p = PaginaModiLight();
        ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
        g.M.Valore = g.M.ValoreLetto = 1.1;
        g.Q.Valore = -1.0;
        p->Aff_Facile_Click();
        QFile f(CartellaApplicazione + QStringLiteral("/PUNTIAFF.TXT"));
        if (f.open(QIODevice::WriteOnly))
            for (int i = 0; i < 5000; ++i) f.write(*affinamento::RecordPunto(300 + i % 700, 2 + (i % 50) / 10.0));
    }
};

Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

void BM_RidisegnoGas5000(benchmark::State& state) {
    Ambiente& a = ambiente();
    QWidget* grafico = a.p->GraficoAffinamento.Widget();
    for (auto _ : state) {
        a.p->AvvioRidisegno();
        while (a.p->RidisegnoAffi.Enabled()) {
            a.p->RidisegnoAffi.Fire();
            grafico->repaint();
            QCoreApplication::processEvents();
        }
    }
    state.counters["points"] = double(a.p->GraficoAffinamento.Points(tracciaAffinamento::Gas).size());
    state.counters["pause_ms"] = a.p->TurnoPiuLungoMs;
}
BENCHMARK(BM_RidisegnoGas5000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
