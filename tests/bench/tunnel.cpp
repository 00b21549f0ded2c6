// The program's own work when INVIA is pressed on the guided session's start
// page, before its first frame: every line of the start calibration and of
// the software checked, the two merged into the upload file and that file
// checked again as it will be sent. Arg 1: with the software (the first run
// of a session), 0: the calibration alone.
#include <benchmark/benchmark.h>

#include "bench/support/Demo.h"
#include "pages/programming/FileProgrammazione.h"
#include "pages/programming/SRecord.h"
#include "support/base/ProgramFolder.h"

namespace {

using namespace cadrix;

void BM_PreparazioneInvio(benchmark::State& state) {
    test::ProgramFolder cartella;
    if (!bench::FileDemo(state, cartella)) return;
    const bool software = state.range(0) != 0;
    const QString taratura = cartella.file(QStringLiteral("START_MAPS/LPG/7H393010/STANDARD/START.FSR"));
    const QString sw = software ? PercorsoSoftware(QStringLiteral("CSNRA013010.S19")) : QString();
    const QString unito = PercorsoSoftware(QLatin1String(kFileProgrammazioneUnito));
    const AreaProgrammazione area = AreaFileUnito(sw, false);
    for (auto _ : state) {
        const LettureUniche unaLettura;
        bool buono = ControlloFileSRecord(taratura, false, area).Valido();
        if (software) buono = buono && ControlloFileHex(sw).Valido();
        buono = buono && CreoFileProgrammazione(taratura, sw, unito, QStringLiteral("CSNRA013010"), false, QString(), area);
        buono = buono && ControlloFileSRecord(unito, true, area).Valido();
        if (!buono) {
            state.SkipWithError("the demonstration files were refused");
            return;
        }
        benchmark::DoNotOptimize(buono);
    }
}
// Time per iteration is the pause between the press and the first frame, the files' part.
BENCHMARK(BM_PreparazioneInvio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
