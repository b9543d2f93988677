#pragma once
// The difference of two calendar times in days, as the item expiry lines show it.

#include "platform/core/clock.h"

namespace plat {

// (to - from) in days, fractions included; negative when `to` lies before `from`. The times are
// taken as they stand, without a time zone, and to the second. A time that is no valid date
// (month 0, 31 April, hour 24, a year outside 100..9999) counts as 30 December 1899, 00:00.
double SystemTimeDiffDays(const CalendarTime& from, const CalendarTime& to);

}  // namespace plat
