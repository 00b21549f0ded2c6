// The checks of an update source (a folder path, upper case, no trailing
// separator). Both only look at whether names exist.
#pragma once
#include <QString>

namespace cadrix {

// True when the source carries another product line's or edition's data.
// An unreadable source is refused too. For a maps folder with no row of its
// own (the RVK edition's) the platform's box " ERROR : Undefined value in
// CONTROLLOVERSIONE " is shown once and the other groups decide.
bool ControlloInversione(const QString& radice);
// True when the source holds at least one thing this edition updates.
bool ControlloEsistenzaFile(const QString& radice);

}  // namespace cadrix
