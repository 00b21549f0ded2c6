// The merged programming file: the calibration with the software's name in
// its identification record, without records at 0xFBFF0 and above, the
// variator software's S1 records, and, when no software image follows, an
// S8 record carrying the XOR check word of the software area.
#pragma once
#include "pages/programming/SRecord.h"

#include <QString>
#include <cstdint>

namespace cadrix {

// Name of the merged file in the SOFTWARE folder.
inline constexpr const char* kFileProgrammazioneUnito = "FILEULP.ULP";

// Builds `bersaglio` from the S-record calibration `sorgente`. `secondoFile`
// blank: the check record is written. `nome`: the software identification
// written at 0xE0004. With `variatore` the S1 lines of `fileVariatore` follow
// the calibration. True when the target was written; on failure it is left as
// it was and no partial file remains. Runs without yielding to events.
// With an `area` (AreaFileUnito of the run) a line that would be written
// outside it (RigaNellArea) fails the merge: every line of the target lies
// in the range the run erases and downloads. Inputs larger than their range
// could hold fail unread.
bool CreoFileProgrammazione(const QString& sorgente, const QString& secondoFile, const QString& bersaglio,
                            const QString& nome, bool variatore, const QString& fileVariatore,
                            const AreaProgrammazione& area = {});

// XORs the data words (high byte first) of an S2 line whose 6-digit address
// lies in 0x10000..0x3FFF7 into `accumulo`; the first word is taken as it is.
void AccumuloXorRecord(const QString& riga, int32_t& accumulo, bool& primo);

// The check record "S805" + word + word + checksum.
QString RecordControllo(int32_t parola1, int32_t parola2);

}  // namespace cadrix
