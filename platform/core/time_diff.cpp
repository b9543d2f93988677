#include "platform/core/time_diff.h"

namespace plat {

namespace {

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// A date and time that an automation date can hold (years 100 to 9999).
bool IsValid(const CalendarTime& t) {
    return t.year >= 100 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 &&
           t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// Seconds from the automation dates' day 0 (30 December 1899); an invalid time is day 0 itself.
// Milliseconds do not count.
double SecondsOf(const CalendarTime& t) {
    if (!IsValid(t)) {
        return 0.0;
    }
    const int64_t days = DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(1899, 12, 30);
    return static_cast<double>(days) * 86400.0 + t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

}  // namespace

double SystemTimeDiffDays(const CalendarTime& from, const CalendarTime& to) {
    return (SecondsOf(to) - SecondsOf(from)) / 86400.0;
}

}  // namespace plat
