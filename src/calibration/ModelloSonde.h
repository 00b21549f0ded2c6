// Lambda-probe page model (ECU block 0xBA): a header sent with every probe's
// block, and the two probes.
#pragma once

#include "base/RecordParametro.h"

#include <array>

namespace cadrix {

inline RecordParametroTaratura NumeroSondaLetta;              // probe of the last 0xBA reply
inline RecordParametroTaratura ConfigurazioneImpiantoLambda;  // 163
inline RecordParametroTaratura ConfigurazioneSensoriLambda;   // 164
inline RecordParametroTaratura SorgenteGiriLambda;            // 162

// Probe p lives in image records 260 + 6p to 264 + 6p.
struct SondaLambda {
    RecordParametroTaratura OpzioniSonda;  // bit 0 current, 1 single-ended, 2 emulated, 3 inverted
    RecordParametroTaratura LambdaMinSonda;
    RecordParametroTaratura LambdaMaxSonda;
    RecordParametroTaratura SogliaInferioreSonda;
    RecordParametroTaratura SogliaSuperioreSonda;
};
inline std::array<SondaLambda, 2> ParametriSonde;

}  // namespace cadrix
