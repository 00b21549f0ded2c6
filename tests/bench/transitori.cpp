// Cost of one transients live record 0x61 0xA3 onto the open transients page:
// the cells, the value labels, the indicators, the advance-map block and the
// three charts (painted, offscreen), against the page's 250 ms poll.
#include "bench/support/Pagina.h"

#include "calibration/Stato.h"
#include "pages/tuning/ModelloTranRil.h"
#include "link/Registro.h"
#include "livedata/DatiLive.h"
#include "pages/tuning/TranRil.h"
#include "pages/tuning/Registrazione.h"
#include "support/base/ProgramFolder.h"

#include <cmath>

namespace {

using namespace cadrix;

// Gives a 45-byte record whose changing fields follow one sine, with s between 0 and 1 and a
// period of about 126 records. For i = 0, s is 0.5 and the first two words are 2900 and 650. It is
// called inside the timed loop, so its cost is part of the result.
QByteArray Record(int i) {
    bench::Record r("61A3");
    const double s = 0.5 + 0.5 * std::sin(i * 0.05);
    r.w(900 + int(4000 * s)); r.w(300 + int(700 * s)); r.w(1024); r.w(1100); r.w(200); r.w(700); r.w(3000);
    r.c(0); r.c(4); r.c(0x0F); r.c(25); r.c(1); r.w(0); r.w(570); r.w(500 + int(500 * s)); r.w(600 + int(500 * s));
    r.w(1000); r.w(400); r.w(25); r.w(1000); r.w(1500);
    // The fourth and fifth bytes cannot pass 7 and 15, the last indices of the MAP and Giri
    // vectors filled in Ambiente.
    r.c(0); r.c(5); r.c(1); r.c(int(7 * s)); r.c(int(15 * s)); r.c(1);
    return r.b;
}

struct Ambiente {
    test::ProgramFolder cartella;
    TranRil* t = nullptr;

    Ambiente() {
        bench::FinestraPrincipale();
        FamigliaCentralina = QStringLiteral("VLA");
        NumeroVersioneCentralina = 11;
        CaratteristicheCentralina.SparkAdv = 1;
        ConfigurazioneImpiantoTranRil.Valore = 0x10;
        bench::AproPagina(kFinestraTranRil);
        t = PaginaTranRil();
        // Seventeen limits, 500 to 6900, bound sixteen intervals; the centres below lie midway,
        // the first at 700 between 500 and 900.
        for (int i = 0; i <= 16; ++i) TabellaPuntiGiri[size_t(i)].Valore = 500 + 400 * i;
        for (int i = 0; i < 16; ++i) {
            CentriPuntiGiri[size_t(i)].Valore = 700 + 400 * i;
            VettoriAnticipi.Giri[size_t(i)].Valore = 800 + 400 * i;
        }
        for (int j = 0; j < 8; ++j) VettoriAnticipi.MAP[size_t(j)].Valore = 250 + 150 * j;
        ParametriAnticipi[1].Valore = 3;
        AbilitazioneOL.Valore = 1;
        // Comes last because the page was opened before the axes and flags above had their values.
        t->AggiornoPaginaTranRil();
    }
};

void BM_RecordTranRil(benchmark::State& state) {
    static Ambiente a;
    bench::RecordSullaPagina(state, a.t->Widget(), Record, DecodificoRispostaDatiLive, a.t->GraficoTON);
}
BENCHMARK(BM_RecordTranRil)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
