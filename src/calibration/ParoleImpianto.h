// The installation words (TipoImpianto, ConfigurazioneImpianto,
// ConfigurazioneSensori) and their bits. A word is a Double: its bits are
// those of the value as a 32-bit integer (halves to even); setting one bit
// keeps every other bit.
#pragma once
#include "base/RecordParametro.h"

#include <cstdint>

namespace cadrix {

// TipoImpianto (record 161).
inline constexpr int kBitTurbo = 0;            // clear: aspirated
inline constexpr int kBitMetano = 1;           // clear: LPG
inline constexpr int kBitFaseLiquida = 2;      // liquid-phase injection
inline constexpr int kBitSemisequenziale = 3;  // clear: sequential
inline constexpr int kBitTerzaIniezione = 4;   // the liquid bit counts as 0
// ConfigurazioneImpianto (record 163).
inline constexpr int kBitPompaPWM = 2;
inline constexpr int kBitPressioneBenzina = 3;
inline constexpr int kBitLambda1 = 4;
inline constexpr int kBitLambda2 = 5;
inline constexpr int kBitCaricamento = 6;      // cleared in the current value on every load
inline constexpr int kBitP1Differenziale = 7;
// ConfigurazioneSensori (record 164).
inline constexpr int kBitSensoreAcqua = 0;
inline constexpr int kBitSensoreMAP = 1;
inline constexpr int kBitTipoAcquaBasso = 4;
inline constexpr int kBitMAPGenerico = 5;
inline constexpr int kBitTipoAcquaAlto = 6;

// The value as a 32-bit integer, halves to even (cut to the 32-bit range).
int32_t InteroParola(double valore);
// Bit `bit` of the value.
bool BitParola(double valore, int bit);
// The value with bit `bit` set or cleared.
double ConBit(double valore, int bit, bool acceso);
// The same on a record's current value.
inline void ImpostoBit(RecordParametroTaratura& parola, int bit, bool acceso) {
    parola.Valore = ConBit(parola.Valore, bit, acceso);
}

// The injector phase of the injector tables: 0 with the third injection kind,
// else the liquid-phase bit.
int16_t FaseIniettori(double tipoImpianto);

}  // namespace cadrix
