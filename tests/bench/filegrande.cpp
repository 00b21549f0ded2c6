// A calibration file far larger than the ECU's memory (104 MiB of S2 lines
// of the demonstration calibration): the check that refuses it before
// programming. Counter peak_rss_kb is the process's peak memory after it.
#include <benchmark/benchmark.h>

#include "bench/support/Demo.h"
#include "pages/programming/SRecord.h"
#include "support/base/ProgramFolder.h"

#include <QFile>
#include <sys/resource.h>

namespace {

using namespace cadrix;

void BM_FileTroppoGrande(benchmark::State& state) {
    test::ProgramFolder cartella;
    if (!bench::FileDemo(state, cartella)) return;
    QFile demo(cartella.file(QStringLiteral("USER_MAPS/LPG/DEMO/SIM/SR/DEMO.FSR")));
    if (!demo.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no demonstration calibration");
        return;
    }
    const QList<QByteArray> righe = demo.readAll().split('\n');
    QByteArray dati;
    for (const QByteArray& r : righe)
        if (r.startsWith("S2")) dati += r + '\n';
    const QString grande = cartella.file(QStringLiteral("GRANDE.FSR"));
    QFile f(grande);
    if (dati.isEmpty() || !f.open(QIODevice::WriteOnly)) {
        state.SkipWithError("the large file cannot be made");
        return;
    }
    f.write(righe.first() + '\n');
    for (qint64 n = 0; n < 104LL * 1024 * 1024; n += dati.size()) f.write(dati);
    f.close();
    const AreaProgrammazione area{kInizioAreaProgrammazione, kFineAreaTaratura, false};
    for (auto _ : state) {
        const bool buono = ControlloFileSRecord(grande, false, area).Valido();
        if (buono) {
            state.SkipWithError("the large file was taken");
            return;
        }
        benchmark::DoNotOptimize(buono);
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["peak_rss_kb"] = double(uso.ru_maxrss);
}
BENCHMARK(BM_FileTroppoGrande)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
