/*
 * Supplies time of day, date and a microsecond counter from either the real clocks or a fake one.
 * All fake readings come from one start date plus one count of elapsed microseconds, so they move
 * together. Switching to the fake resets the count and the automatic step, so SetAutoAdvance
 * belongs after UseFake.
 */
#include "platform/system/Clock.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace cadrix::clock {
namespace {

struct State {
    bool fake = false;
    QDateTime fakeStart;
    int64_t fakeMicros = 0;  // elapsed since fakeStart
    int64_t autoStep = 0;
};

State& state() {
    static State s;
    return s;
}

QElapsedTimer& monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

int64_t fakeRead() {
    State& s = state();
    // Returns the value before the step: with a step of 50, successive reads give 0, 50, 100.
    // Timer and PerformanceCounter share this count, whereas Now reads it without moving it.
    int64_t now = s.fakeMicros;
    s.fakeMicros += s.autoStep;
    return now;
}

}  // namespace

double Timer() {
    if (IsFake()) {
        QDateTime t = state().fakeStart.addMSecs(fakeRead() / 1000);
        return t.time().msecsSinceStartOfDay() / 1000.0;
    }
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

int64_t PerformanceCounter() {
    if (IsFake()) return fakeRead();
    return monotonic().nsecsElapsed() / 1000;
}

int64_t PerformanceFrequency() { return 1000000; }

QDateTime Now() {
    if (IsFake()) return state().fakeStart.addMSecs(state().fakeMicros / 1000);
    return QDateTime::currentDateTime();
}

void Sleep(int64_t microseconds) {
    if (microseconds <= 0) return;
    if (IsFake())
        Advance(microseconds);
    else
        QThread::usleep(static_cast<unsigned long>(microseconds));
}

void Spin(int64_t microsecondsLeft) {
    if (IsFake()) Advance(std::max<int64_t>(1, microsecondsLeft));
}

void UseFake(const QDateTime& start) {
    State& s = state();
    s.fake = true;
    s.fakeStart = start;
    s.fakeMicros = 0;
    s.autoStep = 0;
}

void Advance(int64_t microseconds) { state().fakeMicros += microseconds; }
void SetAutoAdvance(int64_t microsecondsPerRead) { state().autoStep = microsecondsPerRead; }
void UseReal() { state() = State{}; }
bool IsFake() { return state().fake; }

void SetFakeDate(const QDate& date) {
    State& s = state();
    const QDateTime now = s.fakeStart.addMSecs(s.fakeMicros / 1000);
    // The start is moved back by the elapsed time, so that adding it again gives the new date.
    // Started at 10:00 with 90 minutes elapsed, the time stays 11:30 and the new start is 10:00 on
    // the given date.
    s.fakeStart = QDateTime(date, now.time()).addMSecs(-(s.fakeMicros / 1000));
}

}  // namespace cadrix::clock
