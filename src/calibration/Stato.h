// Shared state of the calibration page models: the parameter records that
// several pages read or write, with their values, reference copies and
// descriptors. A model of one page keeps its record in its own header. One
// record, reset by AzzeroStato; the descriptors are set again by
// ImpostoDescrittoriModelli (calibration/Descrittori.h).
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"

#include <QString>

#include <array>
#include <cstdint>

namespace cadrix {

// ---- Installation page --------------------------------------------------------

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
    bool operator==(const ModelloParametriImpianto&) const = default;
};

// A sensor line; the gas-pressure sensor has a saturation value as well.
struct LineaSensore {
    RecordParametroTaratura OffsetC;
    RecordParametroTaratura Amplificazione;
    RecordParametroTaratura OffsetF;
    bool operator==(const LineaSensore&) const = default;
};
struct LineaSensoreP1 : LineaSensore {
    RecordParametroTaratura P1Saturazione;
    bool operator==(const LineaSensoreP1&) const = default;
};

// A temperature-sensor curve of 16 points.
struct CurvaTemperatura {
    int16_t TipoProdotto = 0;  // water curve only, from the sensor database
    int16_t Tipo_Sensore = 0;  // water curve only
    std::array<RecordParametroTaratura, 16> VT;
    std::array<RecordParametroTaratura, 16> Slope;
    std::array<RecordParametroTaratura, 16> VOffset;
    bool operator==(const CurvaTemperatura&) const = default;
};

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

// ---- The record ------------------------------------------------------------------------------

struct StatoCalibrazione {
    // ---- Installation page ----
    // The three installation words (image records 161, 163, 164); width 1.
    RecordParametroTaratura TipoImpianto;
    RecordParametroTaratura ConfigurazioneImpianto;
    RecordParametroTaratura ConfigurazioneSensori;
    // Code of the gas-pressure and gas-temperature sensor pair (record 169).
    RecordParametroTaratura SensoreP1TGAS;
    ModelloParametriImpianto ParametriImpianto;
    LineaSensoreP1 TaraturaSensoreP1;       // 113, 114, 115, 251
    LineaSensore TaraturaSensoreMAP;        // 119, 120, 121
    LineaSensore TaraturaSensoreAggiuntivo;  // 140, 141, 142
    CurvaTemperatura CurvaTemperaturaGas;    // 17-32, 33-48, 49-64
    CurvaTemperatura CurvaTemperaturaAcqua;  // 65-80, 81-96, 97-112
    std::array<RecordParametroTaratura, Iniettore::Numero> ParametriIniettore;
    bool PhiPresente = false;  // the ECU's injector block carries Phi
    // RPM and MAP breakpoints (records 3124-3140, 3141-3157) and the centres of
    // the 16 intervals between them (shared with the transients page).
    std::array<RecordParametro, 17> TabellaPuntiGiri;
    std::array<RecordParametro, 17> TabellaPuntiMAP;
    std::array<RecordParametroTaratura, 16> CentriPuntiGiri;
    std::array<RecordParametroTaratura, 16> CentriPuntiMAP;

    // ---- Open-loop correction (block 0xDB): the transients page's tab 3 and
    // the installation page's block ----
    RecordParametroSemplice OpzioniOL;    // 190, option byte
    RecordParametroLimiti AbilitazioneOL;  // bit 0 of the option byte
    RecordParametroLimiti CorrezioneTAria;  // bit 1 of the option byte
    RecordParametroLimiti PercentualeOL;   // 191
    std::array<RecordParametroLimiti, 16> CurvaCorrezioneOL;  // 417-432, percent

    // ---- OBD settings of the ECU (block 0xE0): the value as read is the saved copy ----
    RecordParametroTaratura TipoCollegamentoOBD;  // 0 none, 16 K-line, 15 CAN bus, -1 other
    RecordParametroTaratura ModoMemory6;          // 0 off, 17 gas only, 1 always

    // ---- Variator software chosen on the RPM page (file name, empty none) ----
    QString SoftwareVariatoreScelto;

    bool operator==(const StatoCalibrazione&) const = default;
};

inline StatoCalibrazione Calibrazione_;
CADRIX_RECORD_STATO(Calibrazione_);

inline QString& SoftwareVariatoreScelto = Calibrazione_.SoftwareVariatoreScelto;

inline RecordParametroTaratura& TipoImpianto = Calibrazione_.TipoImpianto;
inline RecordParametroTaratura& ConfigurazioneImpianto = Calibrazione_.ConfigurazioneImpianto;
inline RecordParametroTaratura& ConfigurazioneSensori = Calibrazione_.ConfigurazioneSensori;
inline RecordParametroTaratura& SensoreP1TGAS = Calibrazione_.SensoreP1TGAS;
inline ModelloParametriImpianto& ParametriImpianto = Calibrazione_.ParametriImpianto;
inline LineaSensoreP1& TaraturaSensoreP1 = Calibrazione_.TaraturaSensoreP1;
inline LineaSensore& TaraturaSensoreMAP = Calibrazione_.TaraturaSensoreMAP;
inline LineaSensore& TaraturaSensoreAggiuntivo = Calibrazione_.TaraturaSensoreAggiuntivo;
inline CurvaTemperatura& CurvaTemperaturaGas = Calibrazione_.CurvaTemperaturaGas;
inline CurvaTemperatura& CurvaTemperaturaAcqua = Calibrazione_.CurvaTemperaturaAcqua;
inline std::array<RecordParametroTaratura, Iniettore::Numero>& ParametriIniettore = Calibrazione_.ParametriIniettore;
inline bool& PhiPresente = Calibrazione_.PhiPresente;
inline std::array<RecordParametro, 17>& TabellaPuntiGiri = Calibrazione_.TabellaPuntiGiri;
inline std::array<RecordParametro, 17>& TabellaPuntiMAP = Calibrazione_.TabellaPuntiMAP;
inline std::array<RecordParametroTaratura, 16>& CentriPuntiGiri = Calibrazione_.CentriPuntiGiri;
inline std::array<RecordParametroTaratura, 16>& CentriPuntiMAP = Calibrazione_.CentriPuntiMAP;
inline RecordParametroSemplice& OpzioniOL = Calibrazione_.OpzioniOL;
inline RecordParametroLimiti& AbilitazioneOL = Calibrazione_.AbilitazioneOL;
inline RecordParametroLimiti& CorrezioneTAria = Calibrazione_.CorrezioneTAria;
inline RecordParametroLimiti& PercentualeOL = Calibrazione_.PercentualeOL;
inline std::array<RecordParametroLimiti, 16>& CurvaCorrezioneOL = Calibrazione_.CurvaCorrezioneOL;
inline RecordParametroTaratura& TipoCollegamentoOBD = Calibrazione_.TipoCollegamentoOBD;
inline RecordParametroTaratura& ModoMemory6 = Calibrazione_.ModoMemory6;

}  // namespace cadrix
