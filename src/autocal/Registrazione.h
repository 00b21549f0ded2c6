// The automatic calibration pages (automatic gas calibration, fine tuning):
// their rows of the lower layers' replies are registered on their entries
// here. What those rows leave to a page's own controls goes through the hooks
// below, which each page binds at its registration (tests bind them too).
#pragma once
#include <QString>
#include <cstdint>
#include <functional>

#include "link/Risposta.h"

namespace cadrix {

namespace pagina {
inline constexpr uint8_t T_TPS = 15;
inline constexpr uint8_t ModiLight = 19;
}  // namespace pagina

struct AgganciPagineAutocal {
    // T_TPS: the automatic mapping interrupted (with `invio` the stop sent).
    std::function<void(bool invio)> InterrompoAutomappatura;
    // T_TPS: a final refusal under 290-299 (Esci).
    std::function<void(int16_t codice, const QString& testo)> RifiutoT_TPS;
    // T_TPS: the OBD link of the ECU ready at the end of a run (reply 61 DC
    // under 298): the supported PIDs and the configuring list, then phase 1000.
    // Filled at the page's registration; while it is empty the run ends at once.
    std::function<void(const Risposta& risposta)> OBDProntoAutomappatura;
    // ModiLight: every frame of BoxTar enabled.
    std::function<void()> AbilitoBoxTar;
    // ModiLight: the idle adjustment stopped.
    std::function<void(bool invio)> FermoRegolazioneMinimo;
    // ModiLight: a final refusal under 280-289 (Segnalazione).
    std::function<void(int16_t codice, const QString& testo)> RifiutoModiLight;
};
// The hooks, emptied by each registration.
AgganciPagineAutocal& AgganciAutocal();

// The entries of the two pages.
void RegistroAutocal();

}  // namespace cadrix
