// Letting the event loop run in a test.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <vector>

namespace cadrix::test {

// `volte` turns of the event loop: posted events, timers due, bytes read.
inline void Giro(int volte = 8) {
    for (int i = 0; i < volte; ++i) QCoreApplication::processEvents();
}

// Runs the event loop until `fatto`; false when `ms` of real time pass first
// (bytes through a pty need real time; nothing else should). The default is
// generous: a loaded machine may take long, and a met wait ends at once.
inline bool Attendo(const std::function<bool()>& fatto, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!fatto()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Whether polls seen at `ms` (in order) came no faster than one every
// `intervallo` ms. A periodic timer keeps its phase, so a late tick is followed
// by an early one, and a loaded machine delays what it sees: single gaps say
// little, while over the whole run only the first one's delay (up to an
// interval) can shorten the span.
inline bool NonPiuFitti(const std::vector<qint64>& ms, qint64 intervallo) {
    if (ms.size() < 3) return false;
    return ms.back() - ms.front() >= qint64(ms.size() - 2) * intervallo;
}

}  // namespace cadrix::test
