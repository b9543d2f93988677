#include "state/date_time.h"

void UnpackDateTime(uint32_t packed, plat::CalendarTime& out) {
    out.year = static_cast<int>(packed >> 26) + 2000;
    out.month = static_cast<int>((packed >> 22) & 0xF);
    out.dayOfWeek = 0;
    out.day = static_cast<int>((packed >> 17) & 0x1F);
    out.hour = static_cast<int>((packed >> 12) & 0x1F);
    out.minute = static_cast<int>((packed >> 6) & 0x3F);
    out.second = static_cast<int>(packed & 0x3F);
    out.millisecond = 0;
}
