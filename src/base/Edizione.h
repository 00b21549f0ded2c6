// Editions: flags from the version comment, per-edition file names, the
// background colour and the service edition's port table.
#pragma once
#include "base/Stato.h"

#include <QString>
#include <array>

namespace cadrix {

void ImpostoEdizione();      // flags from the version comment, then ImpostoFileEdizione
void ImpostoFileEdizione();  // names, ECU constants and extensions from the flags
int32_t CalcoloColoreSfondo();
// What the edition's own texts add to their keys (CAPTION, LBLTITLE ...):
// "" for the standard edition.
QString SuffissoTestiEdizione();
// Fills the table from ZLTPARAM.INI, creating it with the defaults when missing.
void LeggoPorteZLT(std::array<PortaZLT, 4>& porte);

}  // namespace cadrix
