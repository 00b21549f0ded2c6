// Rules of the main-menu table TabellaMenu (link/Stato.h): which functions
// and options may be chosen and which option keys are shown.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace cadrix {

// A function, option or place of the menu (link/Stato.h) as the save page's
// hidden labels carry it ("#0"; none is the empty text), and back: a text
// that is no number names none.
QString TestoPosto(std::optional<int16_t> posto);
std::optional<int16_t> PostoDaTesto(const QString& testo);

// No ECU identified: the table by edition alone.
void AzzeroTabellaMenu();

// ECU found in the table but the capability rules not applied (not in the
// table): programming and calibration off, on the reset table.
void TabellaMenuCentralinaAssente();

// Recognised ECU, after its capabilities were read. `vsrRiga` is the row's
// VSR flag when the ECU's version is 10 or more and the table has the column;
// it becomes CaratteristicheCentralina.VSR only while the calibration
// condition holds. Reads the edition flags, the capabilities, the family and
// the identification; trims the leading blanks of CodiceCalibrazione and InfoC6.
void CalcoloTabellaMenu(bool vsrRiga);

// ECU not recognised: only the ECU information of the diagnostics function.
void TabellaMenuCentralinaSconosciuta();

// The calibration condition: a calibration code and InfoC6 are present and
// the code is not of the TDX or "?MY" kind.
bool CondizioneCalibrazione();

}  // namespace cadrix
