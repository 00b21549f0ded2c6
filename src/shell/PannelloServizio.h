// The service edition's panel inside the main menu's frame fraZLT: the
// edition to switch to, the ECU type whose COM port the link opens, one port
// box per ECU type (kept in ZLTPARAM.INI) and the button that applies the
// choices without a restart. The panel lives as long as its menu.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Frame.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/TextBox.h"

#include <cstdint>

namespace cadrix {

class SeqFasato;

inline constexpr int16_t kEdizioniZLT = 9;  // optVer(0..8)
inline constexpr int16_t kTipiZLT = 4;      // optEcu(0..3), txtCom(0..3)

class PannelloServizio {
public:
    explicit PannelloServizio(SeqFasato& menu);
    PannelloServizio(const PannelloServizio&) = delete;
    PannelloServizio& operator=(const PannelloServizio&) = delete;

    forms::Frame fraVersioni;
    forms::ControlArray<forms::OptionButton> optVer;
    forms::Frame fraEcu;
    forms::ControlArray<forms::OptionButton> optEcu;
    forms::ControlArray<forms::TextBox> txtCom;
    forms::CommandButton cmdApplicaZLT;

    // What the menu does at its load: choices and ports shown.
    void Carico();
    // The inner frames and the option buttons take ColoreSfondo.
    void Coloro();

private:
    void txtCom_LostFocus(int16_t indice);
};

// The panel of the loaded main menu; nullptr when none.
PannelloServizio* PannelloMenu();

// Switches to the edition and ECU type chosen on the panel of the loaded menu.
void ApplicoEdizioneScelta();

// Key filter of port box indice: Space empties it, Enter moves on, digits
// and backspace pass; tasto becomes 0 when the key is discarded.
void FiltroTastiPorta(int16_t indice, int16_t& tasto);

}  // namespace cadrix
