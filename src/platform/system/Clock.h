// The one clock of the program: seconds since midnight, the performance
// counter and the date. Tests switch it to a fake that only moves when told
// to (or by a fixed step at every read, so that busy waits end at once).
#pragma once
#include <QDateTime>
#include <cstdint>

namespace cadrix::clock {

double Timer();                     // seconds since midnight, millisecond resolution
int64_t PerformanceCounter();       // ticks of PerformanceFrequency()
int64_t PerformanceFrequency();     // ticks per second
QDateTime Now();                    // local date and time

// Waits `microseconds`: the real clock sleeps the thread, the fake one moves on
// by that much at once.
void Sleep(int64_t microseconds);
// One turn of a busy wait that has `microsecondsLeft` to go: nothing on the
// real clock (the caller spins), the fake one moves on by that much (at least
// 1), so that a wait polling a frozen fake ends.
void Spin(int64_t microsecondsLeft);

// Test seam.
void UseFake(const QDateTime& start);
void Advance(int64_t microseconds);
void SetAutoAdvance(int64_t microsecondsPerRead);  // 0: frozen between Advance calls
void UseReal();
bool IsFake();
void SetFakeDate(const QDate& date);  // the fake clock's date, keeping its time of day

}  // namespace cadrix::clock
