#include "link/Attese.h"

#include <QThread>
#include <cmath>

#include "platform/system/Clock.h"

namespace cadrix {
namespace {

double trascorso(double inizio) {
    double d = clock::Timer() - inizio;
    if (d < 0) d += 86400;
    return d;
}

// A real clock lets the thread sleep in short steps; a fake one moves only
// when read, so it is polled.
void pausaBreve(int64_t microsecondi) {
    if (!clock::IsFake() && microsecondi > 0) QThread::usleep(static_cast<unsigned long>(microsecondi));
}

}  // namespace

void AttendoSecondi(double secondi) {
    const double inizio = clock::Timer();
    for (;;) {
        const double resto = secondi - trascorso(inizio);
        if (resto <= 0) return;
        pausaBreve(std::min<int64_t>(1000, static_cast<int64_t>(resto * 1e6)));
    }
}

bool ControlloTempoTrascorso(double inizio, double limite) {
    const double taglio = std::floor(inizio * 100 + 1e-7) / 100;
    return trascorso(taglio) >= limite;
}

bool ControlloScadenzaContatore(int64_t inizio, int64_t durata) {
    const uint64_t passati = static_cast<uint64_t>(clock::PerformanceCounter()) - static_cast<uint64_t>(inizio);
    return passati >= static_cast<uint64_t>(durata);
}

void AttendoContatore(int64_t inizio, int64_t durata, bool riposo) {
    const int64_t freq = clock::PerformanceFrequency();
    while (!ControlloScadenzaContatore(inizio, durata)) {
        if (!riposo || clock::IsFake()) continue;
        const int64_t resto = durata - (clock::PerformanceCounter() - inizio);
        // Sleep only while more than 3 ms remain; spin over the last stretch.
        const int64_t resto_us = resto * 1000000 / freq;
        if (resto_us > 3000) QThread::usleep(static_cast<unsigned long>(resto_us - 2000));
    }
}

}  // namespace cadrix
