// The live-data channel table: one descriptor per ECU channel number 0 to 52.
// Built by CostruiscoTabellaCanali at start-up, after an edition switch and
// after a language change; rows 20 and 27 also follow the ECU family.
#pragma once

#include "base/Stato.h"

#include <QString>

namespace cadrix {

// Writes every row the program defines, texts from section PAR_CANALI of the
// current language's .LSR file. Rows 38, 39 and 41 to 44 are left untouched.
void CostruiscoTabellaCanali();

// A name stored left-aligned in the 20 characters of the field.
QString NomeCanaleFisso(const QString& testo);

}  // namespace cadrix
