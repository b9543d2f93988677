/*
 * Tests the difference between two calendar times as a fraction of days. Valid dates are checked
 * across leap days, a year's end and in reverse order. Invalid ones count as a fixed day zero
 * instead of failing.
 */
#include "platform/core/time_diff.h"

#include <gtest/gtest.h>

namespace {

plat::CalendarTime At(int year, int month, int day, int hour, int minute) {
    plat::CalendarTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    return t;
}

TEST(TimeDiffTest, DaysBetweenTwoTimesWithFractions) {
    struct Case {
        plat::CalendarTime from, to;
        double days;
    };
    // The last row runs from noon on 1 March to 6:00 on 3 March, which is 42 hours, and 42 / 24 =
    // 1.75.
    const Case cases[] = {
        {At(2024, 3, 7, 9, 5), At(2024, 3, 10, 9, 5), 3.0},
        {At(2024, 3, 7, 9, 0), At(2024, 3, 7, 21, 0), 0.5},
        {At(2024, 2, 28, 0, 0), At(2024, 3, 1, 0, 0), 2.0},  // a leap day
        {At(2023, 12, 31, 0, 0), At(2024, 1, 1, 0, 0), 1.0},
        {At(2024, 3, 10, 0, 0), At(2024, 3, 7, 0, 0), -3.0},
        {At(2024, 3, 1, 12, 0), At(2024, 3, 3, 6, 0), 1.75},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(plat::SystemTimeDiffDays(c.from, c.to), c.days);
    }
}

TEST(TimeDiffTest, ATimeThatIsNoValidDateCountsAsDayZero) {
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
    const plat::CalendarTime jan1 = At(1900, 1, 1, 0, 0);
    plat::CalendarTime packedZero = At(2000, 0, 0, 0, 0);  // what a packed 0 unpacks to
    plat::CalendarTime april31 = At(2023, 4, 31, 0, 0);
    plat::CalendarTime hour24 = At(2023, 4, 1, 24, 0);
    plat::CalendarTime minute60 = At(2023, 4, 1, 0, 60);
    plat::CalendarTime feb29 = At(2023, 2, 29, 0, 0);  // not a leap year
    plat::CalendarTime year10000 = At(10000, 1, 1, 0, 0);
    // Each invalid time is tried on both sides: 2 - 0 = 2 as the start and 0 - 2 = -2 as the end.
    for (const plat::CalendarTime& invalid :
         {packedZero, april31, hour24, minute60, feb29, year10000}) {
        EXPECT_DOUBLE_EQ(plat::SystemTimeDiffDays(invalid, jan1), 2.0) << invalid.year;
        EXPECT_DOUBLE_EQ(plat::SystemTimeDiffDays(jan1, invalid), -2.0) << invalid.year;
    }
    // 29 February is valid in 2024; treated as day zero it would give a difference of many
    // thousand days.
    EXPECT_DOUBLE_EQ(plat::SystemTimeDiffDays(At(2024, 2, 29, 0, 0), At(2024, 3, 1, 0, 0)), 1.0);
}

TEST(TimeDiffTest, MillisecondsDoNotCount) {
    plat::CalendarTime from = At(2024, 3, 1, 0, 0);
    plat::CalendarTime to = At(2024, 3, 2, 0, 0);
    // If counted, these 999 ms would bring the result to about 0.99999, too far from 1 for this
    // comparison.
    from.millisecond = 999;
    EXPECT_DOUBLE_EQ(plat::SystemTimeDiffDays(from, to), 1.0);
}

}  // namespace
