// Guild messages: the member codes, the guild NPC levels, the guild ranking, the guild's coins
// handed in and the guild warehouse's emptied entries.

#include <cstdint>
#include <cstring>
#include <iterator>

#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/event_hooks.h"
#include "state/handlers/event_params.h"
#include "state/handlers/guild_steps.h"
#include "state/handlers/mail_slots.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"

namespace {

using guild::ClearGuildName;
using guild::LeaveGuild;
using guild::Line;
using guild::RebuildGuildMenu;
using guild::U16At;
using guild::U32At;

constexpr uint8_t kUnranked = 76;
constexpr int32_t kGuildManagerService = 21;

}  // namespace

void CNetWork::OnPacket_0D0C(uint8_t code, uint32_t memberId) {
    CGameData& game = g_GameData;
    if (code == 101) {
        // The guild is disbanded: its name leaves every member standing in the world.
        if (IWorldView* world = GetWorldView(); world != nullptr && !game.m_GuildName.empty()) {
            const std::string name = game.m_GuildName;
            world->ForEachCharacter([&name](IWorldCharacter& character) {
                if (character.Values().guildName == name) {
                    character.Values().guildName.clear();
                }
            });
        }
        LeaveGuild();
        Line(395);
        return;
    }
    GUILDUSER_DATA* member = game.FindGuildUser(memberId);
    if (member == nullptr) {
        return;
    }
    social::SetTextParamB(member->name, sizeof member->name);
    if (code <= 99) {
        member->level = code;
    } else if (code == 102 || code == 103) {
        Line(code == 102 ? 397 : 398);
        game.RemoveGuildUser(memberId);
        ClearGuildName(memberId);
    } else if (code >= 104 && code <= 106) {
        member->state = static_cast<uint8_t>(code - 103);
    } else if (code >= 201) {
        member->position = static_cast<uint8_t>(code - 200);
        Line(396);
        if (memberId == game.m_CharId) {
            game.m_GuildPosition = member->position;
            RebuildGuildMenu();
        }
    }
}

void CNetWork::OnPacket_0D24(uint8_t count, const uint8_t* npcs4) {
    CGameData& game = g_GameData;
    for (GUILD_NPC_DATA* npc : game.m_GuildNpcs) {
        if (npc != nullptr) {
            npc->level = 0;
            npc->state = 0;
        }
    }
    for (uint32_t i = 0; npcs4 != nullptr && i < count; ++i) {
        const uint8_t* entry = npcs4 + 4 * i;
        const uint16_t kind = U16At(entry);
        for (GUILD_NPC_DATA* npc : game.m_GuildNpcs) {
            if (npc != nullptr && npc->kind == kind) {
                npc->level = entry[2];
                npc->state = entry[3];
            }
        }
    }
}

void CNetWork::OnPacket_0D37(uint8_t count, const uint8_t* rankings9) {
    CGameData& game = g_GameData;
    for (auto& [id, guild] : game.m_GuildRankMap) {
        if (guild != nullptr && guild->ranking <= 75) {
            guild->ranking = kUnranked;
        }
    }
    game.m_GuildRankedCount = count;
    for (uint32_t i = 0; rankings9 != nullptr && i < count; ++i) {
        const uint8_t* entry = rankings9 + 9 * i;
        if (GUILD_DATA2* guild = game.m_GuildRankMap.Find(U32At(entry))) {
            guild->points = U32At(entry + 4);
            guild->ranking = entry[8];
        }
    }
    game.SortGuildList(1);
    SocialHandlerHooks& hooks = GetSocialHandlerHooks();
    if (hooks.npcServiceType && hooks.npcServiceType() == kGuildManagerService &&
        hooks.guildManagerRanking) {
        IWorldCharacter* own = OwnViewCharacter();
        const GUILD_DATA2* guild =
            own != nullptr ? game.m_GuildRankMap.Find(own->Values().guildId) : nullptr;
        hooks.guildManagerRanking(guild != nullptr ? guild->ranking : kUnranked);
    }
    Line(8054, 8);
}

void CNetWork::OnPacket_0D35(uint8_t count, const uint8_t* bagSlots2) {
    static constexpr int32_t kWorth[] = {0, 1, 10, 100, 1000};
    int32_t sum = 0;
    for (uint32_t i = 0; bagSlots2 != nullptr && i < count; ++i) {
        ITEM_DATA* item = social::BagSlot(bagSlots2[2 * i], bagSlots2[2 * i + 1]);
        if (item == nullptr) {
            continue;
        }
        if (item->typeId < std::size(kWorth)) {
            sum += item->count * kWorth[item->typeId];
        }
        *item = ITEM_DATA{};
    }
    g_MsgParams.ParamV = sum;
    Line(8052);
}

void CNetWork::OnPacket_0D39(uint32_t index) {
    CGameData& game = g_GameData;
    if (index < std::size(game.m_GuildWarehouseItems)) {
        game.m_GuildWarehouseItems[index] = ITEM_DATA{};
    }
}

void CNetWork::OnPacket_0D20(uint8_t /*field1*/, const uint8_t* notice) {
    IWorldCharacter* own = OwnViewCharacter();
    if (own == nullptr || notice == nullptr) {
        return;
    }
    GUILD_DATA2* guild = g_GameData.m_GuildRankMap.Find(own->Values().guildId);
    if (guild == nullptr) {
        return;
    }
    // 130 bytes of UTF-16 that need not end: the last unit is always the end.
    constexpr size_t kUnits = std::size(GUILD_DATA2{}.notice);
    std::memcpy(guild->notice, notice, (kUnits - 1) * sizeof(char16_t));
    guild->notice[kUnits - 1] = 0;
}
