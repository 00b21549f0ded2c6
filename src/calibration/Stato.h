// Shared state of the calibration page models: the parameter records of every
// page, with their values, reference copies and descriptors. One record,
// reset by AzzeroStato; the descriptors are set again by
// ImpostoDescrittoriModelli (app/Descrittori.h).
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"

#include <QString>
#include <QStringList>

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
    bool operator==(const ModelloSensorePressione&) const = default;
};

// Petrol-pressure page model: the same points (412, 413, 414, 415; bar for
// family TDX) and the engine speed of each acquisition (406, 407, TDX only).
// Its sensor line is TaraturaPressioneBenzina.
struct ModelloPressioneBenzina : ModelloSensorePressione {
    RecordParametroTaratura Giri0;
    RecordParametroTaratura Giri1;
    bool operator==(const ModelloPressioneBenzina&) const = default;
};

// ---- RPM-signal page (block 0xC8), values in page units ---------------------------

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
    bool operator==(const ModelloParametriGiri&) const = default;
};

// ---- Lambda-probe page (block 0xBA) -------------------------------------------------

// Probe p lives in image records 260 + 6p to 264 + 6p.
struct SondaLambda {
    RecordParametroTaratura OpzioniSonda;  // bit 0 current, 1 single-ended, 2 emulated, 3 inverted
    RecordParametroTaratura LambdaMinSonda;
    RecordParametroTaratura LambdaMaxSonda;
    RecordParametroTaratura SogliaInferioreSonda;
    RecordParametroTaratura SogliaSuperioreSonda;
    bool operator==(const SondaLambda&) const = default;
};

// ---- Automatic mapping and gas calibration (blocks 0xCC, 0xD0, 0xC0) ------------------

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
    bool operator==(const ModelloCalibrazioneGas&) const = default;
};

// The three bytes of block 0xC0; the first is the open-loop option byte (190).
struct ModelloBloccoC0 {
    RecordParametroTaratura OpzioniOLC0;
    RecordParametroTaratura SecondoByteC0;
    RecordParametroTaratura TerzoByteC0;
    bool operator==(const ModelloBloccoC0&) const = default;
};

// The injector block 0xCD: count, enable mask and changeover delay, current and as read.
struct ModelloAbilitazioneIniettori {
    int16_t NumeroIniettori = 0;
    int16_t Maschera = 0;
    int16_t MascheraLetta = 0;
    int16_t Ritardo = 0;
    int16_t RitardoLetto = 0;
    bool operator==(const ModelloAbilitazioneIniettori&) const = default;
};

// ---- Transients-and-releases page ------------------------------------------------------

// Ignition-advance axes (tab 4).
struct AssiAnticipi {
    std::array<RecordParametroLimiti, 16> Giri;  // 3406-3421
    std::array<RecordParametroLimiti, 8> MAP;    // 3422-3429
    bool operator==(const AssiAnticipi&) const = default;
};

// ---- Tank-level page (block 0xB6) --------------------------------------------------------

// A level held as a percentage of the tank and as the sensor's reading (mV).
struct LivelloSerbatoio {
    RecordParametroTaratura Percentuale;
    RecordParametroTaratura Elettrico;
    bool operator==(const LivelloSerbatoio&) const = default;
};

struct ModelloSerbatoio {
    // 0 empty (367), 1 full (368): electrical; 2..6 thresholds (362-366): percent.
    std::array<LivelloSerbatoio, 7> Livelli;
    RecordParametroTaratura Tempo;                   // 360
    RecordParametroTaratura ConfigurazioneImpianto;  // 163, this page's copy
    RecordParametroTaratura ConfigurazioneSensori;   // 164, this page's copy
    RecordParametroTaratura TipoImpianto;            // 161, this page's copy
    RecordParametroTaratura TipoSensore;             // 361: 0 resistive/Hall, 1 mV, 2 optical
    RecordParametroTaratura CostanteSensoreA;        // 356
    RecordParametroTaratura CostanteSensoreB;        // 357
    bool operator==(const ModelloSerbatoio&) const = default;
};

// ---- VSR page (0xD3, 0xB5 0x70 + row) ------------------------------------------------------

// Simplified mode, image only (3346-3349), held as shown.
struct ParametriVSRSemplificati {
    RecordParametroTaratura MAPMinima;      // 3346
    RecordParametroTaratura GiriMinimi;     // 3347
    RecordParametroTaratura GiriMassimi;    // 3348
    RecordParametroTaratura CorrezioneVSR;  // 3349, percent
    bool operator==(const ParametriVSRSemplificati&) const = default;
};

