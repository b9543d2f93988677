#pragma once
// The world map's zones ("data/WorldMap.cfg") and the dungeon maps' scales
// ("data/Dungeon_MiniMap.cfg"), both command files whose record count sits under "count" of
// section "WorldMap" and whose records are the sections "0".."N-1". The map board reads both; the
// town-move view reads the zone file with the same keys. The world file head (".wld") tells a
// field's map size for the game master's map click.
//
// This file holds data only (no images), so readers of other windows and the fuzz target link it
// without the game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kWorldMapFile = "data/WorldMap.cfg";
inline constexpr const char* kDungeonMapFile = "data/Dungeon_MiniMap.cfg";
// A count above this is refused whole (no records): the records are allocated from it.
inline constexpr int32_t kMaxMapConfigRecords = 4096;
// The world map picture, and where it sits inside the map board.
inline constexpr int32_t kWorldMapPictureSize = 512;
inline constexpr int32_t kWorldMapPictureX = 16;
inline constexpr int32_t kWorldMapPictureY = 43;

// One zone of the world map; -1 as map number marks a record that cannot be opened.
struct WORLD_MAP_ZONE {
    int32_t country = 0;  // 0 open to everybody, 1 and 2 the factions' home zones
    int32_t mapNum = -1;
    int32_t clickLeft = 0, clickTop = 0, clickRight = 0, clickBottom = 0;  // inclusive
    int32_t imageX = 0, imageY = 0;
};

// A dungeon's map scales: picture pixels spanned by one map size along x and along z.
struct DUNGEON_MAP_SCALE {
    int32_t mapNum = -1;
    int32_t scaleX = 0;
    int32_t scaleY = 0;
};

// The records of a command file's text; `path` names the file in the report of a refused count.
std::vector<WORLD_MAP_ZONE> ParseWorldMapZones(const char* text, size_t length,
                                               const std::string& path = kWorldMapFile);
std::vector<DUNGEON_MAP_SCALE> ParseDungeonMapScales(const char* text, size_t length,
                                                     const std::string& path = kDungeonMapFile);

struct WorldMapConfig {
    std::vector<WORLD_MAP_ZONE> zones;
    std::vector<DUNGEON_MAP_SCALE> dungeons;
};
// Both files through the mounted assets, the zones first; without the zone file neither is read.
// False when the zone file is missing.
bool LoadWorldMapConfig(WorldMapConfig& config);

// The first zone, in index order, whose click rectangle holds the picture pixel; -1 none.
int32_t FindWorldMapZone(const std::vector<WORLD_MAP_ZONE>& zones, int32_t pictureX,
                         int32_t pictureY);
// The first record of the map; null none.
const DUNGEON_MAP_SCALE* FindDungeonMapScale(const std::vector<DUNGEON_MAP_SCALE>& dungeons,
                                             int32_t mapNum);
// The faction rule: may a player of the faction (not a game master) open the zone?
bool WorldMapZoneOpensFor(const WORLD_MAP_ZONE& zone, uint8_t faction);

// The head of "data/world/<map>.wld": "FLD" with its map size, "DUN", or neither.
enum class WorldFileKind { Unreadable, Field, Dungeon, Unknown };
struct WorldFileHead {
    WorldFileKind kind = WorldFileKind::Unreadable;
    int32_t mapSize = 0;  // a field's only
};
// From the file's first bytes; `path` names it in the report of an unknown tag.
WorldFileHead ParseWorldFileHead(const uint8_t* bytes, size_t length, const std::string& path);
WorldFileHead ReadWorldFileHead(int32_t mapNum);
