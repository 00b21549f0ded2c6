// Cost of one deformation live record 0x61 0xA5 onto the open deformation
// page: the value labels, the operating point moved on both axes and marked
// on both maps, two chart points on each chart (painted, offscreen),
// against the page's 250 ms poll.
#include "bench/support/Pagina.h"

#include "calibration/ModelloLambda.h"
#include "calibration/RisposteBlocchi.h"
#include "calibration/Stato.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/Registrazione.h"
#include "support/base/ProgramFolder.h"

#include <cmath>

namespace {

using namespace cadrix;

QByteArray Record(int i) {
    bench::Record r("61A500000000");
    const double s = 0.5 + 0.5 * std::sin(i * 0.05);
    r.b[6] = char(0x04);
    r.w(900 + int(4000 * s)); r.w(300 + int(700 * s)); r.w(int(15 * s)); r.w((i / 3) % 16);
    r.w(200 + int(600 * s)); r.w(250 + int(600 * s)); r.w(700 - int(500 * s)); r.w(650 - int(500 * s));
    r.c(0); r.w(500 + int(300 * s)); r.c(1); r.c(0x10); r.c(0);
    return r.b;
}

struct Ambiente {
    test::ProgramFolder cartella;
    Deformazione* d = nullptr;

    Ambiente() {
        bench::FinestraPrincipale();
        FamigliaCentralina = QStringLiteral("VLA");
        ConfigurazioneImpiantoLambda.Valore = 0x30;
        bench::AproPagina(kFinestraDeformazione);
        d = PaginaDeformazione();
        d->SondaInMem[0].SetValue(true);
    }
};

void BM_RecordDeformazione(benchmark::State& state) {
    static Ambiente a;
    bench::RecordSullaPagina(state, a.d->Widget(), Record, DecodificoRispostaBlocchi, a.d->Grafico);
}
BENCHMARK(BM_RecordDeformazione)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
