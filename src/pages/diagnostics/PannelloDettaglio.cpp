// The device detail panel: one device's counts, limits, additional
// parameters, fault actions and detection time.
#include "pages/diagnostics/Diagnostica.h"

namespace cadrix {

void Diagnostica::costruiscoPannelloDettaglio() {}
void Diagnostica::collegoPannelloDettaglio() {}
void Diagnostica::testiPannelloDettaglio() {}

void Diagnostica::Avanzate_Click() {}
void Diagnostica::DatiDia_GotFocus(int16_t) {}
void Diagnostica::DatiDia_KeyPress(int16_t, int16_t&) {}
void Diagnostica::DatiDia_LostFocus(int16_t) {}
void Diagnostica::TastoOK_Click() {}
void Diagnostica::TastoAnnulla_Click() {}

}  // namespace cadrix
