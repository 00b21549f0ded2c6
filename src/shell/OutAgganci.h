// The link-lost advice: shown without waiting after a run of failed link
// attempts; the main window stays disabled behind it until it closes.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"

namespace cadrix {


class OutAgganci : public forms::Form {
public:
    OutAgganci();

    forms::Label Segnalazione{*this};
    forms::CommandButton Esci{*this};
    forms::Timer CosaFaccio{*this, 200, false};

    int16_t StatoAvviso = 0;  // 99 once OK was pressed

private:
    void Form_Load();
    void CosaFaccio_Timer();
    void Form_Unload();
};

// The loaded advice, or nullptr.
OutAgganci* AvvisoAgganci();
bool AvvisoAgganciAperto();
// Loads (once) and shows the advice, gives it the focus, disables the main window.
void MostroAvvisoAgganci();
// Closes the advice when it is loaded (its closing steps run).
void ChiudoAvvisoAgganci();

}  // namespace cadrix
