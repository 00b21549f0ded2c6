// Shared state of ECU software, calibration files and programming.
#pragma once
#include <cstdint>

namespace cadrix {

// Added by the start-up foundation (reset by InizializzoStatoGlobale).
inline int16_t NumeroFileProgrammazione = -1;  // programming file being sent, -1 none

}  // namespace cadrix

// Added by the ECU identification (the session continuation resumes the
// programming flows with these).
#include <QString>
namespace cadrix {

inline QString FileDaProgrammare;           // first file of a programming run, empty none
inline QString SecondoFileDaProgrammare;    // optional second file
inline int32_t IndirizzoInizioProgrammazione = 0;  // first address of the range
inline int32_t IndirizzoFineProgrammazione = 0;    // last address of the range
inline int32_t ByteInviatiProgrammazione = 0;      // bytes sent so far
inline bool ProgrammazioneRifiutata = false;       // NO to programming on SalvaCDX

}  // namespace cadrix

// Added by the main menu (read by the guided session's second save).
#include <QString>

namespace cadrix {

// Path, without extension, of the calibration file the save page last wrote.
inline QString PercorsoUltimoSalvataggio;

}  // namespace cadrix
