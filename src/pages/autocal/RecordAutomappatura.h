// The live records of the calibration pages: 0x61 0xA8 (injection and state
// values) and 0x61 0xA9 (changeover conditions with their thresholds), decoded
// into the channel cells along the fixed channel list those pages set, and the
// colours of the state displays.
#pragma once
#include <QString>
#include <array>
#include <cstdint>

namespace cadrix {

class Risposta;

// The calibration pages' channel list (positions 0..28) and the positions.
void ImpostoCanaliAutomappatura();

// Which fuel trims the ECU polls over its own OBD link (bits 0..3 for the
// PIDs 0x06..0x09) and their display formats, by the same bit.
struct CorrettoriA8 {
    uint8_t Presenti = 0;
    std::array<QString, 4> Formati{};
};

// Reply 0x61 0xA8 into the cells (channels 24, 21, 22, 6, 1, 7, 8, 4, 5, 27,
// 31, 39, 38, 40, 46, the trims 104, 103, 106, 105, QB in 14, the duty cycles
// 28, 29); the diagnosis byte updates the indicator. The lambda and
// petrol-pressure cells follow the gas model's ConfigurazioneImpianto copy,
// the duty cycles its TipoImpianto copy. False (nothing written) when the
// record stops before its fuel trims (32 bytes) or a channel is not listed.
bool DecodificoBloccoA8(const Risposta& risposta, const CorrettoriA8& correttori);

// Reply 0x61 0xA9 into the cells 23, 42, 43, 44, 45, 2 and the four
// thresholds of the gas model. False (nothing written) on a record shorter
// than 18 bytes or a channel that is not listed.
bool DecodificoBloccoA9(const Risposta& risposta);

// The colours of a state display (VB colours).
struct ColoriStato {
    int32_t Sfondo = 0;
    int32_t Testo = 0;
};
// A supply state: green 192-198, red 0-21 and 208-214, yellow 64-77 (black
// text), else the given colours.
ColoriStato ColoroValoreTT2(double valore, int32_t testo, int32_t sfondo);
// The background of an automatic-mapping state: red 1, green 3, else yellow.
int32_t ColoroStatoTT2(double valore);

// The number in a channel's current cell; 0 when it is not listed or no number.
double ValoreCanale(int canale);

}  // namespace cadrix
