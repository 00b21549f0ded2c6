// The decoders of the transients page's blocks (two read passes: the first
// fills the current and acknowledged values, the second the values as read
// and the saved conditions). A decoder writes the model only when the reply
// holds every field it reads (false otherwise).
#pragma once
#include "link/Risposta.h"

#include <cstdint>

namespace cadrix {

bool DecodificoBloccoC9(const Risposta& r, bool primaPassata);
bool DecodificoBloccoD7(const Risposta& r, bool primaPassata);
bool DecodificoBloccoD8(const Risposta& r, bool primaPassata);
bool DecodificoBloccoDBTranRil(const Risposta& r, bool primaPassata);
bool DecodificoBloccoD1(const Risposta& r, bool primaPassata);
bool DecodificoBloccoD2(const Risposta& r, bool primaPassata);
// Row `riga` (0..7) of the advance map: 16 cells from reply byte 4.
bool DecodificoRigaAnticipi(const Risposta& r, int riga, bool primaPassata);
// The breakpoints of 0xB4 for this page: both tables, then the RPM centres
// (rebuilt from the centre form) and the RPM check.
bool DecodificoBloccoB4TranRil(const Risposta& r);

}  // namespace cadrix
