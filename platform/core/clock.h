#pragma once
// Time for the whole program: a 32-bit millisecond clock that wraps like the game's timers
// expect, a high-resolution counter, sleeping and local calendar time. Everything goes through
// the current IClock so that tests can put a clock of their own in its place and drive time by
// hand.

#include <cstdint>

namespace plat {

// A broken-down calendar time. Month 1..12, day 1..31, day of week 0 (Sunday)..6.
struct CalendarTime {
    int year = 1970;
    int month = 1;
    int dayOfWeek = 4;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

class IClock {
public:
    virtual ~IClock() = default;

    // Milliseconds since an arbitrary start, wrapping at 2^32 (about 49.7 days). Callers compare
    // two readings by unsigned subtraction, which stays right across the wrap.
    virtual uint32_t Milliseconds() = 0;
    // A high-resolution monotonic counter and its ticks per second (never 0).
    virtual int64_t CounterTicks() = 0;
    virtual int64_t CounterFrequency() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    // Seconds since 1970-01-01 00:00:00 UTC, 64 bits.
    virtual int64_t UnixTime() = 0;
    // The current local calendar time, to the millisecond.
    virtual CalendarTime LocalNow() = 0;
    // Local calendar time of a UnixTime value, and back (false when it cannot be represented).
    virtual bool ToLocal(int64_t unixTime, CalendarTime& out) = 0;
    virtual bool FromLocal(const CalendarTime& local, int64_t& unixTime) = 0;
};

// The clock of the real machine (monotonic clock, the system's time zone).
class SystemClock final : public IClock {
public:
    uint32_t Milliseconds() override;
    int64_t CounterTicks() override;
    int64_t CounterFrequency() override;
    void Sleep(uint32_t milliseconds) override;
    int64_t UnixTime() override;
    CalendarTime LocalNow() override;
    bool ToLocal(int64_t unixTime, CalendarTime& out) override;
    bool FromLocal(const CalendarTime& local, int64_t& unixTime) override;
};

// The program-wide clock: the system clock unless a test installed another one. Passing
// nullptr puts the system clock back. The installed clock must outlive its use.
IClock& Clock();
void SetClock(IClock* clock);

// Shorthands for the current clock.
inline uint32_t Milliseconds() {
    return Clock().Milliseconds();
}
inline int64_t CounterTicks() {
    return Clock().CounterTicks();
}
inline int64_t CounterFrequency() {
    return Clock().CounterFrequency();
}
inline void Sleep(uint32_t milliseconds) {
    Clock().Sleep(milliseconds);
}
inline int64_t UnixTime() {
    return Clock().UnixTime();
}
inline CalendarTime LocalNow() {
    return Clock().LocalNow();
}

// Calendar arithmetic without any time zone: days since 1970-01-01 of a proleptic Gregorian
// date, and the other way. Used by anyone packing dates.
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day);

}  // namespace plat
