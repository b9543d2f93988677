#pragma once
// The guild-house facility file, data/Npc/GuildHouse.SData: a 12-byte header, 36 facility rows
// of 15 bytes and the NPC id rows of four facilities, 648 bytes in all, little-endian. The game
// state reads it (CGameData::LoadGuildHouseTable); the layout is here for the readers and the
// writers of tests and tools.

#include <cstddef>
#include <cstdint>

#include "state/game_records.h"

inline constexpr char kGuildHouseFilePath[] = "data/Npc/GuildHouse.SData";

inline constexpr size_t kGuildHouseHeaderBytes = 12;
inline constexpr size_t kGuildHouseRowBytes = 15;
inline constexpr size_t kGuildHouseRangesOffset =
    kGuildHouseHeaderBytes + kGuildHouseRecords * kGuildHouseRowBytes;  // 552
// Per facility two rows of three 32-bit NPC ids.
inline constexpr size_t kGuildHouseRangeBytes = 2 * 3 * 4;
inline constexpr int kGuildHouseFacilitiesWithNpcs = 4;
inline constexpr size_t kGuildHouseFileBytes =
    kGuildHouseRangesOffset + kGuildHouseFacilitiesWithNpcs * kGuildHouseRangeBytes;  // 648

// The facilities whose NPCs have id rows, in the order the game state keeps (and tries) them;
// the file holds them in the order 2, 257, 513, 769.
inline constexpr uint16_t kGuildNpcRangeKinds[kGuildHouseFacilitiesWithNpcs] = {257, 513, 769, 2};
inline constexpr uint16_t kGuildHouseFileRangeKinds[kGuildHouseFacilitiesWithNpcs] = {2, 257, 513,
                                                                                      769};

// The rows the game state holds until (and unless) the file replaces them.
extern const GUILD_HOUSE_DATA kBuiltInGuildHouseTable[kGuildHouseRecords];
