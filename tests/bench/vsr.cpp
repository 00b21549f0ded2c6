// Cost of one VSR live record 0x61 0xAA onto the open VSR page: the cells,
// the value labels, the injector shapes, the working-cell mark and one
// point on each chart (painted, offscreen), against the page's 250 ms poll.
#include "bench/support/Pagina.h"

#include "calibration/Stato.h"
#include "pages/tuning/ModelloVSR.h"
#include "link/Registro.h"
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/Registrazione.h"
#include "support/base/ProgramFolder.h"

#include <cmath>

namespace {

using namespace cadrix;

// The working cell moves every record, so every record repaints two cells.
QByteArray Record(int i) {
    bench::Record r("61AA");
    const double s = 0.5 + 0.5 * std::sin(i * 0.05);
    r.w(900 + int(4000 * s)); r.w(300 + int(900 * s));
    r.c(i % 4); r.c((i / 4) % 8); r.c(0); r.c(1); r.c(25); r.c(4); r.c(1 << (i % 4));
    r.w(400); r.w(470); r.w(200 + int(500 * s)); r.w(700 - int(500 * s)); r.w(3000); r.w(320); r.w(1024 + int(200 * s));
    r.w(1024); r.w(420); r.w(8 + i); r.w(1024 + 50 * i);
    return r.b;
}

struct Ambiente {
    test::ProgramFolder cartella;
    PagVSR* p = nullptr;

    Ambiente() {
        bench::FinestraPrincipale();
        FamigliaCentralina = QStringLiteral("TDX");
        bench::AproPagina(kFinestraPagVSR);
        p = PaginaPagVSR();
        ParametriVSR.FlagVSR.Valore = 1;
        ParametriVSR.ConfigurazioneImpianto = 0x30;  // both lambda probes
        p->AggiornoPaginaVSR();
    }
};

void BM_RecordVSR(benchmark::State& state) {
    static Ambiente a;
    bench::RecordSullaPagina(state, a.p->Widget(), Record, DecodificoRispostaVSR, a.p->GraficoDC);
}
BENCHMARK(BM_RecordVSR)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
