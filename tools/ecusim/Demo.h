// A demonstration set for trying the programming pages on the test ECU:
// calibrations under USER_MAPS/LPG/DEMO, software images and variator
// software under SOFTWARE, loaders under CARICATORE and their entries in the
// products INI. Written from the file formats themselves, not by the program.
#pragma once

#include <QString>

namespace cadrix::ecusim {

// Writes the set into `folder` (existing files are kept); `productsIni` is the
// edition's products INI name. False with the reason on a write failure.
bool WriteDemoFiles(const QString& folder, const QString& productsIni, QString* why);

}  // namespace cadrix::ecusim
