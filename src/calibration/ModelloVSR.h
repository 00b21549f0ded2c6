// The VSR page's model beyond block 0xD3: the petrol-percentage table rows
// of block 0xB5 (row byte 0x70 + row), their writer, the saver of the whole
// model into the working image and the page's change test.
#pragma once
#include "link/Risposta.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace cadrix {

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

struct ModelloVSR;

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
