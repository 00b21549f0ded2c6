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

// PasswordDatabaseSensori() and PasswordDatabaseDiagnosi() are declared in
// base/Stato.h (section DATABASE, keys PasswordSensori / PasswordDiagnosi).

}  // namespace cadrix
