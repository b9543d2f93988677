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
    const Case cases[] = {
        {At(2024, 3, 7, 9, 5), At(2024, 3, 10, 9, 5), 3.0},
        {At(2024, 3, 7, 9, 0), At(2024, 3, 7, 21, 0), 0.5},
        {At(2024, 2, 28, 0, 0), At(2024, 3, 1, 0, 0), 2.0},  // a leap day
        {At(2023, 12, 31, 0, 0), At(2024, 1, 1, 0, 0), 1.0},
        {At(2024, 3, 10, 0, 0), At(2024, 3, 7, 0, 0), -3.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(plat::SystemTimeDiffDays(c.from, c.to), c.days);
    }
}

}  // namespace
