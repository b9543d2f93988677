#pragma once
// The protocol's packed 32-bit date: year - 2000 in bits 26..31, month 22..25, day 17..21, hour
// 12..16, minute 6..11, second 0..5. It carries no time zone: the client reads it as local time.
// Every conversion of a calendar time to seconds and back goes through the program clock
// (plat::Clock().FromLocal / ToLocal), so the server clock offset and every deadline follow the
// same rule.

#include <cstdint>

#include "platform/core/clock.h"

// The day of the week and the milliseconds come out 0. Fields are copied as they are, in range
// or not.
void UnpackDateTime(uint32_t packed, plat::CalendarTime& out);

// Seconds since 1970 of a local calendar time. Fields out of range carry over (month 0 is
// December of the year before, day 0 the last day of the month before); a year before 1900, or
// a time the clock cannot convert, gives 0.
int64_t SystemTimeToTime64(const plat::CalendarTime& local);

// The local calendar time of seconds since 1970: year to second set, milliseconds 0, the day of
// the week left as it was. A time the clock cannot represent leaves every field 0 but the day of
// the week (a record that counts as no valid date).
void Time64ToSystemTime(int64_t seconds, plat::CalendarTime& out);

// Colours of RemainingTimeText.
inline constexpr uint32_t kRemainingRed = 0xFFFF0000;
inline constexpr uint32_t kRemainingOrange = 0xFFFF8000;
inline constexpr uint32_t kRemainingYellow = 0xFFFFFF00;

// The time left until a packed deadline, by the client clock corrected with the game state's
// server clock offset: "<days>D" from 24 hours on, "<hours>H" from 1 hour, else "<minutes>m";
// red under 2 hours, orange to 12 hours, yellow from 13 hours. Null (and red) once the deadline
// is reached. The text lives in one buffer that the next call overwrites.
const char* RemainingTimeText(uint32_t packedDeadline, uint32_t& argb);
