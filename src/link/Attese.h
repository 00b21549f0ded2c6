// Waits and time tests on the program clock (platform/system/Clock.h).
#pragma once
#include <cstdint>

namespace cadrix {

// Waits `secondi` (to the microsecond) without running events.
void AttendoSecondi(double secondi);

// True when the clock is at least `limite` seconds past `inizio` (cut to
// whole hundredths); a clock that passed midnight counts on by 86400.
bool ControlloTempoTrascorso(double inizio, double limite);

// True when the performance counter advanced by at least `durata` ticks.
bool ControlloScadenzaContatore(int64_t inizio, int64_t durata);

// Waits until the counter is `durata` ticks past `inizio`. With `riposo` it
// sleeps while far from the deadline and spins over the last stretch only;
// without, it spins all the way (pulses that must not be stretched).
void AttendoContatore(int64_t inizio, int64_t durata, bool riposo = true);

}  // namespace cadrix
