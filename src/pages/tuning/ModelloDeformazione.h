// The lambda-deformation page's model (its record: MappeDeformazione, the
// axes PuntiGiriDeformazione / PuntiMAPDeformazione and their centres):
// the loader from the working image, the saver, the change test, the
// decoders of the axis blocks 0xB8 / 0xB9, of the map rows 0xB5 and of the
// live record 0xA5, and the row writer of both probes' maps.
//
// Image records of probe p: options 260 + 6p, MappaAnt cell (i, j)
// 1027 + 512p + 16i + j, MappaRit 1283 + 512p + 16i + j; RPM breakpoints
// 993-1009, MAP breakpoints 1010-1026.
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "calibration/ModelloLambda.h"
#include "link/Risposta.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace cadrix {

// Per probe two 16 x 16 maps over RPM and MAP.
struct CellaDeformazione {
    double Valore = 0;
    double ValoreLetto = 0;
    bool operator==(const CellaDeformazione&) const = default;
};
using Mappa16x16 = std::array<std::array<CellaDeformazione, 16>, 16>;  // [RPM row][MAP column]

struct MappeSonda {
    // The probe's option word (260 + 6p): current, as read (the change test's
    // reference), as last applied to the page by the live record.
    double Opzioni = 0;
    double OpzioniLette = 0;
    double OpzioniUltime = 0;
    Mappa16x16 MappaAnt;  // 1027 + 512p + 16i + j
    Mappa16x16 MappaRit;  // 1283 + 512p + 16i + j
    bool operator==(const MappeSonda&) const = default;
};

// The model's record.
struct StatoModelloDeformazione {
    std::array<MappeSonda, 2> MappeDeformazione;
    // One cell descriptor per map.
    LimitiMappa DescrittoreMappaAnt;
    LimitiMappa DescrittoreMappaRit;
    // Map axes, common to both probes (993-1009, 1010-1026), and their centres.
    std::array<RecordParametro, 17> PuntiGiriDeformazione;
    std::array<RecordParametro, 17> PuntiMAPDeformazione;
    std::array<RecordParametroTaratura, 16> CentriGiriDeformazione;
    std::array<RecordParametroTaratura, 16> CentriMAPDeformazione;
    bool operator==(const StatoModelloDeformazione&) const = default;
};

// The formats and widths of the record's values.
void DescrittoriDeformazione();

inline StatoModelloDeformazione ModelloDeformazione_;
CADRIX_RECORD_STATO_DESCRITTORI(ModelloDeformazione_, &DescrittoriDeformazione);
inline std::array<MappeSonda, 2>& MappeDeformazione = ModelloDeformazione_.MappeDeformazione;
inline LimitiMappa& DescrittoreMappaAnt = ModelloDeformazione_.DescrittoreMappaAnt;
inline LimitiMappa& DescrittoreMappaRit = ModelloDeformazione_.DescrittoreMappaRit;
inline std::array<RecordParametro, 17>& PuntiGiriDeformazione = ModelloDeformazione_.PuntiGiriDeformazione;
inline std::array<RecordParametro, 17>& PuntiMAPDeformazione = ModelloDeformazione_.PuntiMAPDeformazione;
inline std::array<RecordParametroTaratura, 16>& CentriGiriDeformazione = ModelloDeformazione_.CentriGiriDeformazione;
inline std::array<RecordParametroTaratura, 16>& CentriMAPDeformazione = ModelloDeformazione_.CentriMAPDeformazione;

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
