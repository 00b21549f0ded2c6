// The diagnostic code table: the 48 diagnosable codes in fixed order, with
// their built-in limits and defaults, their image positions and the
// additional parameters, completed by the diagnostic database.
#pragma once
#include "diagnostics/Stato.h"
#include "link/Identificazione.h"  // TestoFisso

#include <QString>
#include <cstdint>

namespace cadrix {

class FileImmagine;

// Image records of the diagnostic model.
inline constexpr int16_t kRecordAbilitazione = 481;    // 481..483, the enable masks
inline constexpr int16_t kRecordRicommutazione = 484;  // 484..486
inline constexpr int16_t kRecordBuzzer = 487;          // 487..489
inline constexpr int16_t kRecordSpiaCheck = 490;       // 490..492

// Entries of the codes other parts address by their place.
enum : int {
    kP1105 = 0, kP1115 = 1, kP1120 = 2, kP1130 = 3, kP1150 = 5, kP1173 = 9, kP1180 = 10, kP1190 = 11,
    kP1201 = 12, kP1230 = 20, kP1232 = 22, kP1263 = 26, kP1335 = 34, kP0190 = 35, kP1608 = 39, kP1191 = 47,
};

// The 48 codes in table order ("P1105" ... "P1191").
const char* CodiceTabella(int k);
// The index of a code text (case ignored, blanks trimmed); -1 when the code
// is not in the table.
int IndiceCodice(const QString& codice);
// The first entry of the built table whose Codice equals the text (both
// trimmed, case ignored); -1 when none does.
int PuntatoreDiagnosi(const QString& codice);

// The enable bit of entry k: record 481 + k div 16, bit k mod 16.
inline int16_t RecordAbilitazione(int k) { return int16_t(kRecordAbilitazione + k / 16); }
inline uint8_t BitAbilitazione(int k) { return uint8_t(k % 16); }
// Clears the enable bit of entry k in the open image when the code applies
// (offline always; online when the code is foreseen and the ECU's software
// version reaches its minimum); the other bits, the sign included, stay.
// False when the record is no whole number (it stays as it was) or cannot
// be written; true otherwise, also when the code does not apply.
bool DisabilitoCodiceDiagnosi(FileImmagine& immagine, int16_t k);

// Rebuilds the table in place: built-in entries, positions, additional
// parameters and their texts, then the database rows. True when every step
// succeeded; a failed step does not stop the others. The page's edit states
// are left as they are.
bool CostruiscoTabellaCodici();

// The position fields of all 48 entries; true.
bool ImpostoPosizioniCodici();

// For the pages below: the gates of entry k (0 / false out of range).
int16_t VersioneMinimaCodice(int16_t k);
bool CodicePrevisto(int16_t k);

}  // namespace cadrix
