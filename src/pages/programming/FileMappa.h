// The calibration file: the working image written as Motorola S-record text
// (S0 header with the date, S2 records of up to 40 words from 0xE0000, the
// S8 end record), through staging files beside the target.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

inline constexpr int16_t kFileMappaScritto = 0;
inline constexpr int16_t kFileMappaErroreRecord = 15;  // the image could not be turned into records
inline constexpr int16_t kFileMappaDiscoPieno = 61;    // a write found the disk full
inline constexpr int16_t kFileMappaErrore = 99;        // any other failure

// Writes base + EstensioneFileMappa from the image at `immagine`. Results
// above. On success the new file is in place; on any failure the file that
// was there stays as it was (a read-only one included) and no staging file
// (base + ".AP1", ".APP") remains. The image is never changed.
int16_t ScrivoFileMappa(const QString& immagine, const QString& base);

// The S2 records of image lines `primaRiga`..`ultimaRiga` (lines beginning
// "*" are not counted) into `uscita`, the first data byte at `indirizzo`.
// 0 done, 1 failed, kFileMappaDiscoPieno on a full disk (what was written
// stays for the caller to delete).
int16_t ScrivoRecordS2(const QString& immagine, const QString& uscita, int16_t primaRiga, int16_t ultimaRiga,
                       int32_t indirizzo);

// The S0 header record of a day: "S0100000" "30303030" DDMMYYYY "3030303030" checksum.
QString RecordIntestazioneS0(int giorno, int mese, int anno);
// One S2 record of the hex data digits at `indirizzo`.
QString RecordS2(int32_t indirizzo, const QString& datiHex);

}  // namespace cadrix
