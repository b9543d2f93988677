#pragma once
// The steps the guild handlers share: the guild's chat lines, a character losing its guild name,
// leaving the guild and the guild menu's rebuild.

#include <cstdint>
#include <cstring>

#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/event_hooks.h"
#include "state/world_link.h"

namespace guild {

inline constexpr int32_t kColour = 24;
inline constexpr int32_t kChat = 9;
inline constexpr uint8_t kNoGuild = 0xFF;

inline void Line(int32_t id, int32_t chat = kChat) {
    AddSystemChatLine(id, kColour, chat);
}

inline uint32_t U32At(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline uint16_t U16At(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void ClearGuildName(uint32_t characterId) {
    if (IWorldCharacter* character = FindViewCharacter(characterId)) {
        character->Values().guildName.clear();
    }
}

// The player leaves the guild: no rank, no members, no applicants, no guild name.
inline void LeaveGuild() {
    CGameData& game = g_GameData;
    game.m_GuildPosition = kNoGuild;
    game.m_GuildUsers.DeleteAll();
    game.m_GuildJoinUsers.DeleteAll();
    game.m_GuildName.clear();
}

inline void RebuildGuildMenu() {
    if (const auto& rebuild = GetSocialHandlerHooks().rebuildGuildMenu) {
        rebuild();
    }
}

}  // namespace guild
