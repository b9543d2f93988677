// Other server messages the fallback reads: server notices, the item creation result, the timed
// message, effects on entities, ticker notices and the announcement parameters.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/misc_feedback.h"
#include "state/handlers/misc_hooks.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tables/datafile/item_info.h"
#include "tables/text/safe_format.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

constexpr int32_t kNoticeColour = 33;
constexpr int32_t kPlainChat = 5;
constexpr int32_t kSystemChat = 13;
constexpr int kCreatedItems = 5;
constexpr int32_t kTimedMessage = 7188;
constexpr uint32_t kTimedMessageMs = 7000;

void AddNewsNotice(const char16_t* text, int32_t type) {
    if (const auto& add = GetMiscHandlerHooks().addNewsNotice) {
        add(text, type);
    }
}

}  // namespace

// A server notice: a message id for the ticker or the chat log, or an item id for the item
// announcements of the second message table.
void CNetWork::OnPacket_0122(uint32_t kind, uint32_t value) {
    const auto id = static_cast<int32_t>(value);
    if (SystemMessages().FindWide(id) == nullptr) {
        return;  // no such message
    }
    switch (kind) {
        case 0:
            AddNewsNotice(GetMsgW(id), 1000);
            return;
        case 2:
            AddNewsNotice(GetMsgW(id), 1001);
            return;
        case 3:
        case 4: {
            const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfoById(value);
            if (info == nullptr) {
                return;
            }
            // The message text is data: it fills only its one "%s".
            const std::string line =
                FormatMessageWithText(GetNewMsg(kind == 3 ? 48 : 49), misc::ItemName(info));
            char16_t wide[kFormattedMessageBytes * 2] = {};
            AnsiToWide(wide, std::size(wide), line.c_str());
            AddTextChatLine(wide, kNoticeColour, kSystemChat);
            return;
        }
        default:
            AddSystemChatLine(id, kNoticeColour, kPlainChat);
            return;
    }
}

// The item creation result. The answer holds five pairs whatever count it names.
void CNetWork::OnPacket_0565(const uint8_t* types5, const uint8_t* typeIds5, uint8_t count,
                             uint8_t valueA, uint8_t valueB) {
    if (const auto& show = GetMiscHandlerHooks().showItemCreateEffect) {
        show(types5, typeIds5, std::min<int>(count, kCreatedItems), valueA, valueB);
    }
}

void CNetWork::OnPacket_2801(uint8_t result) {
    if (result == 0) {
        g_GameData.ShowTimedMessage(GetMsg(kTimedMessage), kTimedMessageMs);
    }
}

// An effect on a player (kind 0) or a monster (any other kind) in view.
void CNetWork::OnPacket_3402(uint8_t kind, uint32_t objectId, int32_t effectId) {
    if (effectId < 0) {
        return;
    }
    if (kind == 0) {
        if (IWorldCharacter* character = FindViewCharacter(objectId)) {
            character->AttachEffect(effectId, 0, 0.0f);
        }
    } else if (IWorldMonster* monster = FindViewMonster(objectId)) {
        monster->AttachEffect(effectId, 0, 0);
    }
}

void CNetWork::OnPacket_F90D(uint8_t noticeId, uint8_t /*count*/, const char16_t* text) {
    AddNewsNotice(text, noticeId);
}

// The announcement's parameters: the map, the item when known and the character. No line
// follows.
void CNetWork::OnPacket_F90E(uint32_t mapId, const char* name21, uint8_t itemType,
                             uint8_t itemTypeId) {
    misc::SetParamB(g_GameData.GetMapName(mapId));
    if (const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(itemType, itemTypeId)) {
        misc::SetParamI(misc::ItemName(info));
    }
    misc::SetParamP(std::string(name21, strnlen(name21, 21)));
}
