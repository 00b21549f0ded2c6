// Changeover page model (ECU block 0xC3) and VSR model (0xD3, 0xB5 0x70 + row).
#pragma once

#include "base/RecordParametro.h"

#include <array>
#include <cstdint>

namespace cadrix {

// Changeover parameters, index i shown in DatoComm(i).
inline std::array<RecordParametroLimiti, 26> ParametriCommutazione;
// Index of the last parameter the ECU's block carries (25 until it is read).
inline uint8_t NumeroParametriCommutazione = 25;

struct ModelloVSR {
    RecordParametroLimiti Opzioni;    // 3350: bit 0 VSR on, 1 fixed TON, 4 no smoothing, 7 gas shortage
    RecordParametroLimiti DCInjGMax;  // 3359, percent (raw x 100 / 128)
    RecordParametroTaratura TOnMinimo;   // 3364, ms
    RecordParametroTaratura GiriMinimi;  // 3365
    std::array<RecordParametroTaratura, 8> VettoreGiri;  // 3351-3358
    std::array<RecordParametroTaratura, 4> VettoreMAP;   // 3360-3363
    // Row r (MAP point), column c (RPM point): record 3366 + 8r + c.
    std::array<std::array<RecordParametroTaratura, 8>, 4> TabellaPercentualeBenzina;
    // Simplified mode, image only: minimum MAP, minimum RPM, maximum RPM, correction.
    std::array<RecordParametroTaratura, 4> ModoSemplificato;  // 3346-3349
    double TipoImpianto = 0;             // 161, this page's copy
    int32_t ConfigurazioneImpianto = 0;  // 163
    int32_t ConfigurazioneSensori = 0;   // 164
};
inline ModelloVSR ParametriVSR;

}  // namespace cadrix
