// The VSR page's model beyond block 0xD3: the petrol-percentage table rows
// of block 0xB5 (row byte 0x70 + row), their writer, the saver of the whole
// model into the working image and the page's change test.
#pragma once
#include "base/Azzeramento.h"
#include "base/RecordParametro.h"
#include "link/Risposta.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace cadrix {

// Simplified mode, image only (3346-3349), held as shown.
struct ParametriVSRSemplificati {
    RecordParametroTaratura MAPMinima;      // 3346
    RecordParametroTaratura GiriMinimi;     // 3347
    RecordParametroTaratura GiriMassimi;    // 3348
    RecordParametroTaratura CorrezioneVSR;  // 3349, percent
    bool operator==(const ParametriVSRSemplificati&) const = default;
};

struct ModelloVSR {
    RecordParametroLimiti FlagVSR;                 // 3350: bit 0 VSR on, 1 fixed TON, 4 no smoothing, 7 gas shortage
    RecordParametroLimiti MaxDCInjGCompensazione;  // 3359, percent (raw x 100 / 128)
    RecordParametroTaratura MinimoTONGestito;      // 3364, ms
    RecordParametroTaratura GiriMinimiAttivazione;  // 3365
    std::array<RecordParametroTaratura, 8> PuntiGiriVSR;  // 3351-3358
    std::array<RecordParametroTaratura, 4> PuntiMAPVSR;   // 3360-3363
    // Row r (MAP point), column c (RPM point): record 3366 + 8r + c.
    std::array<std::array<RecordParametroTaratura, 8>, 4> TabellaVSR;
    ParametriVSRSemplificati ParametriSemplificati;
    double TipoImpianto = 0;             // 161, this page's copy
    int32_t ConfigurazioneImpianto = 0;  // 163
    int32_t ConfigurazioneSensori = 0;   // 164
    bool operator==(const ModelloVSR&) const = default;
};

// The model's record.
struct StatoModelloVSR {
    ModelloVSR ParametriVSR;
    // The ECU words each field of block 0xD3 was last read with (block or
    // image): an unedited value goes back as it came.
    std::array<double, 16> GrezziVSR{};
    bool operator==(const StatoModelloVSR&) const = default;
};

// The formats, widths and limits of the record's values.
void DescrittoriVSR();

inline StatoModelloVSR ModelloVSR_;
CADRIX_RECORD_STATO_DESCRITTORI(ModelloVSR_, &DescrittoriVSR);
inline ModelloVSR& ParametriVSR = ModelloVSR_.ParametriVSR;
inline std::array<double, 16>& GrezziVSR = ModelloVSR_.GrezziVSR;

inline constexpr uint8_t kRigaVSR = 0x70;  // row byte of table row 0

// Reply 61 B5 (0x70 + riga) + 8 cells of two bytes: row `riga` of the table,
// each cell x 100 / 128 rounded to one decimal, in all three copies. False,
// and nothing changed, for a row outside 0..3 or a reply under 19 bytes.
bool DecodificoRigaVSR(const Risposta& risposta, int riga);

// The bytes after 3B B5 for row `riga`: the row byte, then the 8 cells x 128
// / 100 rounded, low byte first; current values or (usoOriginale) as read.
QByteArray RigaTabellaVSR(int riga, uint8_t usoOriginale);

// Block 0xD3 into SequenzaScrittura at `slot` under `codice`; with `invio`
// the sequence ends after it and starts. Nothing without the link.
void MandoParametriVSR(int16_t codice, uint8_t usoOriginale, int16_t slot, bool invio);
// One 3B B5 message per row from `primaRiga` to `ultimaRiga`, from `slot`
// on; with `invio` the sequence ends after the last and starts at entry 0.
// Nothing without the link.
void MandoTabellaVSR(int16_t codice, uint8_t usoOriginale, int16_t slot, int primaRiga, int ultimaRiga, bool invio);

// The model into the image (records 3346-3397), each value becoming its
// value as read. False when the image is missing or a record could not be
// written (the records before it stay written).
bool SalvoParametriVSR(const QString& percorsoImmagine);

// A read of 0xD3 and the rows after an earlier one (the link set up anew)
// takes the ECU's values as current; their values as read, and the 0xD3
// words they were read with, go back to `prima` and `grezzi` (taken at the
// first read), so a revert still sends what the page opened with.
void RipristinoLettiVSR(const ModelloVSR& prima, const std::array<double, 16>& grezzi);

// Whether a VSR value differs from its value as read: the flags and the
// DCInjG maximum always, the rest only with the flags not 0 (the simplified
// values only in an edition that shows them).
bool ControlloCambiamentiVSR();

}  // namespace cadrix
