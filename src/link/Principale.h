// The main window's controls as the link code uses them.
#pragma once
#include <QString>
#include <cstdint>

#include "platform/forms/Units.h"
#include "shell/MDISeqF.h"

namespace cadrix {

// The main window; the link runs only while it exists.
MDISeqF& Principale();

// Enables or disables the active child window (the open page or the menu).
void AbilitoFinestraAttiva(bool abilitata);

// The status label Segnalazione with a text in a colour.
void DipingoSegnalazione(const QString& testo, int32_t colore);

// The screen's mouse pointer.
void ImpostoPuntatore(int16_t puntatore);

}  // namespace cadrix
