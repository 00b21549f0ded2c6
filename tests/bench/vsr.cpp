// Cost of one VSR live record 0x61 0xAA onto the open VSR page: the cells,
// the value labels, the injector shapes, the working-cell mark and one
// point on each chart (Qt Charts, offscreen), against the page's 250 ms poll.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "base/TabellaCanali.h"
#include "calibration/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "pages/tuning/PaginaVSR.h"
#include "replies/Stato.h"
#include "shell/Finestre.h"
#include "shell/MDISeqF.h"
#include "support/app/ProgramFolder.h"

#include <cmath>

namespace {

using namespace cadrix;

// The working cell moves every record, so every record repaints two cells.
QByteArray Record(int i) {
    QByteArray b = QByteArray::fromHex("61AA");
    auto w = [&](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    auto c = [&](int v) { b.append(char(v)); };
    const double s = 0.5 + 0.5 * std::sin(i * 0.05);
    w(900 + int(4000 * s)); w(300 + int(900 * s));
    c(i % 4); c((i / 4) % 8); c(0); c(1); c(25); c(4); c(1 << (i % 4));
    w(400); w(470); w(200 + int(500 * s)); w(700 - int(500 * s)); w(3000); w(320); w(1024 + int(200 * s));
    w(1024); w(420); w(8 + i); w(1024 + 50 * i);
    return b;
}

struct Ambiente {
    test::ProgramFolder cartella;
    PagVSR* p = nullptr;

    Ambiente() {
        LeggoParametriCollegamento(ParametriCollegamento, false);
        CostruiscoTabellaCanali();
        MDISeqF& m = FormMDISeqF();
        m.Show();
        m.Move(0, 0, 1280 * 15, 1000 * 15);
        m.SetWindowState(forms::vbMaximized);
        FamigliaCentralina = QStringLiteral("TDX");
        AproFinestra(QStringLiteral("PagVSR"));
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        p = PaginaVSR();
        CodiceAtteso = -1;
        SequenzaLettura.Indice = -1;
        ParametriVSR.FlagVSR.Valore = 1;
        ParametriVSR.ConfigurazioneImpianto = 0x30;  // both lambda probes
        p->AggiornoPaginaVSR();
    }
};

Ambiente& ambiente() {
    static Ambiente a;
    return a;
}

void BM_RecordVSR(benchmark::State& state) {
    Ambiente& a = ambiente();
    int i = 0;
    QWidget* w = a.p->Widget();
    for (auto _ : state) {
        RichiestaCommutazione = -1;
        DecodificoRispostaVSR(Risposta(Record(i++)));
        w->repaint();
    }
    state.counters["points"] = double(a.p->GraficoDC.Points(1).size());
}
BENCHMARK(BM_RecordVSR)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
