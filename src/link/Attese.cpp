/*
 * Measures elapsed time and blocks the caller until a deadline, either in seconds or in counter
 * ticks. The waits re-read the performance counter on each round, so a sleep of uncertain length
 * does not add up to an error.
 */
#include "link/Attese.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Clock.h"

namespace cadrix {
namespace {

double trascorso(double inizio) {
    // A start at 86390 read at 10 gives -86380, corrected to 20 seconds.
    double d = clock::Timer() - inizio;
    if (d < 0) d += 86400;
    return d;
}

}  // namespace

void AttendoSecondi(double secondi) {
    // On the performance counter: the millisecond timer added up to 1 ms to each wait.
    const int64_t freq = clock::PerformanceFrequency();
    // Rounds up so the wait is never a tick short; the small subtraction keeps floating-point
    // noise from adding one.
    const int64_t durata = static_cast<int64_t>(std::ceil(secondi * double(freq) - 1e-6));
    const int64_t inizio = clock::PerformanceCounter();
    for (;;) {
        const int64_t resto = durata - (clock::PerformanceCounter() - inizio);
        if (resto <= 0) return;
        // At least 1, since under a microsecond the division yields 0.
        clock::Sleep(std::clamp<int64_t>(resto * 1000000 / freq, 1, 1000));
    }
}

bool ControlloTempoTrascorso(double inizio, double limite) {
    // The tiny addend keeps 12.34 from being cut to 12.33.
    const double taglio = std::floor(inizio * 100 + 1e-7) / 100;
    return trascorso(taglio) >= limite;
}

bool ControlloScadenzaContatore(int64_t inizio, int64_t durata) {
    // Unsigned subtraction stays correct when the counter wraps.
    const uint64_t passati = static_cast<uint64_t>(clock::PerformanceCounter()) - static_cast<uint64_t>(inizio);
    return passati >= static_cast<uint64_t>(durata);
}

void AttendoContatore(int64_t inizio, int64_t durata, bool riposo) {
    const int64_t freq = clock::PerformanceFrequency();
    while (!ControlloScadenzaContatore(inizio, durata)) {
        const int64_t resto = durata - (clock::PerformanceCounter() - inizio);
        const int64_t resto_us = resto * 1000000 / freq;
        // Sleep only while more than 3 ms remain; spin over the last stretch.
        if (riposo && resto_us > 3000)
            clock::Sleep(resto_us - 2000);
        else
            clock::Spin(resto_us);
    }
}

}  // namespace cadrix
