#pragma once
// A square tactics zone of a kind, 100 units wide around the origin, on the current map.

#include <cstdint>

#include "state/game_data.h"
#include "world/tactics_zones.h"
#include "world/world_mgr.h"

namespace velmor::test {

inline void AddTacticsZoneAroundOrigin(uint8_t kind) {
    STacticsZone zone;
    zone.kind = kind;
    zone.low = -100.0f;
    zone.high = 500.0f;
    zone.mapId = g_GameData.m_MapId;
    zone.corners[0] = {-50.0f, 0.0f, -50.0f};
    zone.corners[1] = {50.0f, 0.0f, -50.0f};
    zone.corners[2] = {50.0f, 0.0f, 50.0f};
    zone.corners[3] = {-50.0f, 0.0f, 50.0f};
    zone.index = static_cast<int32_t>(g_WorldMgr.tacticsZones.size());
    g_WorldMgr.tacticsZones.push_back(zone);
}

}  // namespace velmor::test
