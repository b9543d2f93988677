// The game's clock: the server time and the event time, kept as offsets from the local clock.

#include <cstdint>

#include "platform/core/clock.h"
#include "state/date_time.h"
#include "state/game_data.h"
#include "state/net_work.h"

void CNetWork::ApplyServerTime(uint32_t packedTime, bool setServerTime) {
    const int64_t now = plat::UnixTime();
    plat::CalendarTime temporary;
    plat::CalendarTime& date = setServerTime ? g_GameData.m_ServerTime : temporary;
    UnpackDateTime(packedTime, date);
    const int64_t offset = SystemTimeToTime64(date) - now;
    if (setServerTime) {
        g_GameData.m_ServerTimeOffset = offset;
    }
    g_GameData.m_EventTimeOffset = offset;
}

void CNetWork::OnPacket_0114(uint32_t packedTime) {
    ApplyServerTime(packedTime, true);
}

void CNetWork::OnPacket_0115(uint32_t packedTime) {
    ApplyServerTime(packedTime, false);
}
