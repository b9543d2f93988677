#pragma once
// The protocol's packed 32-bit date: year - 2000 in bits 26..31, month 22..25, day 17..21, hour
// 12..16, minute 6..11, second 0..5.

#include <cstdint>

#include "platform/core/clock.h"

// The day of the week and the milliseconds come out 0.
void UnpackDateTime(uint32_t packed, plat::CalendarTime& out);
