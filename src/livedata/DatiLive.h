// The cyclic live records: the one entry of their replies (by local
// identifier and open page), the pending changeover command sent from the
// decoder, the ECU status words, the chart feeding and the recording buffer.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace cadrix {

class Risposta;

// Page ids the live decoders test.
namespace pagina {
inline constexpr uint8_t VisualDati = 1;
inline constexpr uint8_t Memorf = 6;
inline constexpr uint8_t TestAttuatori = 7;
inline constexpr uint8_t T_Impianto = 10;
inline constexpr uint8_t T_MAP = 11;
inline constexpr uint8_t T_PressBenz = 12;
inline constexpr uint8_t T_Giri = 13;
inline constexpr uint8_t T_Lambda = 14;
inline constexpr uint8_t ImpReg = 16;
inline constexpr uint8_t SalvaCDX = 21;
}  // namespace pagina

// The live-data window or one of the two pages opened over it.
bool PaginaDatiLive(uint8_t pagina);

// Reply 0x61 with a live record (0x20, 0x37, 0xA1, 0xA3, 0xA4, 0xA6, 0xA8,
// 0xA9, 0xC7). A record a needed channel is missing from ends in the trap:
// CodiceAtteso back to its value on entry, TimeOutReq fires 200 ms later.
void DecodificoRispostaDatiLive(const Risposta& risposta);

// The ECU status words 0xA7 / 0xCE, a case of the block-reply decoder.
// `codiceIngresso` is CodiceAtteso as that decoder found it (for the trap).
void DecodificoStatoCentralina(const Risposta& risposta, int16_t codiceIngresso);

// The changeover step: with a changeover asked (RichiestaCommutazione 0) it
// sends 0x3B 0xCE with the other fuel under `codice` and leaves PossoInviare
// clear; otherwise it sets PossoInviare. False when channel 21 is not listed.
bool PassoCommutazione(int16_t codice);

// The "Alpha" value of reply 0x61 0x20: text, back and text colour.
struct ValoreAlpha {
    QString Testo;
    int32_t Sfondo = 0;
    int32_t Colore = 0;
};
ValoreAlpha DecodificoAlpha(const Risposta& risposta, bool marevo);

// One point per chart slot at the buffer position; when the batch is full the
// window draws it. False when a slot's ECU channel is not listed.
bool AggiungoCampioneGrafici();
// The time window after `tempo` when it lies beyond `massimo`: steps of the
// sample-time channel's grid, its span kept.
std::optional<std::pair<double, double>> FinestraTempoSuccessiva(double tempo, double massimo);

// Writes the buffered samples while recording and empties the buffer.
void ScrivoCampioniRegistrazione();

}  // namespace cadrix
