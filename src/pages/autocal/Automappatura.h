// The automatic calibration's phase machine: set-up of the ECU's mapping
// mode, idle thresholds and three accelerations, the first line, the petrol
// point, Q regulated per injector group and on all injectors, the turn of
// the line, the restore of the ECU and the result. One step per 0xA9 record
// while TaraturaInCorso is 100; writes go out under 294-299 and their
// acknowledgements move the phase.
#pragma once
#include <cstdint>

namespace cadrix {

inline constexpr int16_t kProceduraAutomappatura = 100;

// Starts a run (IniTarTPS, or the first 0xA9 record after the page's reads
// in the guided session).
void AvvioAutomappatura();
// One step. False when a computation gave no usable number (a zero slope,
// an empty window, an overflow): nothing was stored or sent, the caller traps.
bool EseguoAutomappatura();
// Ends a run: the saved line back; with `invio` the message and the restore
// batch (297), whose end calls it again without.
void InterrompoAutomappatura(bool invio);

}  // namespace cadrix
