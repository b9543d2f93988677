#pragma once
// The difference of two calendar times in days, as the item expiry lines show it.

#include "platform/core/clock.h"

namespace plat {

// (to - from) in days, fractions included; negative when `to` lies before `from`. The times are
// taken as they stand, without a time zone.
double SystemTimeDiffDays(const CalendarTime& from, const CalendarTime& to);

}  // namespace plat
