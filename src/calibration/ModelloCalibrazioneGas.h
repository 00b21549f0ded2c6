// Automatic-mapping and gas-calibration models (ECU blocks 0xCC, 0xD0, 0xC0).
#pragma once

#include "base/RecordParametro.h"

namespace cadrix {

// The gas line Q + M x over the petrol injection time x, and the values the
// ECU keeps beside it. Block 0xD0 carries M to OpzioniGas in member order.
struct ModelloCalibrazioneGas {
    RecordParametroTaratura M;                       // 281 high word, 282 low word
    RecordParametroTaratura Q;                       // 283 high word, 284 low word
    RecordParametroTaratura TOnMinGas;               // 285, ticks
    RecordParametroTaratura Cilindrata;              // 166
    RecordParametroTaratura NumeroCilindri;          // 167
    RecordParametroTaratura Riservato;               // 16-bit field of 0xD0 nothing uses
    RecordParametroTaratura ConfigurazioneImpianto;  // 163, this model's copy
    RecordParametroTaratura ConfigurazioneSensori;   // 164, this model's copy
    RecordParametroTaratura TipoImpianto;            // 161, this model's copy
    RecordParametroTaratura Kd;                      // 311 holds kd x 1000
    RecordParametroTaratura Tb0;                     // 312, ms
    RecordParametroTaratura MAP0;                    // 313, mbar
    RecordParametroTaratura TOnMaxExtraInj;          // 381, ms (also named OffsetTOn, TOnMinCutOff)
    RecordParametroTaratura OpzioniGas;              // 317 (also named ConfigurazioneDebimetro)
    RecordParametroTaratura SogliaTemperaturaAcqua;  // 203
    RecordParametroTaratura SogliaTempoAccensione;   // 204
    RecordParametroTaratura SogliaDeltaP;            // 217
    RecordParametroTaratura SogliaTemperaturaGas;    // 222
    // Automatic-mapping values of block 0xCC.
    RecordParametroTaratura MAPMax;  // 192, mbar
    RecordParametroTaratura TOnMax;  // 193, ms
    RecordParametroTaratura C1;      // 304, x 1024
    RecordParametroTaratura C2;      // 305, x 1024
};
inline ModelloCalibrazioneGas ParametriCalibrazioneGas;

// The three bytes of block 0xC0; the first is the open-loop option byte (190).
struct ModelloBloccoC0 {
    RecordParametroTaratura OpzioniOLC0;
    RecordParametroTaratura SecondoByteC0;
    RecordParametroTaratura TerzoByteC0;
};
inline ModelloBloccoC0 ParametriBloccoC0;

}  // namespace cadrix
