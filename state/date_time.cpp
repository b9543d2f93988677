/*
 * Turns packed dates and clock seconds into calendar fields and back, and words the time left
 * before a deadline. The countdown unpacks its date, converts it to seconds through the program
 * clock and compares it with the current time shifted by the offset in g_GameData. Its text sits
 * in a static buffer, so a caller must use or copy it before calling again.
 */
#include "state/date_time.h"

#include <cstdio>
#include <cstring>

#include "state/game_data.h"

void UnpackDateTime(uint32_t packed, plat::CalendarTime& out) {
    // The top six bits need no mask and give years 2000 to 2063.
    out.year = static_cast<int>(packed >> 26) + 2000;
    out.month = static_cast<int>((packed >> 22) & 0xF);
    out.dayOfWeek = 0;
    out.day = static_cast<int>((packed >> 17) & 0x1F);
    out.hour = static_cast<int>((packed >> 12) & 0x1F);
    out.minute = static_cast<int>((packed >> 6) & 0x3F);
    out.second = static_cast<int>(packed & 0x3F);
    out.millisecond = 0;
}

int64_t SystemTimeToTime64(const plat::CalendarTime& local) {
    if (local.year < 1900) {
        return 0;
    }
    int64_t seconds = 0;
    if (!plat::Clock().FromLocal(local, seconds)) {
        return 0;
    }
    return seconds;
}

void Time64ToSystemTime(int64_t seconds, plat::CalendarTime& out) {
    plat::CalendarTime local;
    if (!plat::Clock().ToLocal(seconds, local)) {
        local = plat::CalendarTime{0, 0, 0, 0, 0, 0, 0, 0};
    }
    out.year = local.year;
    out.month = local.month;
    out.day = local.day;
    out.hour = local.hour;
    out.minute = local.minute;
    out.second = local.second;
    out.millisecond = 0;
}

const char* RemainingTimeText(uint32_t packedDeadline, uint32_t& argb) {
    // Ten bytes hold the longest text: "%dD" of a 32-bit difference has at most 6 digits.
    static char text[10];
    std::memset(text, 0, sizeof text);
    argb = kRemainingRed;
    plat::CalendarTime date{};
    UnpackDateTime(packedDeadline, date);
    // Both sides in 32 bits, as the dates of the protocol are.
    const auto deadline = static_cast<uint32_t>(SystemTimeToTime64(date));
    const uint32_t now = static_cast<uint32_t>(plat::UnixTime()) +
                         static_cast<uint32_t>(g_GameData.m_ServerTimeOffset);
    // Tested before the subtraction, which would wrap for a deadline already past.
    if (now >= deadline) {
        return nullptr;
    }
    const uint32_t left = deadline - now;
    const uint32_t hours = left / 3600;
    // Divisions round down: 90000 seconds are 25 hours and read 1D, 5400 read 1H, 59 read 0m.
    if (hours >= 24) {
        std::snprintf(text, sizeof text, "%uD", hours / 24);
        argb = kRemainingYellow;
    } else if (hours == 0) {
        std::snprintf(text, sizeof text, "%um", left / 60);
    } else {
        std::snprintf(text, sizeof text, "%uH", hours);
        argb = hours >= 13 ? kRemainingYellow : hours == 1 ? kRemainingRed : kRemainingOrange;
    }
    return text;
}
