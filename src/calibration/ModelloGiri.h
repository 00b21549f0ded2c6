// The RPM-signal page model (ParametriGiri, block 0xC8): its record, the
// working-image loader and saver, the period conversions, the change test,
// the phase words, the writer of the block and the decoder of its reply 61 C8.
//
// Records 373 and 381 keep their members: 381 is TOnMaxExtraInj, 373
// TOnMinCutoff; bit 1 of record 317 follows record 381.
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "calibration/ImmagineMappa.h"
#include "link/Risposta.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace cadrix {

// Block 0xC8, values in page units.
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

// The model's record.
struct StatoModelloGiri {
    ModelloParametriGiri ParametriGiri;
    uint8_t FasiNonStandard = 0;      // phase words other than 4352 / 13090
    uint8_t LunghezzaBloccoGiri = 0;  // bytes of the last 61 C8 reply; 0 before one
    QStringList CodiciVariatoreSegnaleGiri{QString()};  // per entry of the signal-type list
    bool operator==(const StatoModelloGiri&) const = default;
};

// The formats and widths of the record's values.
void DescrittoriGiri();

inline StatoModelloGiri ModelloGiri_;
CADRIX_RECORD_STATO_DESCRITTORI(ModelloGiri_, &DescrittoriGiri);
inline ModelloParametriGiri& ParametriGiri = ModelloGiri_.ParametriGiri;
inline uint8_t& FasiNonStandard = ModelloGiri_.FasiNonStandard;
inline uint8_t& LunghezzaBloccoGiri = ModelloGiri_.LunghezzaBloccoGiri;
inline QStringList& CodiciVariatoreSegnaleGiri = ModelloGiri_.CodiciVariatoreSegnaleGiri;


inline constexpr double kFasiStandard0 = 4352;   // 0x1100
inline constexpr double kFasiStandard1 = 13090;  // 0x3322

// Period in ECU ticks to rpm and back (the same expression): 120e6 / (x *
// BaseTempiCentralina * (1 + s)), s = bit 3 of `configurazione` (semi-
// sequential). An arithmetic fault gives 10000 rpm and 3692 ticks.
int32_t ConvertoPeriodoInGiri(double periodo, double configurazione);
int32_t ConvertoGiriInPeriodo(double giri, double configurazione);

// Safety TON: exponent 0..5 to percent (100 / 2^e) and back.
double PercentualeSafetyTOn(int esponente);
int EsponenteSafetyTOn(double percento);

// The model from the working image; false, and the model unchanged, when the
// image is missing or cannot be opened.
bool CaricoParametriGiri(const QString& percorsoImmagine);

// The model into the working image (the variator name into records 11-16
// when it is 11 characters long; the phase words only when the block has
// them), each written value becoming its value as read. With
// `disabilitaDiagnosi` the RPM-signal diagnosis is switched off in the same
// file. Nothing happens when the image is missing; an image that cannot be
// written whole changes no value as read (ErroreScrittura).
EsitoSalvataggio SalvoParametriGiri(const QString& percorsoImmagine, bool disabilitaDiagnosi);

// Whether the page differs from what was read (cylinders, 171 and 317 not
// compared) or a variator software is chosen.
bool ControlloCambiamentiGiri();

// The phase words from the cylinders, the firing order (cylinder numbers
// from 1, -1 none), the crossing and the injection mode. Nothing when the
// block has no phase words; the default words for more than 4 or fewer than
// 3 cylinders, an order entry outside 1..4, semi-sequential or no crossing.
void CalcoloFasiIniezione(double cilindri, const std::array<int16_t, 8>& ordine, uint8_t incrocio,
                          int16_t semiSequenziale);

// The bytes of block 0xC8 after the local identifier (26, 29 or 33; 30 with
// only the phonic pair), from the current values or with usoOriginale the
// values as read.
QByteArray BloccoGiri(uint8_t usoOriginale);

// 3B CE 00 as entry `slot` and 3B C8 + block as entry `slot` + 1 of
// SequenzaScrittura (2000 ms each, code `codice`), the end mark, then the
// sequence started.
void MandoParametriGiri(int16_t slot, uint8_t usoOriginale, int16_t codice);

// Reply 61 C8 into the model (in the guided session the source chosen there
// stays). A reply under 28 bytes, or a safety exponent outside 0..5, gives
// false and changes nothing.
bool DecodificoBloccoC8(const Risposta& risposta);

}  // namespace cadrix
