// The demonstration files of a benchmark's program folder.
#pragma once
#include <benchmark/benchmark.h>

#include <QString>

#include "base/Stato.h"
#include "ecusim/Demo.h"
#include "support/base/ProgramFolder.h"

namespace cadrix::bench {

// The demonstration files written into `cartella`; false, the run skipped
// with the reason, when they cannot be.
inline bool FileDemo(benchmark::State& state, const test::ProgramFolder& cartella) {
    QString perche;
    if (ecusim::WriteDemoFiles(cartella.path(), NomeIniProdotti, &perche)) return true;
    state.SkipWithError(qPrintable(perche));
    return false;
}

}  // namespace cadrix::bench
