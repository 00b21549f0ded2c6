// The settings file IniImpostazioni (CartellaApplicazione/NomeIniImpostazioni).
// Each reader passes its own default (LeggoIni); these are the shared ones.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

// Writes the 21 default keys when the file is missing; never touches an
// existing file.
void CreoIniImpostazioni();

// SERIALE/PORTA "COMn": n when it is a whole number 1..255, else 1 ("COM1").
int16_t NumeroPortaImpostazioni();

// Database passwords: section and keys of the settings file; a missing key
// gives the default. The defaults are never written into the file.
inline constexpr const char* kSezionePassword = "DATABASE";
inline constexpr const char* kChiavePasswordSensori = "PasswordSensori";    // sensor and OBD databases
inline constexpr const char* kChiavePasswordDiagnosi = "PasswordDiagnosi";  // diagnostic database
inline constexpr const char* kPasswordSensoriPredefinita = "mirta";
inline constexpr const char* kPasswordDiagnosiPredefinita = "QERTMB";

QString PasswordDatabaseSensori();
QString PasswordDatabaseDiagnosi();

}  // namespace cadrix
