// The guild house: the facility table and its file, the guild's facility levels, which facility
// NPCs serve the guild, and the guild ranking list's order.

#include "state/guild_house.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "state/game_data.h"
#include "state/world_link.h"
#include "tables/sdata/table_file.h"

// kind, level, rank limit, value 1..3, value 4, value 5, value 6, name message.
const GUILD_HOUSE_DATA kBuiltInGuildHouseTable[kGuildHouseRecords] = {
    {2, 0, 75, 100, 0, 0, 0, 0, 24, 8011},         {2, 1, 75, 100, 0, 0, 1000, 200, 24, 8011},
    {2, 2, 75, 100, 0, 0, 1500, 500, 24, 8011},    {2, 3, 75, 100, 0, 0, 2000, 800, 24, 8011},
    {257, 0, 75, 5, 0, 0, 0, 0, 19, 8012},         {257, 1, 75, 10, 0, 0, 100, 0, 19, 8012},
    {257, 2, 75, 15, 0, 0, 200, 0, 19, 8012},      {257, 3, 75, 20, 0, 0, 500, 0, 19, 8012},
    {513, 0, 75, 5, 0, 0, 0, 0, 53, 8013},         {513, 1, 75, 10, 0, 0, 100, 0, 53, 8013},
    {513, 2, 75, 15, 0, 0, 200, 0, 53, 8013},      {513, 3, 75, 20, 0, 0, 500, 0, 53, 8013},
    {769, 0, 75, 5, 0, 0, 0, 0, 247, 8014},        {769, 1, 75, 10, 0, 0, 150, 0, 247, 8014},
    {769, 2, 75, 15, 0, 0, 200, 0, 247, 8014},     {769, 3, 75, 20, 0, 0, 400, 0, 247, 8014},
    {6, 0, 75, 0, 0, 0, 0, 0, 248, 8015},          {6, 1, 75, 0, 0, 0, 200, 100, 248, 8015},
    {6, 2, 75, 0, 0, 0, 500, 200, 248, 8015},      {6, 3, 75, 0, 0, 0, 1000, 500, 248, 8015},
    {6, 4, 75, 0, 0, 0, 2000, 800, 248, 8015},     {6, 5, 75, 0, 0, 0, 5000, 1000, 248, 8015},
    {0, 0, 15, 1, 0, 0, 0, 0, 178, 8016},          {0, 1, 15, 2, 0, 0, 100, 0, 178, 8016},
    {0, 2, 15, 5, 0, 0, 200, 0, 178, 8016},        {0, 3, 15, 10, 0, 0, 500, 0, 178, 8016},
    {3, 0, 30, 1, 0, 10, 0, 0, 233, 8017},         {3, 1, 30, 2, 0, 20, 500, 100, 233, 8017},
    {3, 2, 30, 5, 1, 30, 1000, 200, 233, 8017},    {3, 3, 30, 10, 1, 40, 2000, 500, 233, 8017},
    {3, 4, 30, 10, 2, 50, 10000, 800, 233, 8017},  {3, 5, 30, 10, 2, 90, 15000, 1500, 233, 8017},
    {1025, 0, 15, 10, 0, 0, 0, 0, 192, 8018},      {1025, 1, 15, 20, 0, 0, 2000, 50, 192, 8018},
    {1025, 2, 15, 30, 0, 0, 5000, 200, 192, 8018}, {1025, 3, 15, 40, 0, 0, 10000, 500, 192, 8018},
};

