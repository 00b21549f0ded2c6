// The changeover-conditions panel (BoxMolt) both calibration pages fill
// from their live records: the switch position, the automatic-mapping and
// supply states, and the four conditions of 0x61 0xA9 against their
// thresholds.
#pragma once
#include "platform/forms/ControlArray.h"
#include "platform/forms/Label.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"

#include <cstdint>

namespace cadrix {

struct PannelloTT2 {
    forms::ControlArray<forms::Label>& DatoTT2;        // 0 ΔP, 1 switch, 2 mapping state, 3 gas temperature, 4 supply
    forms::ControlArray<forms::ProgressBar>& BarraTT2;  // 0 time since ignition, 1 water temperature
    forms::ControlArray<forms::TextBox>& TT2Color;     // each bar's indicator once its condition is reached
};

// DatoTT2(1): bit 0 of the changeover state (channel 21), gas green, petrol red.
void MostroCommutatoreTT2(PannelloTT2 p);
// DatoTT2(2): the automatic-mapping state (channel 24); DatoTT2(4): the
// supply state (channel 22), coloured only when its cell holds a number.
void MostroStatiTT2(PannelloTT2 p);
// The four conditions of the last 0xA9 record. The water temperature's cell
// is the tooltip of the bar or of its indicator, and with `testoAcqua` also
// the indicator's text.
void MostroCondizioniTT2(PannelloTT2 p, bool testoAcqua);

// The eight injector indicators (red, hidden) in a row from `sinistra` at
// `alto`, each with its number above it, at `altoNumeri` and `altezzaNumeri` high.
void DisponoCilindri(forms::ControlArray<forms::Shape>& cilindri, forms::ControlArray<forms::Label>& numeri,
                     int32_t sinistra, int32_t alto, int32_t altoNumeri, int32_t altezzaNumeri);

}  // namespace cadrix
