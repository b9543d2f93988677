/*
 * Implements the system clock on the POSIX clocks, the date arithmetic, and the pointer through
 * which the program reaches its current clock. Millisecond readings and counter ticks come from
 * the monotonic clock, so setting the wall time does not move them; Unix and calendar time come
 * from the realtime clock. The pointer is atomic and falls back to the built-in clock.
 */
#include "platform/core/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace plat {
namespace {

int64_t MonotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

CalendarTime FromTm(const std::tm& tm, int millisecond) {
    CalendarTime c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.dayOfWeek = tm.tm_wday;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    c.millisecond = millisecond;
    return c;
}

// Rounds toward negative infinity where C++ division rounds toward zero: -1 / 400 gives -1, not 0,
// which keeps the remainders below non-negative for dates before year 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

SystemClock g_systemClock;
std::atomic<IClock*> g_clock{&g_systemClock};

}  // namespace

// Days since 1970-01-01 of a Gregorian date (the well-known era-based method).
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // Years are counted from March, so a leap day comes last. For 1970-01-01 the year becomes
    // 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yoe = year - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t doe = days - era * 146097;
    // Takes the leap days back out before dividing by 365: doe 135080 gives 134991 / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

uint32_t SystemClock::Milliseconds() {
    return static_cast<uint32_t>(static_cast<uint64_t>(MonotonicNanoseconds() / 1'000'000));
}

int64_t SystemClock::CounterTicks() {
    return MonotonicNanoseconds();
}

int64_t SystemClock::CounterFrequency() {
    return 1'000'000'000;
}

void SystemClock::Sleep(uint32_t milliseconds) {
    timespec left{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1'000'000};
    // A signal cuts nanosleep short; sleep out the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int64_t SystemClock::UnixTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
}

CalendarTime SystemClock::LocalNow() {
    // One reading supplies both the seconds and the milliseconds, so they cannot disagree across a
    // second boundary.
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    const time_t t = ts.tv_sec;
    localtime_r(&t, &tm);
    return FromTm(tm, static_cast<int>(ts.tv_nsec / 1'000'000));
}

bool SystemClock::ToLocal(int64_t unixTime, CalendarTime& out) {
    const time_t t = static_cast<time_t>(unixTime);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) {
        return false;
    }
    out = FromTm(tm, 0);
    return true;
}

bool SystemClock::FromLocal(const CalendarTime& local, int64_t& unixTime) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Lets mktime decide whether daylight saving time applies. The day of week and milliseconds of
    // the input are not used.
    tm.tm_isdst = -1;
    errno = 0;
    const time_t t = mktime(&tm);
    // -1 is also one second before 1970; only errno tells the two apart.
    if (t == static_cast<time_t>(-1) && errno != 0) {
        return false;
    }
    unixTime = t;
    return true;
}

IClock& Clock() {
    return *g_clock.load(std::memory_order_acquire);
}

void SetClock(IClock* clock) {
    // The release store pairs with the acquire load in Clock(), so a thread that sees the new
    // pointer also sees the object set up before it.
    g_clock.store(clock ? clock : &g_systemClock, std::memory_order_release);
}

}  // namespace plat
