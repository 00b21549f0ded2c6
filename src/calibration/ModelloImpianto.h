// Installation page model: installation words, engine, sensors, injectors and
// the RPM and MAP breakpoint tables (shared with the transients page).
#pragma once

#include "base/RecordParametro.h"

#include <array>
#include <cstdint>

namespace cadrix {

// The three installation words (image records 161, 163, 164); width 1.
inline RecordParametroTaratura TipoImpianto;
inline RecordParametroTaratura ConfigurazioneImpianto;
inline RecordParametroTaratura ConfigurazioneSensori;
// Code of the gas-pressure and gas-temperature sensor pair (record 169).
inline RecordParametroTaratura SensoreP1TGAS;

struct ModelloParametriImpianto {
    RecordParametroTaratura SorgenteGiri;          // 162, RPM-signal source 0..2
    RecordParametroTaratura TipoCommutatore;       // 165
    RecordParametroTaratura Cilindrata;            // 166, cm3
    RecordParametroTaratura NumeroCilindri;        // 167
    RecordParametroTaratura TipoComunicazioneOBD;  // 3075
    RecordParametroTaratura ConfigurazioneFonica;  // 170, phonic wheel, CAM and coil bits
    RecordParametroTaratura ConfigurazioneBobine;  // 171, further coil bits
    RecordParametroTaratura ProdottoSensoreAcqua;  // 209 (316 for family S&R)
    RecordParametroTaratura TipoDebimetro;         // 317 bits 6-7
    int16_t OpzioniBasse = 0;                      // 317 bits 0-5, sent back unchanged
    uint8_t DebimetroPresente = 0;                 // the last 0xC5 block carried the MAF byte
    RecordParametroTaratura StartStop;             // 309 bit 1
};
inline ModelloParametriImpianto ParametriImpianto;

// A sensor line; the gas-pressure sensor has a saturation value as well.
struct LineaSensore {
    RecordParametroTaratura OffsetC;
    RecordParametroTaratura Amplificazione;
    RecordParametroTaratura OffsetF;
};
struct LineaSensoreP1 : LineaSensore {
    RecordParametroTaratura P1Saturazione;
};
inline LineaSensoreP1 TaraturaSensoreP1;       // 113, 114, 115, 251
inline LineaSensore TaraturaSensoreMAP;        // 119, 120, 121
inline LineaSensore TaraturaSensoreAggiuntivo;  // 140, 141, 142

// A temperature-sensor curve of 16 points.
struct CurvaTemperatura {
    int16_t TipoProdotto = 0;  // water curve only, from the sensor database
    int16_t Tipo_Sensore = 0;  // water curve only
    std::array<RecordParametroTaratura, 16> VT;
    std::array<RecordParametroTaratura, 16> Slope;
    std::array<RecordParametroTaratura, 16> VOffset;
};
inline CurvaTemperatura CurvaTemperaturaGas;    // 17-32, 33-48, 49-64
inline CurvaTemperatura CurvaTemperaturaAcqua;  // 65-80, 81-96, 97-112

// Injector model, in the order of block 0xC6 (records 230-250, then 308, 229).
namespace Iniettore {
enum : int {
    AlphaInjG = 0, QInjG, DTonVBat_m1, DTonVBat_q1, DTonVBat_m2, DTonVbat_q2, DTonVbat_s,
    DTonP1_m1, DTonP1_q1, DTonP1_m2, DTonP1_q2, DTonP1_s, VMantInj, SUVbat_m1, SUVbat_q1,
    SpeedUpMax, DeltaP_Ref_SU, M_SpeedUpDeltaP, SpeedUpFreddo, NInjSUIncreased,
    DelayGasInjection, Phi, WarmUpIniettore,
    Numero
};
}  // namespace Iniettore
inline std::array<RecordParametroTaratura, Iniettore::Numero> ParametriIniettore;

// RPM and MAP breakpoints (records 3124-3140, 3141-3157) and the centres of
// the 16 intervals between them.
inline std::array<RecordParametro, 17> TabellaPuntiGiri;
inline std::array<RecordParametro, 17> TabellaPuntiMAP;
inline std::array<RecordParametroTaratura, 16> CentriPuntiGiri;
inline std::array<RecordParametroTaratura, 16> CentriPuntiMAP;
inline std::array<RecordParametroTaratura, 16>& CentriGiri = CentriPuntiGiri;
inline std::array<RecordParametroTaratura, 16>& CentriMAP = CentriPuntiMAP;

// MAP-sensor page model. Its sensor line is TaraturaSensoreMAP itself.
struct ModelloSensorePressione {
    RecordParametroTaratura ConfigurazioneImpianto;  // low byte of 163
    RecordParametroTaratura ConfigurazioneSensori;   // low byte of 164
    RecordParametroTaratura TipoImpianto;            // low byte of 161
    RecordParametroTaratura El0;                     // idle point, electrical (408)
    RecordParametroTaratura El1;                     // engine-off point, electrical (409)
    RecordParametroTaratura Fis0;                    // idle point, mbar (410)
    RecordParametroTaratura Fis1;                    // engine-off point, mbar (411)
    int16_t CollegamentoOBD = 0;                     // 3075
};
inline ModelloSensorePressione ParametriMAP;

}  // namespace cadrix
