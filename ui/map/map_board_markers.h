#pragma once
// What the map windows place on a zone's 512 x 512 picture: the world-to-picture mapping of a
// field or a dungeon, the map-hidden test, and the markers built from the zone's area data (the
// monster areas by level, the service NPCs by kind). The map board draws them; the radar places
// its own markers with the same mapping and the same facility markers.

#include <cstdint>
#include <vector>

class CDataFile;
class CNPCFile;
class CWorldAreaData;

inline constexpr int32_t kZoneMapSize = 512;

// How world points map onto the zone's picture.
struct ZoneMapFrame {
    float mapSize = 0.0f;  // world units; 1024 in dungeons
    bool dungeon = false;
    float scaleX = 0.0f, scaleY = 0.0f;  // the dungeon's scale pair
};
// The world manager's current zone.
ZoneMapFrame CurrentZoneMapFrame();

struct ZoneMapPixel {
    int32_t x = 0;
    int32_t z = 0;
};
// Field: (x / S x 512, (S - z) / S x 512); dungeon: (x / S x sx, (S - z) / S x sy - (sy - 512));
// a coordinate of exactly 0 gives 0; both rounded half away from zero.
ZoneMapPixel MapToPixel(const ZoneMapFrame& frame, float x, float z);

// In a dungeon and on map 25 the picture shows only while an active effect of skill kind 150
// reveals it.
bool IsZoneMapHidden(uint16_t mapId, bool dungeon);

struct MAP_MARKER {
    int32_t kind = 0;
    int32_t x = 0;  // world units
    int32_t z = 0;
};

// Monster-area kinds.
inline constexpr int32_t kMonsterAreaLow = 0;   // the player's level or up to 3 below
inline constexpr int32_t kMonsterAreaHigh = 1;  // up to 3 above
// Facility kinds.
enum FacilityKind : int32_t {
    kFacilityPotion = 0,
    kFacilityPortal = 1,
    kFacilityWarehouse = 2,
    kFacilityBlacksmith = 3,
    kFacilityWeapon = 4,
    kFacilityArmour = 5,
    kFacilityMiscellaneous = 6,
    kFacilityEvent = 7,
    kFacilityKindCount = 8
};

// The facility markers' images in data/interface (16 x 16), by facility kind.
inline constexpr const char* kFacilityImageFiles[kFacilityKindCount] = {
    "Rader/map_filter_icon_potion.tga",     "Rader/map_filter_icon_portal.tga",
    "Rader/map_filter_icon_warehouse.tga",  "Rader/map_filter_icon_blacksmith.tga",
    "Rader/minimap_icon_weapon.tga",        "Rader/minimap_icon_armour.tga",
    "Rader/minimap_icon_miscellaneous.tga", "Rader/minimap_icon_event.tga"};

// One marker per listed monster of every area whose first monster lies within 3 levels of the
// player, at the area's centre; none without area data.
std::vector<MAP_MARKER> BuildMonsterAreaMarkers(const CWorldAreaData* areas, uint32_t playerLevel,
                                                const CDataFile& tables);
// One marker per position of every NPC entry of a service kind.
std::vector<MAP_MARKER> BuildFacilityMarkers(const CWorldAreaData* areas, const CNPCFile& npcs);
// The facility kind of a type-1 NPC's function type; -1 none.
int32_t FacilityKindOfFunction(uint8_t functionType);
