// Start-up of the program.
#pragma once
#include <QDate>
#include <cstdint>
#include <functional>

namespace cadrix {

// Character code of the third character of 10.4 written with the locale's rules.
uint8_t CalcoloSeparatoreDecimale();

// The start-up procedure: program folder, single instance, edition, language,
// clock check, folders, last run's files, settings file, global state and the
// main window. False when the program must end at once (another instance
// runs, or the clock check was cancelled); true when the main window is up.
bool Main();

// The clock-check reference date from the legal notice (DD/MM/YYYY); an
// invalid date when the notice is not one.
QDate DataRiferimentoOrologio();


}  // namespace cadrix
