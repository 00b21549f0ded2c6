// Breakpoint tables: 17 bounds per quantity (RPM, MAP) and the 16 centres of
// the cells between them. A table is in the bound form (17 real bounds) or in
// the centre form (bound 0 holds the marker 9999, bounds 1-16 the centres).
#pragma once
#include "base/RecordParametro.h"

#include <array>

namespace cadrix {

inline constexpr double kMarcatoreCentri = 9999;

using TabellaLimiti = std::array<RecordParametro, 17>;
using TabellaCentri = std::array<RecordParametroTaratura, 16>;

// Centres from the bounds (current values); with copiaLetti also each
// centre's value as read; with ricostruisco a table in the centre form is
// turned into the bound form.
void CalcoloCentriLimiti(TabellaLimiti& limiti, TabellaCentri& centri, bool copiaLetti, bool ricostruisco);

// Bounds from the centres: the centre form when the table is in it already
// or the ECU's software version is 6 or more, else the bound form.
void CalcoloLimitiDaCentri(TabellaLimiti& limiti, const TabellaCentri& centri);

namespace dao {
class Recordset;
}

// The RPM bounds of the LIMITI_GIRI row of kind 0 on an open table
// recordset; false (the table untouched) without that row or with an empty
// bound in it.
bool LeggoLimitiGiriPredefiniti(dao::Recordset& limitiGiri, TabellaLimiti& giri);

// The default bounds of the sensor database (LIMITI_MAP by the turbo bit of
// tipoImpianto; LIMITI_GIRI only in the guided session) and their centres.
// A row with an empty bound is not taken.
void CaricoLimitiGiriMAP(double tipoImpianto);

}  // namespace cadrix