struct ModelloVSR {
    RecordParametroLimiti FlagVSR;                 // 3350: bit 0 VSR on, 1 fixed TON, 4 no smoothing, 7 gas shortage
    RecordParametroLimiti MaxDCInjGCompensazione;  // 3359, percent (raw x 100 / 128)
    RecordParametroTaratura MinimoTONGestito;      // 3364, ms
    RecordParametroTaratura GiriMinimiAttivazione;  // 3365
    std::array<RecordParametroTaratura, 8> PuntiGiriVSR;  // 3351-3358
    std::array<RecordParametroTaratura, 4> PuntiMAPVSR;   // 3360-3363
    // Row r (MAP point), column c (RPM point): record 3366 + 8r + c.
    std::array<std::array<RecordParametroTaratura, 8>, 4> TabellaVSR;
    ParametriVSRSemplificati ParametriSemplificati;
    double TipoImpianto = 0;             // 161, this page's copy
    int32_t ConfigurazioneImpianto = 0;  // 163
    int32_t ConfigurazioneSensori = 0;   // 164
    bool operator==(const ModelloVSR&) const = default;
};

// ---- Lambda-deformation page: per probe two 16 x 16 maps over RPM and MAP ------------------

struct CellaMappa {
    double Valore = 0;
    double ValoreLetto = 0;
    bool operator==(const CellaMappa&) const = default;
};
using Mappa16x16 = std::array<std::array<CellaMappa, 16>, 16>;  // [RPM row][MAP column]

