/*
 * Checks conversions between packed dates, calendar fields and Unix seconds, and the
 * remaining-time text built on them. The fixture installs a fake clock with a fixed time and zone,
 * so a deadline given as seconds from now packs to the same date on any machine. Packed dates are
 * local time, while the seconds are UTC. The clock and g_GameData.m_ServerTimeOffset are global,
 * so both are set before each test and put back after it.
 */
#include "state/date_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tests/support/fake_clock.h"

namespace {

plat::CalendarTime At(int year, int month, int day, int hour = 0, int minute = 0,
                      int second = 0) {
    plat::CalendarTime t{};
    t.dayOfWeek = 0;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

// Six bits of year since 2000 sit on top, then 4 of month, 5 of day, 5 of hour, 6 of minute and 6
// of second. Years must lie within 2000 to 2063, and nothing is masked, so a field that is too
// large spills into its neighbour.
uint32_t Pack(const plat::CalendarTime& t) {
    return static_cast<uint32_t>(t.year - 2000) << 26 | static_cast<uint32_t>(t.month) << 22 |
           static_cast<uint32_t>(t.day) << 17 | static_cast<uint32_t>(t.hour) << 12 |
           static_cast<uint32_t>(t.minute) << 6 | static_cast<uint32_t>(t.second);
}

// Local time is UTC + 9 hours: a conversion that forgot the zone is 32400 s off.
class DateTimeTest : public testing::Test {
protected:
    static constexpr int32_t kUtcOffset = 9 * 3600;

    void SetUp() override {
        m_clock.SetUtcOffsetSeconds(kUtcOffset);
        m_clock.SetUnixTimeMs(int64_t{1'700'000'000} * 1000);
        plat::SetClock(&m_clock);
        g_GameData.m_ServerTimeOffset = 0;
    }
    void TearDown() override {
        // The fake clock dies with the fixture, so the global pointer must let go of it first.
        plat::SetClock(nullptr);
        g_GameData.m_ServerTimeOffset = 0;
    }

    // The packed local date `seconds` after the client clock.
    uint32_t PackedIn(int64_t seconds) {
        plat::CalendarTime local;
        EXPECT_TRUE(m_clock.ToLocal(plat::UnixTime() + seconds, local));
        return Pack(local);
    }

    plat::FakeClock m_clock;
};

TEST_F(DateTimeTest, APackedDateUnpacksToItsCalendarFields) {
    plat::CalendarTime out{};
    UnpackDateTime(3u << 26 | 1u << 22 | 4u << 17 | 4u << 12, out);
    EXPECT_EQ(out, At(2003, 1, 4, 4, 0, 0));
}

TEST_F(DateTimeTest, CalendarTimesBecomeSecondsThroughTheLocalClock) {
    const int64_t jan4 = plat::DaysFromCivil(2003, 1, 4) * 86400;
    struct Case {
        const char* what;
        plat::CalendarTime local;
        int64_t seconds;
    };
    // Zero fields count backwards: month 0 is December of the year before, and day 0 is the last
    // day of the month before. A packed 0 has both, so 2000 steps back to December 1999 and then
    // to the last day of November.
    const Case cases[] = {
        {"a plain date", At(2003, 1, 4, 4), jan4 + 4 * 3600 - kUtcOffset},
        {"month 0 is December before", At(2003, 0, 4), plat::DaysFromCivil(2002, 12, 4) * 86400 -
                                                            kUtcOffset},
        {"day 0 is the last day before", At(2003, 3, 0), plat::DaysFromCivil(2003, 2, 28) * 86400 -
                                                             kUtcOffset},
        {"a packed 0", At(2000, 0, 0), plat::DaysFromCivil(1999, 11, 30) * 86400 - kUtcOffset},
        {"the year 1900 still converts", At(1900, 1, 1),
         plat::DaysFromCivil(1900, 1, 1) * 86400 - kUtcOffset},
        {"a year before 1900 is 0", At(1899, 12, 31, 23), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemTimeToTime64(c.local), c.seconds) << c.what;
    }
}

TEST_F(DateTimeTest, SecondsBecomeLocalCalendarTimeAndBack) {
    // Starts with stale values so the comparison shows what the conversion writes: the
    // milliseconds go to 0, while the weekday stays 6.
    plat::CalendarTime out = At(1, 1, 1);
    out.dayOfWeek = 6;
    out.millisecond = 999;
    const plat::CalendarTime local = At(2024, 2, 29, 23, 59, 58);
    Time64ToSystemTime(SystemTimeToTime64(local), out);
    plat::CalendarTime want = local;
    want.dayOfWeek = 6;  // left as the caller had it
    want.millisecond = 0;
    EXPECT_EQ(out, want);
}

TEST_F(DateTimeTest, SecondsTheSystemClockCannotShowDoNotFail) {
    plat::SetClock(nullptr);
    for (const int64_t seconds : {int64_t{-1}, int64_t{1} << 40, INT64_MAX, INT64_MIN}) {
        plat::CalendarTime out{};
        Time64ToSystemTime(seconds, out);
        EXPECT_EQ(out.millisecond, 0) << seconds;
    }
    plat::CalendarTime out{};
    Time64ToSystemTime(-1, out);
    // One second before 1970 UTC, in whatever zone the machine has.
    EXPECT_TRUE(out.year == 1969 || out.year == 1970) << out.year;
}

TEST_F(DateTimeTest, RemainingTimeIsAShortTextInTheColourOfItsBand) {
    struct Case {
        int64_t left;
        const char* text;  // null: passed
        uint32_t argb;
    };
    // Time left is cut down, not rounded: 59 minutes 59 seconds is 59m and 7199 s is 1H. Minutes
    // serve below an hour, hours below a day, days from there on. The colour has its own limits:
    // red below 7200 s, orange below 46800 s (13 hours) and yellow from there.
    const Case cases[] = {
        {1, "0m", kRemainingRed},
        {59 * 60 + 59, "59m", kRemainingRed},
        {3600, "1H", kRemainingRed},
        {7199, "1H", kRemainingRed},
        {7200, "2H", kRemainingOrange},
        {13 * 3600 - 1, "12H", kRemainingOrange},
        {13 * 3600, "13H", kRemainingYellow},
        {24 * 3600 - 1, "23H", kRemainingYellow},
        {24 * 3600, "1D", kRemainingYellow},
        {47 * 3600 + 59 * 60, "1D", kRemainingYellow},
        {30 * 86400, "30D", kRemainingYellow},
        {0, nullptr, kRemainingRed},
        {-3600, nullptr, kRemainingRed},
    };
    for (const Case& c : cases) {
        uint32_t argb = 0;
        const char* text = RemainingTimeText(PackedIn(c.left), argb);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr) << c.left;
        } else {
            ASSERT_NE(text, nullptr) << c.left;
            EXPECT_STREQ(text, c.text) << c.left;
        }
        EXPECT_EQ(argb, c.argb) << c.left;
    }
}

TEST_F(DateTimeTest, RemainingTimeCountsFromTheServerClock) {
    uint32_t argb = 0;
    // The server is 600 s ahead, so a deadline 300 s after the client's clock is already 300 s
    // old, while one at 7800 s leaves 7200 s, or 2H. With the offset at -7200, a deadline 60 s
    // ahead leaves 7260 s, again 2H.
    g_GameData.m_ServerTimeOffset = 600;
    EXPECT_EQ(RemainingTimeText(PackedIn(300), argb), nullptr);
    const char* text = RemainingTimeText(PackedIn(600 + 2 * 3600), argb);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "2H");
    g_GameData.m_ServerTimeOffset = -7200;
    text = RemainingTimeText(PackedIn(60), argb);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "2H");
}

TEST_F(DateTimeTest, APackedZeroDeadlineHasPassed) {
    uint32_t argb = 0;
    // Unpacks to a day in 1999, long before the fixture's clock.
    EXPECT_EQ(RemainingTimeText(0, argb), nullptr);
    EXPECT_EQ(argb, kRemainingRed);
}

}  // namespace
