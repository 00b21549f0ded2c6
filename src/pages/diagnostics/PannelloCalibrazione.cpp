// The CALIBRAZIONE panel: the device enable list, defaults, all off, the
// limit check and the save of the devices' settings.
#include "pages/diagnostics/Diagnostica.h"

namespace cadrix {

// Locks the calibration panel's controls while the detail panel is open and releases them when it
// closes; Avanzate_Click calls the first step and TastoAnnulla_Click the second.
void Diagnostica::costruiscoPannelloCalibrazione() {}
void Diagnostica::collegoPannelloCalibrazione() {}
void Diagnostica::testiPannelloCalibrazione() {}

void Diagnostica::Calibrazione_Click() {}
void Diagnostica::CalibraErrori_ItemCheck(int32_t) {}
void Diagnostica::AbilitoDisabilito_Click(int16_t) {}
void Diagnostica::TastoOK1_Click() {}
bool Diagnostica::ControlloDati(QString& dettaglio) {
    dettaglio.clear();
    return true;
}

void Diagnostica::BloccoPannelloCalibrazione() {
    for (forms::Control* c : std::initializer_list<forms::Control*>{&CalibraErrori, &Avanzate, &PAggiuntivi,
                                                                     &TastoOK1})
        c->SetEnabled(false);
    AbilitoDisabilito.Each([](forms::CommandButton& b, int16_t) { b.SetEnabled(false); });
    // The save button is hidden as well as disabled, so both properties must be set back on
    // unlocking.
    TastoOK1.SetVisible(false);
}

void Diagnostica::SbloccoPannelloCalibrazione() {
    // Enables these controls whatever their state was before the lock.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&CalibraErrori, &Avanzate, &PAggiuntivi,
                                                                     &TastoOK1})
        c->SetEnabled(true);
    AbilitoDisabilito.Each([](forms::CommandButton& b, int16_t) { b.SetEnabled(true); });
    TastoOK1.SetVisible(true);
    // Focus comes last because a disabled list cannot take it.
    CalibraErrori.SetFocus();
}

}  // namespace cadrix
