// The additional parameters panel: the parameters no device owns.
#include "pages/diagnostics/Diagnostica.h"

namespace cadrix {

void Diagnostica::costruiscoPannelloAggiuntivi() {}
void Diagnostica::collegoPannelloAggiuntivi() {}
void Diagnostica::testiPannelloAggiuntivi() {}

void Diagnostica::PAggiuntivi_Click() {}
void Diagnostica::DatoAgg_GotFocus(int16_t) {}
void Diagnostica::DatoAgg_KeyPress(int16_t, int16_t&) {}
void Diagnostica::DatoAgg_LostFocus(int16_t) {}
void Diagnostica::TastoOKA_Click() {}
void Diagnostica::TastoAnnullaA_Click() {}

}  // namespace cadrix
