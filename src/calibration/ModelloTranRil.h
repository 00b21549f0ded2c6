// Transients-and-releases page model: one table per tab. The page also uses
// TabellaPuntiGiri and CentriPuntiGiri (ModelloImpianto.h) for its open-loop
// curve and ParametriSonde(0) (ModelloSonde.h).
#pragma once

#include "base/RecordParametro.h"

#include <array>

namespace cadrix {

// The page's copies of the installation words (records 162, 161, 163, 164).
inline RecordParametroTaratura SorgenteGiriTranRil;
inline RecordParametroTaratura TipoImpiantoTranRil;
inline RecordParametroTaratura ConfigurazioneImpiantoTranRil;
inline RecordParametroTaratura ConfigurazioneSensoriTranRil;

// Tab 0, return to idle and changeover in cut-off (block 0xC9).
inline std::array<RecordParametroLimiti, 10> ParametriRitorno;
// Tab 1, cold strategies (block 0xD7); entries 3 and 4 close the 0xD8 block too.
inline std::array<RecordParametroLimiti, 6> ParametriFreddo;
// Tab 2, transients and releases (block 0xD8).
inline std::array<RecordParametroLimiti, 8> ParametriTransitori;

// Tab 3, open-loop correction (block 0xDB).
inline RecordParametroSemplice OpzioniOL;    // 190, option byte
inline RecordParametroLimiti AbilitazioneOL;  // bit 0 of the option byte
inline RecordParametroLimiti CorrezioneTAria;  // bit 1 of the option byte
inline RecordParametroLimiti PercentualeOL;   // 191
inline std::array<RecordParametroLimiti, 16> CurvaCorrezioneOL;  // 417-432, percent
inline RecordParametroLimiti& AbilitazioneStrategiaOL = AbilitazioneOL;
inline RecordParametroLimiti& AbilitazioneTAria = CorrezioneTAria;

// Tab 4, ignition-advance variator (blocks 0xD1, 0xD2, 0xB5 0x60 + row).
// ParametriAnticipi: 0 first byte (3398), 1 option word (3402),
// 2 minimum RPM (3399), 3 minimum MAP (3400).
inline std::array<RecordParametroLimiti, 4> ParametriAnticipi;
struct AssiAnticipi {
    std::array<RecordParametroLimiti, 16> Giri;  // 3406-3421
    std::array<RecordParametroLimiti, 8> MAP;    // 3422-3429
};
inline AssiAnticipi VettoriAnticipi;
// Row r (MAP) and column c (RPM): record 3430 + 16r + c.
inline std::array<std::array<RecordParametroLimiti, 16>, 8> MappaAnticipi;

}  // namespace cadrix
