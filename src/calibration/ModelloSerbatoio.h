// Tank-level page model (ECU block 0xB6).
#pragma once

#include "base/RecordParametro.h"

#include <array>

namespace cadrix {

// A level held as a percentage of the tank and as the sensor's reading (mV).
struct LivelloSerbatoio {
    RecordParametroTaratura Percentuale;
    RecordParametroTaratura Elettrico;
};

struct ModelloSerbatoio {
    // 0 empty (367), 1 full (368): electrical; 2..6 thresholds (362-366): percent.
    std::array<LivelloSerbatoio, 7> Livelli;
    RecordParametroTaratura Tempo;                   // 360
    RecordParametroTaratura ConfigurazioneImpianto;  // 163, this page's copy
    RecordParametroTaratura ConfigurazioneSensori;   // 164, this page's copy
    RecordParametroTaratura TipoImpianto;            // 161, this page's copy
    RecordParametroTaratura TipoSensore;             // 361: 0 resistive/Hall, 1 mV, 2 optical
    RecordParametroTaratura CoefficienteA;           // 356
    RecordParametroTaratura CoefficienteB;           // 357
};
inline ModelloSerbatoio ParametriSerbatoio;

}  // namespace cadrix
