// The live-data record and its channel value table: the positions of the
// channels in ListaCanali, the cells of 8 characters and the generic walk
// that turns a record into cells.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace cadrix {

class Risposta;

// Rebuilds PosizioneCanale and PosizioneCanaleAggiuntivo from ListaCanali, and
// clears the charts' ProfiloCanale and ProfiloOBD.
void ImpostoPosizioniCanali();

// The list of the whole record 0xA1: every channel recorded but the
// diagnosis byte and the time stamp (channel 20 for family TDX, else 47).
void ImpostoListaCanaliRecord();

// Fills the current record's cells along ListaCanali (data from byte 3);
// false when the record ended before a channel's bytes (those cells dashed).
bool DecodificoListaCanali(const Risposta& risposta);

// Sampling clock back to its start: TempoCampione 0, no stamp yet, count 0.
void AzzeroTempoCampioni();

// A text right-aligned in 8 characters (a longer one keeps its last 8).
// The display format of channel `id` (#0 when it has none).
QString FormatoCanale(int id);
QString TestoCella(const QString& testo);
// A number in a pattern, as a cell.
QString CellaNumero(double valore, const QString& formato);
// Cell `posizione` of the current record (0..52) gets the text, right-aligned.
void ScrivoCella(int posizione, const QString& testo);

// The position of channel `canale` (0..52) in the list; nothing when it is
// not listed (or the number is no channel).
std::optional<int16_t> PosizioneDi(int canale);
// The current cell of a listed channel; nothing when it is not listed.
std::optional<QString> CellaCanale(int canale, int record = 0);
// The cell holds a number.
bool CellaNumerica(const QString& cella);

}  // namespace cadrix
