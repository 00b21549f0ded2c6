// RPM-signal page model (ECU block 0xC8). Values are held in page units.
#pragma once

#include "base/RecordParametro.h"

#include <array>

namespace cadrix {

struct ModelloParametriGiri {
    RecordParametroLimiti ConfigurazioneGiri;          // 161, copy of TipoImpianto
    RecordParametroLimiti SorgenteGiri;                // 162
    RecordParametroLimiti ConfigurazioneImpiantoGiri;  // 163
    RecordParametroLimiti ConfigurazioneSensoriGiri;   // 164
    RecordParametroLimiti ImpulsiRPM;                  // 370, pulses per engine cycle
    RecordParametroLimiti TOut_Safety;                 // 371, ms
    RecordParametroLimiti PercWinDP;                   // 372, index 0..12 of the DP window list
    RecordParametroLimiti TOnMaxExtraInj;              // 381, ms
    RecordParametroLimiti PercWinTON;                  // 374, percent
    RecordParametroLimiti GiriMaxAttendibilita;        // 375, rpm
    RecordParametroLimiti PercSafetyTOn;               // 376, percent
    RecordParametroLimiti TOnMinCutoff;                // 373, ms
    std::array<RecordParametroLimiti, 4> FasiIniezione;  // 377-380; (3) = -1: block has none
    RecordParametroLimiti OpzioniGiri;                 // 317
    RecordParametroLimiti NumeroCilindri;              // 167
    RecordParametroLimiti ConfigurazioneFonica;        // 170
    RecordParametroLimiti ConfigurazioneBobine;        // 171
};
inline ModelloParametriGiri ParametriGiri;

}  // namespace cadrix
