// Pages: placing a page in the main window, opening the calibration pages by
// number, closing a page back to the menu or on to the next guided step, and
// the working-image files. (The shared pictures are in Immagini.h.)
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

namespace forms {
class Form;
}

// Places a page over the main window's client area, above the status bar;
// riduzione (twips) makes it shorter (-300: 300 twips taller).
void PosizionoPagina(forms::Form& pagina, int32_t riduzione);

// Shows calibration page indice (0..kPagineTaratura - 1: kT_Impianto ...
// kPagVSR, link/Stato.h), the window the table has at that option, and
// unloads the main menu; any other number does nothing.
void AproPaginaTaratura(int16_t indice);

// Closes the page: sensor database closed, no changeover pending, the
// diagnosis indicator repainted at the next TesterPresent reply, page id 0,
// pending requests cancelled, the tick of an exit whose writes were all
// acknowledged set, the page unloaded (and released when it was opened
// through Finestre.h). Guided: the step at PassoGuidato follows;
// otherwise the main menu comes back. The link is left as it is.
void ChiudoPagina(forms::Form& pagina, bool guidato);

// Deletes MAP_VAR.tmp, CDXMAPPA.TMP and CDXDIAGNOSI.TMP from the program
// folder and clears ImmagineModificata, DiagnosiModificata and ImmagineLetta.
void CancelloFileTemporanei();

// -Q / M of the gas line, "#0.000"; "--------" when M is 0 or the result overflows.
QString FormattoRapporto();

}  // namespace cadrix
