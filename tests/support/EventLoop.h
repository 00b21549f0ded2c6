// Letting the event loop run in a test.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace cadrix::test {

// `volte` turns of the event loop: posted events, timers due, bytes read.
inline void Giro(int volte = 8) {
    for (int i = 0; i < volte; ++i) QCoreApplication::processEvents();
}

// Runs the event loop until `fatto`; false when `ms` of real time pass first
// (bytes through a pty need real time; nothing else should).
inline bool Attendo(const std::function<bool()>& fatto, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!fatto()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

}  // namespace cadrix::test
