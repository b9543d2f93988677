#include "platform/core/time_diff.h"

namespace plat {

namespace {

double SecondsOf(const CalendarTime& t) {
    const int64_t days = DaysFromCivil(t.year, t.month, t.day);
    return static_cast<double>(days) * 86400.0 + t.hour * 3600.0 + t.minute * 60.0 + t.second +
           t.millisecond / 1000.0;
}

}  // namespace

double SystemTimeDiffDays(const CalendarTime& from, const CalendarTime& to) {
    return (SecondsOf(to) - SecondsOf(from)) / 86400.0;
}

}  // namespace plat
