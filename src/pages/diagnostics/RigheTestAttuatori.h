// The actuator test page's rows (page 7). The 0x70 acknowledgements, the
// writes and mode command under codes 500-510, their refusal and the status
// words it reads reach the page through the controls below, which the page
// fills while it is loaded (empty: nothing is shown).
#pragma once
#include "link/Registro.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace cadrix {

class Risposta;


struct ControlliTestAttuatori {
    std::function<int16_t()> TestScelto;                  // the checked TestAttua option (-1 none; empty: unchanged)
    std::function<void(const QString&)> Segnalazione;
    std::function<void(const QString&)> StatoComm;
    // Running: StartStop(0) off, StartStop(1) on, BoxAttuatori(0) off; or idle (the reverse).
    std::function<void(bool inCorso)> Comandi;
    // The status words read: shapes and switch picture; true when BoxAttuatori(0)
    // is enabled (empty: false).
    std::function<bool()> StatoCentralina;
};
ControlliTestAttuatori& PaginaTestAttuatori();

// The 0x70 reply: the start, poll and stop acknowledgements.
void RicevoControlloAttuatore(const Risposta& risposta);

// A failed write of a page that has closed: the text in red on the main
// window's status line (the refusal's reason stays on the second line).
void AvvisoScritturaFallita(const QString& testo);

// The page's rows (the opener, time-out row and block handler are the page's).
VoceFinestra VoceTestAttuatori();

}  // namespace cadrix
