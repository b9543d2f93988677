/*
 * Checks the replaceable program clock, its fake and system versions, and the conversion between
 * day numbers and dates. Tests that go through the free functions first install a local FakeClock
 * with SetClock; others call a clock object directly. The fake moves only when told to, so exact
 * readings can be expected, while the system clock is held to bounds and round trips.
 */
#include "platform/core/clock.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

class ClockTest : public ::testing::Test {
protected:
    // The installed clock is a local of the test body, so the next test must not find it still in
    // place.
    void TearDown() override { plat::SetClock(nullptr); }
};

TEST_F(ClockTest, FakeClockWrapsAt32BitsAndDifferencesStayRight) {
    struct Case {
        uint32_t start;
        uint64_t advance;
        uint32_t expected;
    };
    // 0xFFFFFF00 lies 0x100 short of the wrap. Advancing by 0x1F4 uses 0x100 to reach 0 and leaves
    // 0xF4.
    const Case cases[] = {
        {0, 1000, 1000},
        {0xFFFFFF00u, 0xFF, 0xFFFFFFFFu},
        {0xFFFFFF00u, 0x100, 0},
        {0xFFFFFF00u, 0x1F4, 0xF4},
        {0xFFFFFFFFu, 1, 0},
        {5, uint64_t{1} << 32, 5},  // a whole turn comes back to the same reading
    };
    for (const Case& c : cases) {
        plat::FakeClock clock;
        clock.SetMilliseconds(c.start);
        plat::SetClock(&clock);
        const uint32_t before = plat::Milliseconds();
        clock.Advance(c.advance);
        const uint32_t after = plat::Milliseconds();
        EXPECT_EQ(after, c.expected) << c.start << " + " << c.advance;
        // Timers compare by unsigned subtraction; it gives the elapsed time across the wrap.
        EXPECT_EQ(static_cast<uint32_t>(after - before), static_cast<uint32_t>(c.advance));
    }
}

TEST_F(ClockTest, FakeClockMovesCounterWallTimeAndSleepTogether) {
    plat::FakeClock clock;
    clock.SetUnixTimeMs(1'000'750);
    plat::SetClock(&clock);
    const int64_t ticks = plat::CounterTicks();
    plat::Sleep(250);
    EXPECT_EQ(plat::Milliseconds(), 250u);
    EXPECT_EQ(plat::CounterTicks() - ticks, plat::CounterFrequency() / 4);
    // 1,000,750 ms plus the 250 slept is 1,001,000 ms, so the sleep just completes second 1001.
    EXPECT_EQ(plat::UnixTime(), 1001);
    EXPECT_EQ(clock.TotalSleptMs(), 250u);
}

TEST_F(ClockTest, InstalledClockIsUsedAndNullPutsTheSystemClockBack) {
    plat::FakeClock clock;
    clock.SetMilliseconds(123);
    plat::SetClock(&clock);
    EXPECT_EQ(&plat::Clock(), &clock);
    EXPECT_EQ(plat::Milliseconds(), 123u);
    plat::SetClock(nullptr);
    EXPECT_NE(&plat::Clock(), &clock);
    // A pointer dynamic_cast gives null for another type, so this proves which class is back in
    // use.
    EXPECT_NE(dynamic_cast<plat::SystemClock*>(&plat::Clock()), nullptr);
}

TEST_F(ClockTest, CivilDateConversionTable) {
    struct Case {
        int64_t year;
        int month;
        int day;
        int64_t days;
    };
    // The rows cover a day before 1970, which must count as -1, and both kinds of century: 2000
    // has a February 29, 1900 has none.
    const Case cases[] = {
        {1970, 1, 1, 0},      {1969, 12, 31, -1},   {2000, 3, 1, 11017},
        {2024, 2, 29, 19782}, {2038, 1, 19, 24855}, {1900, 3, 1, -25508},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::DaysFromCivil(c.year, c.month, c.day), c.days) << c.year;
        int64_t y = 0;
        int m = 0;
        int d = 0;
        plat::CivilFromDays(c.days, y, m, d);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
}

TEST_F(ClockTest, FakeClockLocalTimeUsesItsOffset) {
    plat::FakeClock clock;
    // 2024-02-29 23:30:15.250 UTC, a Thursday.
    const int64_t t = plat::DaysFromCivil(2024, 2, 29) * 86400 + 23 * 3600 + 30 * 60 + 15;
    clock.SetUnixTimeMs(t * 1000 + 250);
    // The third field is the weekday, counted from Sunday as 0, and the day of the month follows
    // it.
    EXPECT_EQ(clock.LocalNow(), (plat::CalendarTime{2024, 2, 4, 29, 23, 30, 15, 250}));
    clock.SetUtcOffsetSeconds(9 * 3600);  // the next day, a Friday
    // 23:30 plus nine hours is 08:30 on the next day, which is March 1 because 2024 is a leap
    // year.
    EXPECT_EQ(clock.LocalNow(), (plat::CalendarTime{2024, 3, 5, 1, 8, 30, 15, 250}));

    int64_t back = 0;
    ASSERT_TRUE(clock.FromLocal(plat::CalendarTime{2024, 3, 5, 1, 8, 30, 15, 0}, back));
    EXPECT_EQ(back, t);
    // Fields past their range carry over: month 13 is January of the next year.
    ASSERT_TRUE(clock.FromLocal(plat::CalendarTime{2023, 13, 0, 1, 9, 0, 0, 0}, back));
    // 09:00 local less the nine-hour offset is midnight UTC. The weekday passed is 0 although that
    // day was a Monday, so it does not affect the result.
    EXPECT_EQ(back, plat::DaysFromCivil(2024, 1, 1) * 86400);
}

TEST_F(ClockTest, SystemClockIsMonotonicAndConvertsLocalTimeBothWays) {
    plat::SystemClock clock;
    const uint32_t a = clock.Milliseconds();
    const int64_t c = clock.CounterTicks();
    clock.Sleep(2);
    // The cast keeps the difference right even if the counter wraps during the sleep.
    EXPECT_GE(static_cast<uint32_t>(clock.Milliseconds() - a), 2u);
    EXPECT_GT(clock.CounterTicks(), c);
    EXPECT_GT(clock.CounterFrequency(), 0);

    const int64_t t = 1'700'000'000;  // mid-November, far from any daylight-saving change
    plat::CalendarTime local;
    ASSERT_TRUE(clock.ToLocal(t, local));
    // True in any time zone, since no offset moves mid-November into another year.
    EXPECT_EQ(local.year, 2023);
    int64_t back = 0;
    ASSERT_TRUE(clock.FromLocal(local, back));
    EXPECT_EQ(back, t);
    const plat::CalendarTime now = clock.LocalNow();
    EXPECT_GE(now.year, 2023);
    EXPECT_LT(now.millisecond, 1000);
}

}  // namespace
