// Cost of the installation page's sensor-database look-ups on the sample
// database: one look-up (open with the schema pass, query, close) and the
// look-ups of one page refresh (coil list, injector list and finder, P1-TGAS
// list), each opening and closing the database.
#include <benchmark/benchmark.h>

#include "base/Edizione.h"
#include "base/Stato.h"
#include "pages/guided/ElenchiImpianto.h"
#include "calibration/SensoriImpianto.h"
#include "campione/Campione.h"
#include "link/Stato.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace cadrix;

// A program folder with the sample sensor database.
struct Cartella {
    QTemporaryDir dir;
    Cartella() {
        CartellaApplicazione = dir.path();
        ImpostoEdizione();
        campione::CreoDatabaseCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE"), dir.path(),
                                       NomeDatabaseSensori);
        FamigliaCentralina = QStringLiteral("S&R");
    }
};

void BM_UnaRicerca(benchmark::State& state) {
    Cartella c;
    for (auto _ : state) benchmark::DoNotOptimize(LeggoSensoreP1TGASPredefinito(0x00));
}
BENCHMARK(BM_UnaRicerca)->Unit(benchmark::kMillisecond);

void BM_RicercheAggiornamento(benchmark::State& state) {
    Cartella c;
    for (auto _ : state) {
        const auto bobine = ElencoBobine();
        const QStringList iniettori = ElencoIniettori(0x00);
        const int16_t scelto = CercoIniettorePerParametri(0x00, 300, -2, iniettori);
        const auto coppie = ElencoP1TGAS(0x00);
        benchmark::DoNotOptimize(bobine.size() + coppie.size() + size_t(scelto));
    }
}
BENCHMARK(BM_RicercheAggiornamento)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
