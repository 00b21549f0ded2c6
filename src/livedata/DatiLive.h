// The cyclic live records: the one entry of their replies (by local
// identifier and open page), the pending changeover command sent from the
// decoder, the ECU status words, the chart feeding and the recording buffer.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace cadrix {

class Risposta;

// The first step of every live record: the status line shows the link's
// state in blue.
void StatoBlu();
// The raw value of `n` bytes of a reply from 1-based `p`; missing bytes are absent.
double Grezzo(const Risposta& risposta, int p, int n);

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

// One point per chart slot at the buffer position; when the batch is full
// `disegno` draws it. False when a slot's ECU channel is not listed.
bool AggiungoCampioneGrafici(const std::function<void()>& disegno);
// The time window after `tempo` when it lies beyond `massimo`: steps of the
// sample-time channel's grid, its span kept.
std::optional<std::pair<double, double>> FinestraTempoSuccessiva(double tempo, double massimo);

// Writes the buffered samples while recording and empties the buffer. True
// when the write's result (ErroreRegistrazione) changed: the recording label
// is to show it. On a full disk (kErroreDiscoPieno) the recording is stopped
// (StatoRegistrazione 0) and it returns true: the window says so.
bool ScrivoCampioniRegistrazione();
inline constexpr int16_t kErroreDiscoPieno = 61;

// What the window showing the channel record does with it: draw a full chart
// batch, show a recording write whose result changed.
struct VistaRecordCanali {
    std::function<void()> Disegno;
    std::function<void(int16_t errore)> EsitoRegistrazione;
};
// The channel record 0x61 0xA1 (the time-out already stopped): its cells, the
// sample clock, the chart point, the recording buffer, then the changeover
// step under `codiceCommutazione`. False when a needed channel is missing
// (the caller's trap).
bool DecodificoRecordCanali(const Risposta& risposta, int16_t codiceCommutazione, const VistaRecordCanali& vista);

}  // namespace cadrix
