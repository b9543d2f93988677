/*
 * Writes chat lines about time-limited items along two separate paths. CheckItemExpiryWarnings is
 * polled and, at intervals, measures the items in the bags and the store against the clock;
 * ShowItemExpiryNotice reports a single item on demand and may end an open NPC service. Both put
 * the item's name, and where needed a number, into the shared g_MsgParams before they add the
 * line, so that order must be kept.
 */
#include "ui/item/item_expiry.h"

#include <cstdio>

#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/date_time.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"

namespace {

constexpr uint32_t kCheckIntervalMs = 60000;
constexpr int32_t kBagSoon = 885;
constexpr int32_t kStoreSoon = 886;
constexpr int32_t kBagHalfDay = 887;
constexpr int32_t kStoreHalfDay = 888;
constexpr int32_t kChatColour = 12;
constexpr int32_t kNpcServiceSpecial = 200;
constexpr int32_t kNpcServiceModes = 100;

bool g_started = false;
uint32_t g_lastCheck = 0;

// The item's name as the item tag; an item without a name keeps the tag as it was.
void SetItemName(const ITEM_INFO& info) {
    if (info.name != nullptr && info.name[0] != '\0') {
        std::snprintf(g_MsgParams.ParamI, sizeof g_MsgParams.ParamI, "%s", info.name);
    }
}

void WarnIfDue(const ITEM_DATA& item, int64_t now, int32_t soonMessage, int32_t halfDayMessage) {
    const uint32_t expiry = item.values[1];
    // An expiry of 0 means the item has no time limit.
    if (expiry == 0) {
        return;
    }
    plat::CalendarTime date{};
    UnpackDateTime(expiry, date);
    // Division drops the seconds: 300 to 359 seconds left count as 5 minutes, while 299 count as 4
    // and give no warning.
    const int64_t minutes = (SystemTimeToTime64(date) - now) / 60;
    if (minutes != 5 && minutes != 30 && minutes != 720) {
        return;
    }
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
    if (info == nullptr) {
        return;
    }
    SetItemName(*info);
    // 720 minutes are told as 12 under the half-day message; 5 and 30 go out as minutes under the
    // other one.
    if (minutes == 720) {
        g_MsgParams.ParamV = 12;
        AddSystemChatLine(halfDayMessage, kChatColour, 54);
    } else {
        g_MsgParams.ParamV = static_cast<int32_t>(minutes);
        AddSystemChatLine(soonMessage, kChatColour, 54);
    }
}

}  // namespace

void CheckItemExpiryWarnings() {
    const uint32_t tick = plat::Milliseconds();
    // The first call only starts the clock, so no item is looked at until more than a minute
    // later.
    if (!g_started) {
        g_started = true;
        g_lastCheck = tick;
        return;
    }
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 it gives 32
    // ms. Exactly 60000 ms still waits.
    if (tick - g_lastCheck <= kCheckIntervalMs) {
        return;
    }
    g_lastCheck = tick;
    // Read once, so the whole pass measures its items against the same moment.
    const int64_t now = plat::UnixTime();
    for (int bag = 0; bag < kBagCount; ++bag) {
        for (int slot = 0; slot < kBagSlots; ++slot) {
            WarnIfDue(g_GameData.m_Bags[bag][slot], now, kBagSoon, kBagHalfDay);
        }
    }
    for (const ITEM_DATA& item : g_GameData.m_StoreItems) {
        WarnIfDue(item, now, kStoreSoon, kStoreHalfDay);
    }
}

void ResetItemExpiryWarnings() {
    g_started = false;
    g_lastCheck = 0;
}

void ShowItemExpiryNotice(int32_t itemType, int32_t itemTypeId, int32_t number,
                          int32_t messageId) {
    // The fields come from a server answer: an item type or id outside a byte names no item.
    if (itemType < 0 || itemType > 255 || itemTypeId < 0 || itemTypeId > 255) {
        return;
    }
    CGameData& game = g_GameData;
    const ITEM_INFO* info =
        game.m_DataFile.GetItemInfo(static_cast<uint8_t>(itemType), itemTypeId);
    if (info == nullptr) {
        return;
    }
    // Unlike in the warnings, a missing name empties the tag here, so the line can't carry the
    // name of an earlier item.
    std::snprintf(g_MsgParams.ParamI, sizeof g_MsgParams.ParamI, "%s",
                  info->name != nullptr ? info->name : "");
    if (messageId == 883 || messageId == 884) {
        AddSystemChatLine(messageId, kChatColour, 54);
        if (info->special != kNpcServiceSpecial || game.m_UIMode < kNpcServiceModes) {
            return;
        }
        // The service item's skill names the NPC whose service it opens (type and id in its last
        // ability slot); the notice ends that service when it is the one open.
        const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(info->range, info->attacktime);
        // Type and id must both match, so a service opened at another NPC stays open.
        if (skill != nullptr && uint32_t{skill->abilitytype[9]} == game.m_NpcType &&
            uint32_t{skill->abilityvalue[9]} == game.m_NpcId) {
            game.m_UIMode = 0;
        }
        return;
    }
    // Other message ids write no line, though the name tag has been replaced by then.
    if (messageId >= kBagSoon && messageId <= kStoreHalfDay) {
        g_MsgParams.ParamV = number;
        AddSystemChatLine(messageId, kChatColour, 54);
    }
}
