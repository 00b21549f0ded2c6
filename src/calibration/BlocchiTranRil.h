// The transients page's blocks: its read sequence (two passes: code 300
// fills the current and acknowledged values, 303 the values as read and the
// saved conditions) and the decoders of its replies. A decoder writes the
// model only when the reply holds every field it reads (false otherwise).
#pragma once
#include "link/Codici.h"
#include "link/Risposta.h"

#include <cstdint>

namespace cadrix {

// The page is open and one of its two read passes is awaited.
bool LetturaTranRil();
// Code 300 of the read awaited (the first pass).
bool PrimaPassataTranRil();

// Fills SequenzaLettura: 10, 12 or 30 reads by data level and variator, then
// the end mark; index 0. The number of reads.
int PreparoLettureTranRil();
// The end mark moves for a rerun after a lost reply: entry 6 below level 9,
// entry 7 without the variator (the first pass only), entry 26 with it (the
// first pass and the variator's blocks of the second).
void TaglioLettureTranRil();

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
