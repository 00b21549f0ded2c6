// The lambda-probe model (block 0xBA), read by the lambda page and the
// transients and deformation pages: its record (the header words
// NumeroSondaLetta, ConfigurazioneImpiantoLambda, ConfigurazioneSensoriLambda,
// SorgenteGiriLambda and the two ParametriSonde, probe p in records
// 260 + 6p to 264 + 6p), the loader from the working image, the saver back
// into it, the block writer and the decoder of the reply 61 BA.
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "calibration/ImmagineMappa.h"
#include "link/Risposta.h"

#include <QString>

#include <array>
#include <cstdint>

namespace cadrix {

// Probe p lives in image records 260 + 6p to 264 + 6p.
struct SondaLambda {
    RecordParametroTaratura OpzioniSonda;  // bit 0 current, 1 single-ended, 2 emulated, 3 inverted
    RecordParametroTaratura LambdaMinSonda;
    RecordParametroTaratura LambdaMaxSonda;
    RecordParametroTaratura SogliaInferioreSonda;
    RecordParametroTaratura SogliaSuperioreSonda;
    bool operator==(const SondaLambda&) const = default;
};

// The model's record: a header sent with every probe's block, and the two probes.
struct StatoModelloLambda {
    RecordParametroTaratura NumeroSondaLetta;              // probe of the last 0xBA reply
    RecordParametroTaratura ConfigurazioneImpiantoLambda;  // 163
    RecordParametroTaratura ConfigurazioneSensoriLambda;   // 164
    RecordParametroTaratura SorgenteGiriLambda;            // 162
    std::array<SondaLambda, 2> ParametriSonde;
    uint8_t SondaCorrente = 0;  // the probe the lambda page shows (0 or 1)
    bool operator==(const StatoModelloLambda&) const = default;
};

// The formats and widths of the record's values.
void DescrittoriSonde();

inline StatoModelloLambda ModelloLambda_;
CADRIX_RECORD_STATO_DESCRITTORI(ModelloLambda_, &DescrittoriSonde);
inline RecordParametroTaratura& NumeroSondaLetta = ModelloLambda_.NumeroSondaLetta;
inline RecordParametroTaratura& ConfigurazioneImpiantoLambda = ModelloLambda_.ConfigurazioneImpiantoLambda;
inline RecordParametroTaratura& ConfigurazioneSensoriLambda = ModelloLambda_.ConfigurazioneSensoriLambda;
inline RecordParametroTaratura& SorgenteGiriLambda = ModelloLambda_.SorgenteGiriLambda;
inline std::array<SondaLambda, 2>& ParametriSonde = ModelloLambda_.ParametriSonde;
inline uint8_t& SondaCorrente = ModelloLambda_.SondaCorrente;

// The use bit of probe p in ConfigurazioneImpiantoLambda: 0x10, 0x20.
inline constexpr int BitUsoSonda(int sonda) { return 4 + sonda; }

// Records 163, 164, 162 and both probes from the image, as current value and
// value as read; false (model unchanged) when the image is missing.
bool CaricoParametriLambda(const QString& percorsoImmagine);

// Records 163 and 260-264, 266-270 from the model (162 and 164 are not
// written); each value as read takes the current value, and bit 0x40 of
// ConfigurazioneImpiantoLambda leaves the model (the image keeps it). The two
// flags switch off the diagnosis of probe 0 / 1 in the same file. A missing
// image: nothing; one that cannot be written whole changes nothing of the
// model (ErroreScrittura).
EsitoSalvataggio SalvoParametriLambda(const QString& percorsoImmagine, bool disabilitaDiagnosi0, bool disabilitaDiagnosi1);

// The probe blocks 3B BA p + 13 bytes of the probes the ECU has (both when its
// characteristics name neither), probe 0 first, into SequenzaScrittura from
// entry slot on (usoOriginale 0 current values, 1 values as read, any other
// value no block), the end mark after them; started unless differito.
// Returns the entry after the blocks, where a later writer goes on.
int16_t MandoParametriLambda(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice);

// The header words and probe of a reply 61 BA into the model. A reply under
// 15 bytes fails before anything is stored; a probe byte other than 0 or 1
// fails after the header words are stored.
bool DecodificoBloccoSonda(const Risposta& risposta);

}  // namespace cadrix
