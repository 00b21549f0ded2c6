// Cost of one mouse move while a point of the open-loop curve is dragged on
// the transients page's lambda chart (painted, offscreen): the position
// turned into a value, clamped, written into the dragged sample and the
// marker, the light redraw and the coordinate label, then the chart painted;
// against a screen frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "pages/tuning/TranRil.h"
#include "platform/forms/CheckBox.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "support/base/ProgramFolder.h"

namespace {

using namespace cadrix;

struct Pagina {
    test::ProgramFolder cartella;
    TranRil* t = nullptr;
    float x = 0, y = 0;

    Pagina() {
        LeggoParametriCollegamento(ParametriCollegamento, false);
        CostruiscoTabellaCanali();
        ImpostoDescrittoriModelli();
        MDISeqF& m = FormMDISeqF();
        m.Show();
        m.Move(0, 0, 1280 * 15, 1000 * 15);
        m.SetWindowState(forms::vbMaximized);
        FamigliaCentralina = QStringLiteral("VLA");
        NumeroVersioneCentralina = 11;
        AproFinestra(QString::fromLatin1(kFinestraTranRil));
        t = PaginaTranRil();
        CodiceAtteso = -1;
        SequenzaLettura.Indice = -1;
        for (int i = 0; i <= 16; ++i) TabellaPuntiGiri[size_t(i)].Valore = 500 + 400 * i;
        for (int i = 0; i < 16; ++i) {
            CentriPuntiGiri[size_t(i)].Valore = 700 + 400 * i;
            CurvaCorrezioneOL[size_t(i)].Valore = 100;
        }
        AbilitazioneOL.Valore = 1;
        t->AggiornoPaginaTranRil();
        t->Cartelle.SetTab(kTabOL);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        // Press on point 6 (2700 rpm, 100 %) where the chart draws it.
        const forms::ChartModel& g = t->GraficoLambda.Model();
        const double l = t->GraficoLambda.PlotLeft(1), a = t->GraficoLambda.PlotTop(1);
        const double w = t->GraficoLambda.PlotWidth(1), h = t->GraficoLambda.PlotHeight(1);
        x = float(l + (2700 - g.Time.Minimum) * w / (g.Time.Maximum - g.Time.Minimum) - 15);
        y = float(a + (140 - 100) * h / 80);
        t->GraficoLambda_MouseDown(1, x, y);
    }
};

void BM_MossaTrascinamento(benchmark::State& state) {
    static Pagina p;
    if (!TranRil_.TrascinamentoAttivo) {
        state.SkipWithError("no point under the press");
        return;
    }
    QWidget* w = p.t->GraficoLambda.Widget();
    int i = 0;
    for (auto _ : state) {
        p.t->GraficoLambda_MouseMove(1, p.x, p.y + float((i++ % 40) * 15));
        w->repaint();
    }
    state.counters["light"] = double(p.t->GraficoLambda.LightRedraws());
}
BENCHMARK(BM_MossaTrascinamento)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
