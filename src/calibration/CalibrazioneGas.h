// The gas-calibration model of the automatic mapping: its load from and save
// to the working image, the write 0x3B 0xD0, and the blocks 0xCD (injectors)
// and 0xC0 (open-loop options) the calibration pages read.
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "link/Risposta.h"

#include <QString>
#include <array>
#include <cstdint>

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

// The model's record: automatic mapping and gas calibration (blocks 0xCC,
// 0xD0, 0xC0, 0xCD), shared by the installation, automatic-calibration and
// OBD pages.
struct StatoCalibrazioneGas {
    ModelloCalibrazioneGas ParametriCalibrazioneGas;
    ModelloBloccoC0 ParametriBloccoC0;
    // Injectors driven at each step of the automatic calibration's check:
    // entries 0-4 the first injector (1-based, 0 none), 5-9 a second one.
    std::array<uint8_t, 10> GruppiIniettoriAutomappatura{};
    ModelloAbilitazioneIniettori AbilitazioneIniettori;
    bool operator==(const StatoCalibrazioneGas&) const = default;
};

// The formats, widths and limits of the record's values.
void DescrittoriCalibrazioneGas();

inline StatoCalibrazioneGas CalibrazioneGas_;
CADRIX_RECORD_STATO_DESCRITTORI(CalibrazioneGas_, &DescrittoriCalibrazioneGas);
inline ModelloCalibrazioneGas& ParametriCalibrazioneGas = CalibrazioneGas_.ParametriCalibrazioneGas;
inline ModelloBloccoC0& ParametriBloccoC0 = CalibrazioneGas_.ParametriBloccoC0;
inline std::array<uint8_t, 10>& GruppiIniettoriAutomappatura = CalibrazioneGas_.GruppiIniettoriAutomappatura;
inline ModelloAbilitazioneIniettori& AbilitazioneIniettori = CalibrazioneGas_.AbilitazioneIniettori;

// A 32-bit two's-complement value as unsigned: x + 2^32 when x < 0.
double ConvertoInteroSenzaSegno32(double valore);

// 0x3B 0xD0 (22 data bytes: M, Q, TOnMinGas, Cilindrata, the two
// installation copies, Kd, Tb0, MAP0, TOnMaxExtraInj) into entry `slot` of
// SequenzaScrittura with the end mark after it; true: current values, false:
// values as read. Unless `differito` the sequence starts. False, and nothing
// stored, when a value is not finite or does not fit its field.
bool MandoParametriCalibrazione(bool correnti, int16_t slot, bool differito, int16_t codice);

// The initial correction of the automatic calibration for an installation
// type word: -20 for CNG (bit 1) without liquid injection (bit 2), else 0.
double CorrezioneInizialeTipo(double tipoImpianto);

// The page model from the working image (records 161, 163-167, 190, 192,
// 193, 281-285, 304, 305, 311-313, 317, 381): current values and values as
// read. False, and nothing changed, when the image is missing.
bool CaricoParametriTPS(const QString& percorso);
// The model into the image (311-313 only in the NRK edition, 190 only in the
// guided session); the written values become the values as read. False when
// the image is missing or a write failed.
bool SalvoParametriTPS(const QString& percorso);
// The page's values differ from those read (exactly; Kd, Tb0, MAP0 only in
// the NRK edition).
bool ControlloCambiamentiCalibrazione();

// Block 0xCD (reply 61 CD n d): the injector count n (at most 8), the mask
// of its low n bits (current and as read), the delay d, replaced by 3 outside
// minimo..massimo. False, and nothing changed, on a short reply or n > 8.
bool DecodificoBloccoCD(const Risposta& risposta, int16_t minimo, int16_t massimo);
// Block 0xC0 (reply 61 C0 a b): OpzioniOLC0 = a without bit 3, SecondoByteC0
// = b, current and as read; TerzoByteC0 = `terzo` (or b when `terzo` < 0).
// False, and nothing changed, on a short reply.
bool DecodificoBloccoC0(const Risposta& risposta, int16_t terzo);

}  // namespace cadrix
