// Puts the program clock on a fake for the life of a test.
#pragma once
#include "platform/system/Clock.h"

namespace cadrix::test {

struct FakeClock {
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0))) {
        clock::UseFake(start);
    }
    ~FakeClock() { clock::UseReal(); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
};

}  // namespace cadrix::test
