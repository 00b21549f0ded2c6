// The gas-calibration model of the automatic mapping: its load from and save
// to the working image, the write 0x3B 0xD0, and the blocks 0xCD (injectors)
// and 0xC0 (open-loop options) the calibration pages read.
#pragma once
#include "link/Risposta.h"

#include <QString>
#include <cstdint>

namespace cadrix {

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
