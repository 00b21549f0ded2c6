/*
 * Checks the waits and the elapsed-time tests against a fake clock, so limits can be tight and no
 * test depends on the machine's speed. Each test fixes a start time with a FakeClock, runs the
 * code and reads the same clock again. PerformanceCounter counts microseconds, while Timer gives
 * seconds since midnight and falls back to 0 there, which is why several cases sit on a wrap.
 */
#include <gtest/gtest.h>

#include "link/Attese.h"
#include "platform/system/Clock.h"
#include "support/FakeClock.h"

#include <cmath>

namespace cadrix {
namespace {

QDateTime alle(int h, int m, int s, int ms = 0) { return QDateTime(QDate(2026, 12, 15), QTime(h, m, s, ms)); }

TEST(Attese, AttendoSecondiWaitsOnTheClockAcrossMidnight) {
    test::FakeClock fake(alle(23, 59, 59, 900));
    clock::SetAutoAdvance(1000);  // every read moves the clock by 1 ms
    const int64_t prima = clock::PerformanceCounter();
    // The half second runs from 23:59:59.900 to about 00:00:00.400, so the seconds of the day drop
    // by 86400 during the wait.
    AttendoSecondi(0.5);
    const int64_t passati = clock::PerformanceCounter() - prima;
    EXPECT_GE(passati, 500000);
    // The 10 ms of slack cover a few extra clock reads at 1 ms each.
    EXPECT_LT(passati, 510000);
    EXPECT_LT(clock::Timer(), 1.0);  // after midnight
}

TEST(Attese, AttendoSecondiWaitsThePauseWhateverTheMillisecondPhase) {
    // Timed on the millisecond clock a wait that starts inside a millisecond
    // ended up to 1 ms short (or long).
    for (int64_t fase : {0, 1, 500, 999}) {
        for (double pausa : {0.005, 0.010, 0.0255}) {
            test::FakeClock fake(alle(10, 0, 0));
            clock::Advance(fase);
            const int64_t prima = clock::PerformanceCounter();
            AttendoSecondi(pausa);
            const int64_t passati = clock::PerformanceCounter() - prima;
            EXPECT_GE(passati, int64_t(std::llround(pausa * 1e6))) << fase << " " << pausa;
            EXPECT_LT(passati, int64_t(std::llround(pausa * 1e6)) + 50) << fase << " " << pausa;
        }
    }
}

TEST(Attese, WaitsEndOnAFrozenFakeClock) {
    test::FakeClock fake(alle(10, 0, 0));
    for (bool riposo : {true, false}) {
        const int64_t inizio = clock::PerformanceCounter();
        // The test does not advance the clock here, so the wait ends only if waiting itself moves
        // the fake time, with riposo set or clear.
        AttendoContatore(inizio, 27027, riposo);
        const int64_t passati = clock::PerformanceCounter() - inizio;
        EXPECT_GE(passati, 27027) << riposo;
        EXPECT_LT(passati, 27100) << riposo;
    }
    const double prima = clock::Timer();
    AttendoSecondi(0.25);
    EXPECT_NEAR(clock::Timer() - prima, 0.25, 0.0015);
}

TEST(Attese, ControlloTempoTrascorsoCutsTheStartToHundredths) {
    test::FakeClock fake(alle(0, 0, 10, 349));
    const double inizio = clock::Timer();  // 10.349 -> 10.34
    clock::Advance(990000);                // 11.339
    // 11.339 - 10.34 = 0.999, which reaches 0.995 but not 1.005.
    EXPECT_TRUE(ControlloTempoTrascorso(inizio, 0.995));  // 0.990 without the cut
    EXPECT_FALSE(ControlloTempoTrascorso(inizio, 1.005));
    // Across midnight the difference counts on by 86400.
    test::FakeClock tardi(alle(23, 59, 59, 500));
    const double sera = clock::Timer();
    clock::Advance(1000000);
    // 0.5 - 86399.5 + 86400 = 1.0, and a limit just reached counts as elapsed.
    EXPECT_TRUE(ControlloTempoTrascorso(sera, 1.0));
    EXPECT_FALSE(ControlloTempoTrascorso(sera, 1.1));
}

TEST(Attese, ControlloScadenzaContatoreAcrossThe32BitBoundaries) {
    test::FakeClock fake;
    for (int64_t vicino : {int64_t(0x7FFFFFF0), int64_t(0xFFFFFFF0)}) {
        clock::Advance(vicino - clock::PerformanceCounter());
        const int64_t inizio = clock::PerformanceCounter();
        clock::Advance(0x1F);  // the lower 32 bits pass 2^31, or wrap to 0
        // Exactly 0x1F has passed, so this limit is met and one microsecond more is not.
        EXPECT_TRUE(ControlloScadenzaContatore(inizio, 0x1F)) << std::hex << vicino;
        EXPECT_FALSE(ControlloScadenzaContatore(inizio, 0x20)) << std::hex << vicino;
    }
}

}  // namespace
}  // namespace cadrix