namespace {

// The ranking value of a guild the ranking does not list.
constexpr uint8_t kUnlistedGuildRanking = 31;

// A facility NPC of the built-in id ranges: the facility and the level the NPC needs.
struct FacilityNpc {
    uint16_t npcId;
    uint16_t kind;
    // Compared with >=, so a guild above this level is served too. Level 0 admits a guild that has
    // no entry for the facility, because FindGuildNpcData reports a missing one as level 0.
    uint8_t level;  // 0: none needed
};

// Ids do not rise with the level, so the level cannot be worked out from an id's offset: 197 needs
// level 3 while 198 needs level 2.
constexpr FacilityNpc kBuiltInFacilityNpcs[] = {
    {195, 257, 0}, {196, 257, 1}, {197, 257, 3}, {198, 257, 2}, {206, 257, 0}, {207, 257, 1},
    {208, 257, 3}, {209, 257, 2}, {199, 513, 0}, {200, 513, 1}, {201, 513, 2}, {202, 513, 3},
    {210, 513, 1}, {211, 513, 0}, {212, 513, 2}, {213, 513, 3}, {36, 2, 0},    {37, 2, 1},
    {38, 2, 2},    {39, 2, 3},    {40, 2, 0},    {41, 2, 1},    {42, 2, 2},    {43, 2, 3},
    {204, 769, 0}, {215, 769, 0}, {220, 769, 1}, {221, 769, 2}, {222, 769, 3}, {223, 769, 1},
    {224, 769, 2}, {225, 769, 3},
};

// NPCs outside the facility ranges that still answer to the guild's ranking: by the level-1 row
// of a kind while the file's ranges are in use, by a fixed limit otherwise.
struct RankedNpc {
    uint16_t npcId;
    uint16_t kind;
    // Inclusive: with a limit of 14 a guild of ranking 14 is served and one of 15 is not. An
    // unlisted guild, at 31, fails all the limits below.
    uint8_t builtInLimit;
};

constexpr RankedNpc kRankedNpcs[] = {
    {72, 9999, 6}, {73, 9999, 6}, {203, 1025, 2}, {214, 1025, 2}, {35, 3, 14}, {36, 3, 14},
};

// Kinds whose rows end at level 3 in the built-in table; kinds 3 and 6 run to level 5 and are
// clamped separately in FindGuildHouseInfo.
bool ClampsToThree(uint16_t kind) {
    return kind == 0 || kind == 2 || kind == 257 || kind == 513 || kind == 769 || kind == 1025;
}

// The guild's ranking value: that of the player character's guild, 31 when it is not listed.
uint8_t PlayerGuildRanking(CMap<unsigned long, GUILD_DATA2>& ranking) {
    IWorldView* world = GetWorldView();
    IWorldCharacter* own = world != nullptr ? world->OwnPlayer() : nullptr;
    // Having no character counts as being unlisted. The limits admit rankings up to their value,
    // so 31 fails a limit of 15 or 30 but passes one of 75; a fallback of 0 would pass them all.
    if (own == nullptr) {
        return kUnlistedGuildRanking;
    }
    const GUILD_DATA2* guild = ranking.Find(own->Values().guildId);
    return guild != nullptr ? guild->ranking : kUnlistedGuildRanking;
}

// A name's sort key: its first byte as a signed character.
int NameKey(const char* name) {
    // The sign matters for names that start with a byte of 0x80 or more: they get negative keys
    // and sort ahead of ASCII and of empty names, whose key is 0.
    return static_cast<signed char>(name[0]);
}

}  // namespace

// Without a file, the empty span makes ReadGuildHouseTable install the built-in rows, and nothing
// is reported. A file that is present but short also leaves the built-in rows in place, but is
// reported. The size is tested again because the read can also fail for lack of memory, which is
// not a file problem.
void CGameData::LoadGuildHouseTable() {
    const TableFileBytes file = ReadTableFile(kGuildHouseFilePath);
    if (!file) {
        ReadGuildHouseTable({});
        return;
    }
    if (!ReadGuildHouseTable(*file) && file->size() < kGuildHouseFileBytes) {
        qzReportFileProblem(kGuildHouseFilePath, "the file holds " + std::to_string(file->size()) +
                                                     " bytes, not " +
                                                     std::to_string(kGuildHouseFileBytes));
    }
}

