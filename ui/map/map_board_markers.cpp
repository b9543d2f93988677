/*
 * Turns a zone's area data into marker lists and converts world points to pixels of the zone's
 * picture. The builders keep markers in world units and leave pixels to MapToPixel, so a list does
 * not depend on the picture's scale. CurrentZoneMapFrame gathers what the mapping needs from
 * g_WorldMgr; it is a copy and has to be taken again after a zone change. Missing area data gives
 * empty lists, not an error.
 */
#include "ui/map/map_board_markers.h"

#include <cmath>

#include "state/game_data.h"
#include "state/npc_file.h"
#include "tables/datafile/data_file.h"
#include "tables/datafile/monster_info.h"
#include "world/world_area_data.h"
#include "world/world_mgr.h"

namespace {

constexpr uint16_t kRevealingMap = 25;
constexpr uint16_t kRevealingSkillKind = 150;
constexpr int64_t kLevelReach = 3;

int32_t Round(float value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

ZoneMapFrame CurrentZoneMapFrame() {
    ZoneMapFrame frame;
    frame.mapSize = static_cast<float>(g_WorldMgr.worldSize);
    frame.dungeon = g_WorldMgr.isDungeon != 0;
    frame.scaleX = g_WorldMgr.dungeonMapScale[0];
    frame.scaleY = g_WorldMgr.dungeonMapScale[1];
    return frame;
}

ZoneMapPixel MapToPixel(const ZoneMapFrame& frame, float x, float z) {
    const float size = frame.mapSize;
    // Guards the divisions below; without a known size each point lands on 0, 0.
    if (size == 0.0f) {
        return {};
    }
    const float scaleX = frame.dungeon ? frame.scaleX : static_cast<float>(kZoneMapSize);
    const float scaleY = frame.dungeon ? frame.scaleY : static_cast<float>(kZoneMapSize);
    ZoneMapPixel pixel;
    // In a field of size 1600, the point 400, 1200 becomes 128, 128.
    if (x != 0.0f) {
        pixel.x = Round(x / size * scaleX);
    }
    // Without this test a field's z of 0 would land on the bottom edge, at 512.
    if (z != 0.0f) {
        float pz = (size - z) / size * scaleY;
        if (frame.dungeon) {
            // Shifts the picture up by the part of the scale beyond 512. With size 1024, scaleY
            // 768 and z 256, pz is 576 - 256 = 320.
            pz -= scaleY - static_cast<float>(kZoneMapSize);
        }
        pixel.z = Round(pz);
    }
    return pixel;
}

bool IsZoneMapHidden(uint16_t mapId, bool dungeon) {
    if (!dungeon && mapId != kRevealingMap) {
        return false;
    }
    return !g_GameData.HasActiveEffectOfKind(kRevealingSkillKind);
}

std::vector<MAP_MARKER> BuildMonsterAreaMarkers(const CWorldAreaData* areas, uint32_t playerLevel,
                                                const CDataFile& tables) {
    std::vector<MAP_MARKER> markers;
    if (areas == nullptr || !areas->areas) {
        return markers;
    }
    // Signed 64-bit, so that subtracting the reach at level 2 gives -1 and does not wrap round.
    const int64_t player = playerLevel;
    for (int32_t i = 0; i < areas->areaCount; ++i) {
        const WORLD_AREA& area = areas->areas[i];
        if (area.idCount <= 0 || !area.ids) {
            continue;
        }
        const int32_t first = area.ids[0];
        // The range is checked before the cast, which would otherwise turn 65537 into the valid
        // number 1.
        const MONSTER_INFO* info =
            first >= 0 && first <= 0xFFFF ? tables.GetMonsterInfo(static_cast<uint16_t>(first))
                                          : nullptr;
        if (info == nullptr) {
            continue;
        }
        const int64_t level = info->level;
        int32_t kind = -1;
        // For a level 20 player, 17 to 20 is low and 21 to 23 is high; areas outside both ranges
        // are skipped.
        if (level >= player - kLevelReach && level <= player) {
            kind = kMonsterAreaLow;
        } else if (level >= player + 1 && level <= player + kLevelReach) {
            kind = kMonsterAreaHigh;
        }
        if (kind < 0) {
            continue;
        }
        // These markers coincide, since they all use the area's centre.
        for (int32_t n = 0; n < area.idCount; ++n) {
            markers.push_back({kind, area.centreX, area.centreZ});
        }
    }
    return markers;
}

int32_t FacilityKindOfFunction(uint8_t functionType) {
    switch (functionType) {
        case 4:
        case 50:
        case 51: return kFacilityPotion;
        case 1: return kFacilityWeapon;
        case 2: return kFacilityArmour;
        case 3: return kFacilityMiscellaneous;
        case 9: return kFacilityEvent;
        default: return -1;
    }
}

std::vector<MAP_MARKER> BuildFacilityMarkers(const CWorldAreaData* areas, const CNPCFile& npcs) {
    std::vector<MAP_MARKER> markers;
    if (areas == nullptr || !areas->placements) {
        return markers;
    }
    for (int32_t i = 0; i < areas->placementCount; ++i) {
        const WORLD_NPC_POINTS& entry = areas->placements[i];
        const auto id = static_cast<uint32_t>(entry.index);
        // Stays -1 for other kinds and for ids without a record, which drops the entry below.
        int32_t kind = -1;
        switch (entry.kind) {
            case 1:
                if (const NPC_TYPE1* npc = npcs.GetNpcType1(id)) {
                    kind = FacilityKindOfFunction(npc->functionType);
                }
                break;
            case 2:
                kind = npcs.GetNpcType2(id) != nullptr ? kFacilityPortal : -1;
                break;
            case 3:
                kind = npcs.GetNpc(id, 3) != nullptr ? kFacilityBlacksmith : -1;
                break;
            case 6:
                kind = npcs.GetNpc(id, 6) != nullptr ? kFacilityWarehouse : -1;
                break;
            default:
                break;
        }
        if (kind < 0 || !entry.points) {
            continue;
        }
        for (int32_t p = 0; p < entry.pointCount; ++p) {
            // The cast cuts off the fraction, so 10.9 is stored as 10.
            markers.push_back({kind, static_cast<int32_t>(entry.points[p].x),
                               static_cast<int32_t>(entry.points[p].z)});
        }
    }
    return markers;
}
