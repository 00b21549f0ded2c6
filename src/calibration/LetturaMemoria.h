// The memory read: the ECU's calibration memory 0xE0000-0xE1F3F copied into
// the working image by a chain of 0x21 0xF0 requests of 50 words, under the
// codes of the pages that read it (240, 847, 900); its progress and its end
// go to the page that owns the code. The records go into a part file beside
// the image, which goes over CDXMAPPA.TMP in one step after the last block,
// only when it holds all 4000 records and every write reached the disk (each
// block's write goes to the file system on its reply, the whole part file is
// synced once after the last block, before the rename): a read cut short
// leaves no image. A part file that cannot be written (disk
// full, read-only folder) ends the read at that block: the part file is
// removed, a message says why and no page opens.
#pragma once
#include "link/Risposta.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace cadrix {

inline constexpr int32_t kInizioLetturaMemoria = 0xE0000;
inline constexpr int32_t kFineLetturaMemoria = 0xE1F3F;

// The part file of the memory read, beside CDXMAPPA.TMP.
QString PercorsoParteImmagine();

// What every starter does before its first request: CDXMAPPA.TMP,
// CDXDIAGNOSI.TMP and the part file deleted, the range set to
// 0xE0000-0xE1F3F and the read address to its start. Returns the number of
// requests of the range (80), the progress bar's maximum.
int16_t PreparoLetturaMemoria();

// The read failed (its time-out, or its refusal with reason `rifiuto`): the
// part file removed; returns the message naming the block and the cause (a
// reply of the wrong length, a wrong checksum, no answer, the refusal).
QString TestoLetturaInterrotta(const QString& rifiuto = {});

// The memory read under `codice` (240, 847, 900) failed other than by a lost
// reply (the image could not be stored): the page that owns the code ends it
// as it ends a lost reply (its code row, else its page row), with the cause
// held in CausaLetturaMemoria.
void LetturaMemoriaFallita(int16_t codice);

// Words asked at `indirizzo`: 50, or what is left of the range.
int16_t ParoleLetturaMemoria(int32_t indirizzo);
// 0x21 0xF0, the address (3 bytes, least significant first), the word count.
QByteArray RichiestaLetturaMemoria(int32_t indirizzo);

// Handler of the 0x61 0xF0 block; false when the reply cannot be used (not
// exactly the words asked): nothing of it is kept. A file error ends the
// read as above (true: the reply was handled).
bool DecodificoLetturaMemoria(const Risposta& risposta);

}  // namespace cadrix