// Puts the defaults in place first and lets a complete file overwrite them, so a short file still
// leaves usable rows, cleared NPC ranges and the file mode switched off. The array is allocated
// once and refilled on later calls, so row pointers handed out earlier stay valid but may show new
// values.
bool CGameData::ReadGuildHouseTable(std::span<const uint8_t> file) {
    std::memset(m_GuildNpcIdRanges, 0, sizeof(m_GuildNpcIdRanges));
    if (!m_GuildHouseTable) {
        m_GuildHouseTable.reset(new (std::nothrow) GUILD_HOUSE_DATA[kGuildHouseRecords]());
        if (!m_GuildHouseTable) {
            return false;
        }
    }
    std::copy(std::begin(kBuiltInGuildHouseTable), std::end(kBuiltInGuildHouseTable),
              m_GuildHouseTable.get());
    m_GuildHouseEnabled = 0;
    m_GuildHouseState = 0;

    // A short file is no file: its rows and ranges could only be read in part.
    if (file.size() < kGuildHouseFileBytes) {
        return false;
    }
    // Bytes past the expected size are ignored.
    qzByteReader reader(file.first(kGuildHouseFileBytes));
    uint32_t unused = 0;
    int32_t enabled = 0;
    uint32_t state = 0;
    reader.ReadU32(unused);
    reader.ReadI32(enabled);
    reader.ReadU32(state);
    // The read order is the file's layout, not the struct's: value1 comes first and kind last.
    // Reordering these calls would shift every later field.
    for (int i = 0; i < kGuildHouseRecords; ++i) {
        GUILD_HOUSE_DATA& row = m_GuildHouseTable[i];
        reader.ReadU8(row.value1);
        reader.ReadU8(row.level);
        reader.ReadU8(row.value2);
        reader.ReadU8(row.value3);
        reader.ReadU8(row.rankLimit);
        reader.ReadU16(row.value6);
        reader.ReadU16(row.nameMessage);
        reader.ReadU16(row.value4);
        reader.ReadU16(row.value5);
        reader.ReadU16(row.kind);
    }
    // The file lists the ranges in its own kind order, while memory keeps them by position in
    // kGuildNpcRangeKinds, which IsGuildNpcServiceOpen walks. Each kind read here must therefore
    // appear in that array too, since a miss would give the array's length as the index.
    for (uint16_t kind : kGuildHouseFileRangeKinds) {
        const size_t facility =
            std::find(std::begin(kGuildNpcRangeKinds), std::end(kGuildNpcRangeKinds), kind) -
            std::begin(kGuildNpcRangeKinds);
        for (auto& row : m_GuildNpcIdRanges[facility]) {
            for (uint32_t& id : row) {
                reader.ReadU32(id);
            }
        }
    }
    m_GuildHouseEnabled = enabled;
    m_GuildHouseState = state;
    return !reader.Failed();
}

// Levels beyond a kind's top row use that row: kind 257 at level 7 gives row 3, kind 6 at level 7
// gives row 5. Null means there is no table, or no row for the kind and level, as with a negative
// level.
const GUILD_HOUSE_DATA* CGameData::FindGuildHouseInfo(int32_t level, uint16_t kind) const {
    if (!m_GuildHouseTable) {
        return nullptr;
    }
    if (ClampsToThree(kind) && level > 2) {
        level = 3;
    } else if ((kind == 3 || kind == 6) && level > 4) {
        level = 5;
    }
    for (int i = 0; i < kGuildHouseRecords; ++i) {
        const GUILD_HOUSE_DATA& row = m_GuildHouseTable[i];
        if (row.kind == kind && row.level == level) {
            return &row;
        }
    }
    return nullptr;
}

// Returns the caller's own record, filled with a copy, so the result lives as long as that record
// and changing it leaves the guild's list alone.
GUILD_NPC_DATA& CGameData::FindGuildNpcData(GUILD_NPC_DATA& out, uint16_t kind) {
    for (const GUILD_NPC_DATA* entry : m_GuildNpcs) {
        if (entry != nullptr && entry->kind == kind) {
            out = *entry;
            return out;
        }
    }
    out = GUILD_NPC_DATA{kind, 0, 0};
    return out;
}

bool CGameData::IsGuildHouseMap(uint32_t mapId) {
    return mapId == 51 || mapId == 52;
}

bool CGameData::IsKind50AwayFromMap50(uint32_t value) const {
    return value == 50 && m_MapId != 50;
}

