/*
 * Checks that the fake clock moves only by Advance, Sleep, Spin or a set auto-advance, and that
 * the real counter never runs backwards. The counter is in microseconds, as its frequency of
 * 1000000 shows.
 */
#include "support/FakeClock.h"
#include <gtest/gtest.h>

using namespace cadrix;

TEST(Clock, FakeMovesOnlyWhenTold) {
    test::FakeClock fake(QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59, 500)));
    EXPECT_DOUBLE_EQ(clock::Timer(), 86399.5);
    clock::Advance(600000);  // past midnight
    // 600000 microseconds are 0.6 s: 86399.5 + 0.6 passes the day's 86400 and leaves 0.1.
    EXPECT_DOUBLE_EQ(clock::Timer(), 0.1);
    EXPECT_EQ(clock::Now().date(), QDate(2026, 1, 3));
    int64_t c = clock::PerformanceCounter();
    EXPECT_EQ(clock::PerformanceCounter(), c);
    clock::SetAutoAdvance(10);
    int64_t a = clock::PerformanceCounter();
    // The first read returns a and then moves the clock by 10.
    EXPECT_EQ(clock::PerformanceCounter(), a + 10);
}

TEST(Clock, SleepAndSpinMoveTheFakeOnly) {
    test::FakeClock fake;
    const int64_t a = clock::PerformanceCounter();
    clock::Sleep(1500);
    EXPECT_EQ(clock::PerformanceCounter(), a + 1500);
    clock::Sleep(0);
    clock::Sleep(-5);
    EXPECT_EQ(clock::PerformanceCounter(), a + 1500);
    clock::Spin(200);
    EXPECT_EQ(clock::PerformanceCounter(), a + 1700);
    clock::Spin(0);  // a spin always moves a fake on
    EXPECT_EQ(clock::PerformanceCounter(), a + 1701);
}

TEST(Clock, RealIsMonotonic) {
    int64_t a = clock::PerformanceCounter();
    int64_t b = clock::PerformanceCounter();
    EXPECT_LE(a, b);
    EXPECT_EQ(clock::PerformanceFrequency(), 1000000);
    EXPECT_FALSE(clock::IsFake());
}