struct MappeSonda {
    // The probe's option word (260 + 6p): current, as read (the change test's
    // reference), as last applied to the page by the live record.
    double Opzioni = 0;
    double OpzioniLette = 0;
    double OpzioniUltime = 0;
    Mappa16x16 MappaAnt;  // 1027 + 512p + 16i + j
    Mappa16x16 MappaRit;  // 1283 + 512p + 16i + j
    bool operator==(const MappeSonda&) const = default;
};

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
    ModelloSensorePressione ParametriMAP;
    // ---- Petrol-pressure page ----
    LineaSensore TaraturaPressioneBenzina;  // 149, 150, 151
    ModelloPressioneBenzina ParametriPressBenz;

    // ---- RPM-signal page ----
    ModelloParametriGiri ParametriGiri;
    uint8_t FasiNonStandard = 0;      // phase words other than 4352 / 13090
    uint8_t LunghezzaBloccoGiri = 0;  // bytes of the last 61 C8 reply; 0 before one
    QStringList CodiciVariatoreSegnaleGiri{QString()};  // per entry of the signal-type list

    // ---- Lambda-probe page: a header sent with every probe's block, and the two probes ----
    RecordParametroTaratura NumeroSondaLetta;              // probe of the last 0xBA reply
    RecordParametroTaratura ConfigurazioneImpiantoLambda;  // 163
    RecordParametroTaratura ConfigurazioneSensoriLambda;   // 164
    RecordParametroTaratura SorgenteGiriLambda;            // 162
    std::array<SondaLambda, 2> ParametriSonde;
    uint8_t SondaCorrente = 0;  // the probe the lambda page shows (0 or 1)

    // ---- Automatic mapping and gas calibration ----
    ModelloCalibrazioneGas ParametriCalibrazioneGas;
    ModelloBloccoC0 ParametriBloccoC0;
    // Injectors driven at each step of the automatic calibration's check:
    // entries 0-4 the first injector (1-based, 0 none), 5-9 a second one.
    std::array<uint8_t, 10> GruppiIniettoriAutomappatura{};
    ModelloAbilitazioneIniettori AbilitazioneIniettori;

    // ---- Transients-and-releases page: one table per tab. It also uses
    // TabellaPuntiGiri and CentriPuntiGiri for its open-loop curve and ParametriSonde(0). ----
    // The page's copies of the installation words (records 162, 161, 163, 164).
    RecordParametroTaratura SorgenteGiriTranRil;
    RecordParametroTaratura TipoImpiantoTranRil;
    RecordParametroTaratura ConfigurazioneImpiantoTranRil;
    RecordParametroTaratura ConfigurazioneSensoriTranRil;
    // Tab 0, return to idle and changeover in cut-off (block 0xC9).
    std::array<RecordParametroLimiti, 10> ParametriRitorno;
    // Tab 1, cold strategies (block 0xD7); entries 3 and 4 close the 0xD8 block too.
    std::array<RecordParametroLimiti, 6> ParametriFreddo;
    // Tab 2, transients and releases (block 0xD8).
    std::array<RecordParametroLimiti, 8> ParametriTransitori;
    // Tab 3, open-loop correction (block 0xDB).
    RecordParametroSemplice OpzioniOL;    // 190, option byte
    RecordParametroLimiti AbilitazioneOL;  // bit 0 of the option byte
    RecordParametroLimiti CorrezioneTAria;  // bit 1 of the option byte
    RecordParametroLimiti PercentualeOL;   // 191
    std::array<RecordParametroLimiti, 16> CurvaCorrezioneOL;  // 417-432, percent
    // Tab 4, ignition-advance variator (blocks 0xD1, 0xD2, 0xB5 0x60 + row).
    // ParametriAnticipi: 0 first byte (3398), 1 option word (3402),
    // 2 minimum RPM (3399), 3 minimum MAP (3400).
    std::array<RecordParametroLimiti, 4> ParametriAnticipi;
    AssiAnticipi VettoriAnticipi;
    // Row r (MAP) and column c (RPM): record 3430 + 16r + c.
    std::array<std::array<RecordParametroLimiti, 16>, 8> MappaAnticipi;

    // ---- Tank-level page ----
    ModelloSerbatoio ParametriSerbatoio;

    // ---- Changeover page (block 0xC3) and VSR page ----
    // Changeover parameters, index i shown in DatoComm(i).
    std::array<RecordParametroLimiti, 26> ParametriCommutazione;
    // Index of the last parameter the ECU's block carries (25 until it is read).
    uint8_t NumeroParametriCommutazione = 25;
    ModelloVSR ParametriVSR;
    // The ECU words each changeover parameter and each field of block 0xD3
    // was last read with (block or image): an unedited value goes back as it came.
    std::array<double, 26> GrezziCommutazione{};
    std::array<double, 16> GrezziVSR{};

    // ---- Lambda-deformation page ----
    std::array<MappeSonda, 2> MappeDeformazione;
    // One cell descriptor per map.
    LimitiMappa LimitiMappaAnt;
    LimitiMappa LimitiMappaRit;
    // Map axes, common to both probes (993-1009, 1010-1026), and their centres.
    std::array<RecordParametro, 17> PuntiGiriDeformazione;
    std::array<RecordParametro, 17> PuntiMAPDeformazione;
    std::array<RecordParametroTaratura, 16> CentriGiriDeformazione;
    std::array<RecordParametroTaratura, 16> CentriMAPDeformazione;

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
inline std::array<RecordParametroTaratura, 16>& CentriGiri = Calibrazione_.CentriPuntiGiri;
inline std::array<RecordParametroTaratura, 16>& CentriMAP = Calibrazione_.CentriPuntiMAP;
inline ModelloSensorePressione& ParametriMAP = Calibrazione_.ParametriMAP;
inline LineaSensore& TaraturaPressioneBenzina = Calibrazione_.TaraturaPressioneBenzina;
inline ModelloPressioneBenzina& ParametriPressBenz = Calibrazione_.ParametriPressBenz;
inline ModelloParametriGiri& ParametriGiri = Calibrazione_.ParametriGiri;
inline uint8_t& FasiNonStandard = Calibrazione_.FasiNonStandard;
inline uint8_t& LunghezzaBloccoGiri = Calibrazione_.LunghezzaBloccoGiri;
inline QStringList& CodiciVariatoreSegnaleGiri = Calibrazione_.CodiciVariatoreSegnaleGiri;
inline RecordParametroTaratura& NumeroSondaLetta = Calibrazione_.NumeroSondaLetta;
inline RecordParametroTaratura& ConfigurazioneImpiantoLambda = Calibrazione_.ConfigurazioneImpiantoLambda;
inline RecordParametroTaratura& ConfigurazioneSensoriLambda = Calibrazione_.ConfigurazioneSensoriLambda;
inline RecordParametroTaratura& SorgenteGiriLambda = Calibrazione_.SorgenteGiriLambda;
inline std::array<SondaLambda, 2>& ParametriSonde = Calibrazione_.ParametriSonde;
inline uint8_t& SondaCorrente = Calibrazione_.SondaCorrente;
inline ModelloCalibrazioneGas& ParametriCalibrazioneGas = Calibrazione_.ParametriCalibrazioneGas;
inline ModelloBloccoC0& ParametriBloccoC0 = Calibrazione_.ParametriBloccoC0;
inline std::array<uint8_t, 10>& GruppiIniettoriAutomappatura = Calibrazione_.GruppiIniettoriAutomappatura;
inline ModelloAbilitazioneIniettori& AbilitazioneIniettori = Calibrazione_.AbilitazioneIniettori;
inline RecordParametroTaratura& SorgenteGiriTranRil = Calibrazione_.SorgenteGiriTranRil;
inline RecordParametroTaratura& TipoImpiantoTranRil = Calibrazione_.TipoImpiantoTranRil;
inline RecordParametroTaratura& ConfigurazioneImpiantoTranRil = Calibrazione_.ConfigurazioneImpiantoTranRil;
inline RecordParametroTaratura& ConfigurazioneSensoriTranRil = Calibrazione_.ConfigurazioneSensoriTranRil;
inline std::array<RecordParametroLimiti, 10>& ParametriRitorno = Calibrazione_.ParametriRitorno;
inline std::array<RecordParametroLimiti, 6>& ParametriFreddo = Calibrazione_.ParametriFreddo;
inline std::array<RecordParametroLimiti, 8>& ParametriTransitori = Calibrazione_.ParametriTransitori;
inline RecordParametroSemplice& OpzioniOL = Calibrazione_.OpzioniOL;
inline RecordParametroLimiti& AbilitazioneOL = Calibrazione_.AbilitazioneOL;
inline RecordParametroLimiti& CorrezioneTAria = Calibrazione_.CorrezioneTAria;
inline RecordParametroLimiti& PercentualeOL = Calibrazione_.PercentualeOL;
inline std::array<RecordParametroLimiti, 16>& CurvaCorrezioneOL = Calibrazione_.CurvaCorrezioneOL;
inline RecordParametroLimiti& AbilitazioneStrategiaOL = Calibrazione_.AbilitazioneOL;
inline RecordParametroLimiti& AbilitazioneTAria = Calibrazione_.CorrezioneTAria;
inline std::array<RecordParametroLimiti, 4>& ParametriAnticipi = Calibrazione_.ParametriAnticipi;
inline AssiAnticipi& VettoriAnticipi = Calibrazione_.VettoriAnticipi;
inline std::array<std::array<RecordParametroLimiti, 16>, 8>& MappaAnticipi = Calibrazione_.MappaAnticipi;
inline ModelloSerbatoio& ParametriSerbatoio = Calibrazione_.ParametriSerbatoio;
inline std::array<RecordParametroLimiti, 26>& ParametriCommutazione = Calibrazione_.ParametriCommutazione;
inline uint8_t& NumeroParametriCommutazione = Calibrazione_.NumeroParametriCommutazione;
inline ModelloVSR& ParametriVSR = Calibrazione_.ParametriVSR;
inline std::array<double, 26>& GrezziCommutazione = Calibrazione_.GrezziCommutazione;
inline std::array<double, 16>& GrezziVSR = Calibrazione_.GrezziVSR;
inline std::array<MappeSonda, 2>& MappeDeformazione = Calibrazione_.MappeDeformazione;
inline LimitiMappa& LimitiMappaAnt = Calibrazione_.LimitiMappaAnt;
inline LimitiMappa& LimitiMappaRit = Calibrazione_.LimitiMappaRit;
inline std::array<RecordParametro, 17>& PuntiGiriDeformazione = Calibrazione_.PuntiGiriDeformazione;
inline std::array<RecordParametro, 17>& PuntiMAPDeformazione = Calibrazione_.PuntiMAPDeformazione;
inline std::array<RecordParametroTaratura, 16>& CentriGiriDeformazione = Calibrazione_.CentriGiriDeformazione;
inline std::array<RecordParametroTaratura, 16>& CentriMAPDeformazione = Calibrazione_.CentriMAPDeformazione;
inline RecordParametroTaratura& TipoCollegamentoOBD = Calibrazione_.TipoCollegamentoOBD;
inline RecordParametroTaratura& ModoMemory6 = Calibrazione_.ModoMemory6;

}  // namespace cadrix