// Decides by the file's ranges when they are switched on, otherwise by the built-in tables. Both
// ways try the facility NPCs before the ranked ones, and an NPC found in neither is open to
// everyone.
bool CGameData::IsGuildNpcServiceOpen(uint32_t npcId) {
    const uint8_t ranking = PlayerGuildRanking(m_GuildRankMap);
    GUILD_NPC_DATA facility;

    if (m_GuildHouseEnabled > 0 && m_GuildHouseState != 0) {
        for (int f = 0; f < kGuildHouseFacilitiesWithNpcs; ++f) {
            const auto& rows = m_GuildNpcIdRanges[f];
            // Columns 0 and 2 are the inclusive ends of a row. The first facility that matches
            // settles the answer, as every path below returns.
            const bool inRows = std::any_of(
                std::begin(rows), std::end(rows),
                [npcId](const auto& row) { return row[0] <= npcId && npcId <= row[2]; });
            if (!inRows) {
                continue;
            }
            const uint16_t kind = kGuildNpcRangeKinds[f];
            const GUILD_HOUSE_DATA* first = FindGuildHouseInfo(1, kind);
            if (first != nullptr && first->rankLimit < ranking) {
                return false;
            }
            const uint8_t level = FindGuildNpcData(facility, kind).level;
            for (int column = 0; column < 3; ++column) {
                if (rows[0][column] == npcId || rows[1][column] == npcId) {
                    // The column gives the level needed: an id in column 2 needs level 3.
                    return level >= column + 1;
                }
            }
            // An id inside a range but not listed in the first two rows needs no level, only the
            // ranking checked above.
            return true;
        }
        for (const RankedNpc& npc : kRankedNpcs) {
            if (npc.npcId == npcId) {
                const GUILD_HOUSE_DATA* row = FindGuildHouseInfo(1, npc.kind);
                // A kind with no level-1 row sets no limit.
                return row == nullptr || row->rankLimit >= ranking;
            }
        }
        return true;
    }

    for (const FacilityNpc& npc : kBuiltInFacilityNpcs) {
        if (npc.npcId == npcId) {
            if (ranking > m_GuildHouseRankLimit) {
                return false;
            }
            return FindGuildNpcData(facility, npc.kind).level >= npc.level;
        }
    }
    for (const RankedNpc& npc : kRankedNpcs) {
        if (npc.npcId == npcId) {
            return ranking <= npc.builtInLimit;
        }
    }
    return true;
}

// Rebuilds the ranking list from the map by inserting copies one at a time, each before the first
// entry it should precede. A mode outside 1 to 4 keeps the order in which the map is walked.
void CGameData::SortGuildList(int32_t mode) {
    m_GuildSortMode = mode;
    std::vector<GUILD_DATA2> copies;
    try {
        // Reserving before the old list is emptied means that running out of memory here leaves
        // that list as it was, though the new mode is already stored.
        copies.reserve(m_GuildRankMap.Size());
    } catch (const std::bad_alloc&) {
        return;
    }
    for (const auto& [id, guild] : m_GuildRankMap) {
        if (guild != nullptr) {
            copies.push_back(*guild);
        }
    }
    m_GuildRankList.DeleteAll();

    for (const GUILD_DATA2& copy : copies) {
        GUILD_DATA2* entry = new (std::nothrow) GUILD_DATA2(copy);
        if (entry == nullptr) {
            continue;
        }
        size_t at = m_GuildRankList.Size();
        for (size_t i = 0; i < m_GuildRankList.Size(); ++i) {
            const GUILD_DATA2* e = m_GuildRankList[i];
            if (e == nullptr) {
                continue;
            }
            bool before = false;
            switch (mode) {
                case 1:
                    // Ascending, and strict, so equal rankings keep the map's order. The other
                    // modes also accept equality, which puts a later guild ahead of its equals.
                    before = e->ranking > entry->ranking;
                    break;
                case 2:
                    before = NameKey(entry->name) <= NameKey(e->name);
                    break;
                case 3:
                    // Highest points first: 500 goes in front of 300.
                    before = entry->points >= e->points;
                    break;
                case 4:
                    before = NameKey(entry->secondName) <= NameKey(e->secondName);
                    break;
                default:
                    break;
            }
            if (before) {
                at = i;
                break;
            }
        }
        m_GuildRankList.InsertAt(at, entry);
    }
}
