// The lambda-probe page's model (block 0xBA): the loader from the working
// image, the saver back into it, the block writer and the handler of the
// reply 61 BA. The model itself is in calibration/Stato.h (header words
// NumeroSondaLetta, ConfigurazioneImpiantoLambda, ConfigurazioneSensoriLambda,
// SorgenteGiriLambda and the two ParametriSonde, probe p in records
// 260 + 6p to 264 + 6p).
#pragma once
#include "link/Codici.h"
#include "link/Risposta.h"

#include <QString>
#include <cstdint>

namespace cadrix {


// The use bit of probe p in ConfigurazioneImpiantoLambda: 0x10, 0x20.
inline constexpr int BitUsoSonda(int sonda) { return 4 + sonda; }

// Records 163, 164, 162 and both probes from the image, as current value and
// value as read; false (model unchanged) when the image is missing.
bool CaricoParametriLambda(const QString& percorsoImmagine);

// Records 163 and 260-264, 266-270 from the model (162 and 164 are not
// written); each value as read takes the current value, and bit 0x40 of
// ConfigurazioneImpiantoLambda leaves the model (the image keeps it). The two
// flags switch off the diagnosis of probe 0 / 1 in the same file. A missing
// image: nothing.
void SalvoParametriLambda(const QString& percorsoImmagine, bool disabilitaDiagnosi0, bool disabilitaDiagnosi1);

// The probe blocks 3B BA p + 13 bytes of the probes the ECU has (both when its
// characteristics name neither), probe 0 first, into SequenzaScrittura from
// entry slot on (usoOriginale 0 current values, 1 values as read, any other
// value no block), the end mark after them; started unless differito.
// Returns the entry after the blocks, where a later writer goes on.
int16_t MandoParametriLambda(uint8_t usoOriginale, int16_t slot, bool differito, int16_t codice);

// The reply 61 BA p + 12 bytes. It fills the model only for the lambda page
// with code 250 (pages that read the probe block themselves use
// DecodificoBloccoSonda from their own handler); any other reply arms the
// 200 ms time-out and changes nothing.
bool GestoreBloccoBA(const Risposta& risposta);
// The header words and probe of a reply 61 BA into the model. A reply under
// 15 bytes fails before anything is stored; a probe byte other than 0 or 1
// fails after the header words are stored.
bool DecodificoBloccoSonda(const Risposta& risposta);

// The lambda page's reads: 21 BA 00 when the ECU has Lambda1, 21 BA 01 when
// it has Lambda2 (code 250), into SequenzaScrittura from entry 0, then the
// end mark. True when there is at least one.
bool PreparoLettureLambda();

}  // namespace cadrix
