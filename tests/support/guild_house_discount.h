#pragma once
// The guild's facility of a kind on a map, at a level whose guild-house record takes `percent`
// off: the game state's facility table holds that one record and the guild that one facility.
// Header only: the game library is linked by the suites that use it.

#include <cstdint>
#include <memory>

#include "state/game_data.h"

namespace velmor::test {

inline void SetGuildHouseDiscount(uint16_t facility, uint8_t level, uint16_t map, uint8_t percent) {
    CGameData& game = g_GameData;
    game.m_MapId = map;
    game.m_GuildHouseTable = std::make_unique<GUILD_HOUSE_DATA[]>(kGuildHouseRecords);
    game.m_GuildHouseTable[0] = GUILD_HOUSE_DATA{facility, level, 0, percent};
    game.m_GuildNpcs.DeleteAll();
    game.m_GuildNpcs.Add(new GUILD_NPC_DATA{facility, level, 0});
}

}  // namespace velmor::test
