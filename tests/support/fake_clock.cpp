/*
 * Keeps fake time in plain counters that Advance moves together, and converts wall time to
 * calendar fields and back with day and second arithmetic. Sleep goes through Advance and LocalNow
 * through ToLocal, so they cannot drift apart.
 */
#include "tests/support/fake_clock.h"

namespace plat {
namespace {

// Integer division drops the fraction toward zero; this rounds down instead. One second before
// 1970 gives FloorDiv(-1, 86400) = -1, the previous day, where plain division gives 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void FakeClock::Advance(uint64_t milliseconds) {
    // The cast lets this reading wrap at 2^32 while the other two go on counting.
    m_milliseconds = static_cast<uint32_t>(m_milliseconds + milliseconds);
    m_counterTicks += static_cast<int64_t>(milliseconds) * (kFrequency / 1000);
    m_unixTimeMs += static_cast<int64_t>(milliseconds);
}

void FakeClock::Sleep(uint32_t milliseconds) {
    m_sleptMs += milliseconds;
    Advance(milliseconds);
}

int64_t FakeClock::UnixTime() {
    return FloorDiv(m_unixTimeMs, 1000);
}

CalendarTime FakeClock::LocalNow() {
    CalendarTime c;
    ToLocal(UnixTime(), c);
    // Stays within 0 to 999 before 1970 too: -1 ms is second -1 plus 999 ms.
    c.millisecond = static_cast<int>(m_unixTimeMs - UnixTime() * 1000);
    return c;
}

bool FakeClock::ToLocal(int64_t unixTime, CalendarTime& out) {
    const int64_t local = unixTime + m_utcOffsetSeconds;
    const int64_t days = FloorDiv(local, 86400);
    const int64_t secondOfDay = local - days * 86400;
    int64_t year = 0;
    CivilFromDays(days, year, out.month, out.day);
    out.year = static_cast<int>(year);
    // Day 0 gives 4 with Sunday as 0; rounding down keeps days before 1970 within 0 to 6.
    out.dayOfWeek = static_cast<int>(days + 4 - FloorDiv(days + 4, 7) * 7);  // 1970-01-01: Thu
    out.hour = static_cast<int>(secondOfDay / 3600);
    out.minute = static_cast<int>(secondOfDay / 60 % 60);
    out.second = static_cast<int>(secondOfDay % 60);
    out.millisecond = 0;
    return true;
}

bool FakeClock::FromLocal(const CalendarTime& local, int64_t& unixTime) {
    // Out-of-range fields carry over, as mktime does.
    const int64_t months = int64_t{local.month} - 1;
    // Month 13 becomes month 1 of the next year, and month 0 becomes month 12 of the year before.
    const int64_t yearShift = FloorDiv(months, 12);
    const int month = static_cast<int>(months - yearShift * 12) + 1;
    const int64_t days = DaysFromCivil(local.year + yearShift, month, 1) + (local.day - 1);
    unixTime = days * 86400 + int64_t{local.hour} * 3600 + int64_t{local.minute} * 60 +
               local.second - m_utcOffsetSeconds;
    return true;
}

}  // namespace plat
