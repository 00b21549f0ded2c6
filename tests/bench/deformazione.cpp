// Cost of one deformation live record 0x61 0xA5 onto the open deformation
// page: the value labels, the operating point moved on both axes and marked
// on both maps, two chart points on each chart (Qt Charts, offscreen),
// against the page's 250 ms poll.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "base/TabellaCanali.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "pages/tuning/PaginaDeformazione.h"
#include "replies/Stato.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "support/app/ProgramFolder.h"

#include <cmath>

namespace {

using namespace cadrix;

QByteArray Record(int i) {
    QByteArray b = QByteArray::fromHex("61A500000000");
    auto w = [&](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto c = [&](int v) { b.append(char(v)); };
    const double s = 0.5 + 0.5 * std::sin(i * 0.05);
    b[6] = char(0x04);
    w(900 + int(4000 * s)); w(300 + int(700 * s)); w(int(15 * s)); w((i / 3) % 16);
    w(200 + int(600 * s)); w(250 + int(600 * s)); w(700 - int(500 * s)); w(650 - int(500 * s));
    c(0); w(500 + int(300 * s)); c(1); c(0x10); c(0);
    return b;
}

struct Ambiente {
    test::ProgramFolder cartella;
    Deformazione* d = nullptr;

    Ambiente() {
        LeggoParametriCollegamento(ParametriCollegamento, false);
        CostruiscoTabellaCanali();
        MDISeqF& m = FormMDISeqF();
        m.Show();
        m.Move(0, 0, 1280 * 15, 1000 * 15);
        m.SetWindowState(forms::vbMaximized);
        FamigliaCentralina = QStringLiteral("VLA");
        ConfigurazioneImpiantoLambda.Valore = 0x30;
        AproFinestra(QStringLiteral("Deformazione"));
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        d = PaginaDeformazione();
        CodiceAtteso = -1;
        SequenzaLettura.Indice = -1;
        d->SondaInMem[0].SetValue(true);
    }
};

Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

void BM_RecordDeformazione(benchmark::State& state) {
    Ambiente& a = ambiente();
    int i = 0;
    QWidget* w = a.d->Widget();
    for (auto _ : state) {
        RichiestaCommutazione = -1;
        DecodificoRispostaBlocchi(Risposta(Record(i++)));
        w->repaint();
    }
    state.counters["points"] = double(a.d->Grafico.Points(1).size());
}
BENCHMARK(BM_RecordDeformazione)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
