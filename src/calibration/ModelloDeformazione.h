// The lambda-deformation page's model (calibration/Stato.h: MappeDeformazione,
// the axes PuntiGiriDeformazione / PuntiMAPDeformazione and their centres):
// the loader from the working image, the saver, the change test, the
// decoders of the axis blocks 0xB8 / 0xB9, of the map rows 0xB5 and of the
// live record 0xA5, and the row writer of both probes' maps.
//
// Image records of probe p: options 260 + 6p, MappaAnt cell (i, j)
// 1027 + 512p + 16i + j, MappaRit 1283 + 512p + 16i + j; RPM breakpoints
// 993-1009, MAP breakpoints 1010-1026.
#pragma once
#include "link/Risposta.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace cadrix {

inline constexpr int kMappaAnt = 0;
inline constexpr int kMappaRit = 1;

// The row byte of (probe, map, row): probe x 64 + map x 16 + row.
inline constexpr uint8_t CodiceRigaDeformazione(int sonda, int mappa, int riga) {
    return uint8_t(sonda * 64 + mappa * 16 + riga);
}
int32_t RecordCellaDeformazione(int sonda, int mappa, int riga, int colonna);

// The model from the image; false (nothing changed) when it is missing.
// Each probe's option word goes to MappeDeformazione (all three copies) and
// to the lambda model's ParametriSonde[p].OpzioniSonda (current and as read).
bool CaricoParametriDeformazione(const QString& percorsoImmagine);
// The options and both maps of both probes into the image (not the axes);
// the copies as read take the current values. False when the image is
// missing or a write failed (the copies are then left as they were).
bool SalvoParametriDeformazione(const QString& percorsoImmagine);
// True when an option word differs from its copy as read or a cell from its value as read.
bool ControlloCambiamentiDeformazione();

// Replies 61 B8 (16 MAP points, at least 34 bytes) and 61 B9 (17 RPM
// points, at least 36 bytes): signed points, current and as read, then the
// centres. False on a short reply, before anything is stored.
bool DecodificoPuntiMAPDeformazione(const Risposta& risposta);
bool DecodificoPuntiGiriDeformazione(const Risposta& risposta);
// Reply 61 B5 rc + 16 words into the map the row byte names (probe 0 or 1;
// the kinds 0x00, 0x10, 0x40, 0x50), signed, current and as read. False on a
// reply under 35 bytes or another kind.
bool DecodificoRigaDeformazione(const Risposta& risposta, int riga);

// The block of a row write after 3B B5: rc + 16 words, from the values
// given (each a 16-bit two's complement, low byte first).
QByteArray BloccoRigaDeformazione(int sonda, int mappa, int riga, const double (&valori)[16]);
// Every row of both probes' maps (probe 0 MappaAnt rows 0-15, MappaRit, then
// probe 1) into SequenzaScrittura from slot `inizio` under `codice`
// (cheMando 0 current values, 1 values as read, else nothing), the end mark
// after them; unless `altri` the sequence starts from entry 0.
void MandoParametriDeformazione(uint8_t cheMando, int16_t inizio, bool altri, int16_t codice);

// The live record 61 A5 (at least 19 bytes: through the first probe's
// deformed signal). Absent fields are empty; the second probe's signals are
// 99999 when absent.
inline constexpr double kSegnaleAssente = 99999;
struct RecordDeformazione {
    uint8_t Sonda = 0;
    uint8_t Opzioni = 0;
    double Giri = 0;
    double MAP = 0;
    double IX = 0;  // the RPM row of the operating point
    double IY = 0;  // the MAP column
    double Lambda1In = 0, Lambda1Out = 0;
    double Lambda2In = kSegnaleAssente, Lambda2Out = kSegnaleAssente;
    std::optional<uint8_t> Errori;
    std::optional<double> TempoBenzina;  // ms
    std::optional<uint8_t> StatoCiclo;
    std::optional<uint8_t> StatoAlimentazione;
    std::optional<uint8_t> StatoCommutazione;
};
std::optional<RecordDeformazione> DecodificoRecordDeformazione(const Risposta& risposta);

}  // namespace cadrix
