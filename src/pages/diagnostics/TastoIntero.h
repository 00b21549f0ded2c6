// The key rule of the panels' whole-number boxes.
#pragma once
#include "platform/forms/Keys.h"
#include "platform/forms/TextBox.h"

#include <cstdint>

namespace cadrix {

// A blank empties the box, backspace and digits pass, one "-" passes where
// negativi() says the range allows it; every other key is dropped.
template <class F>
void FiltroTastoIntero(forms::TextBox& t, int16_t& tasto, F negativi) {
    if (tasto == forms::vbKeySpace) {
        tasto = 0;
        t.SetText(QString());
        return;
    }
    if (tasto == forms::vbKeyBack || (tasto >= '0' && tasto <= '9')) return;
    if (tasto == '-' && !t.Text().contains(QLatin1Char('-')) && negativi()) return;
    tasto = 0;
}

}  // namespace cadrix
