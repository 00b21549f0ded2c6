// The 34 additional diagnostic parameters: built-in availability, defaults,
// limits, image records and texts, and the codes' built-in lists of them.
#pragma once
#include "diagnostics/Stato.h"

namespace cadrix {

// Every entry 0..34 gets its built-in content and its name and unit from the
// diagnostic texts (section AGGIUNTIVI_n). Values, the values as read and at
// page load, and the arrays of disabled parameters are left as they are.
bool CaricoTestiParametriAggiuntivi();

// P_Agg of the 48 codes: their built-in lists, -1 in every free slot.
bool ImpostoAggiuntiviCodici();

// True when n names a parameter (1..34).
inline bool ParametroAggiuntivoValido(int n) { return n >= 1 && n <= kParametriAggiuntivi; }

}  // namespace cadrix
