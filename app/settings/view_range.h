#pragma once
// View and fog distances by object kind, set by the view-range level of the settings and read
// by the world's update and render passes.

#include <cstdint>

// What the loaded world tells the distances: the world file's view-limit flag and the current
// map. The world manager writes both; maps 39, 40, 60 and 81 lift the limit.
struct WorldViewLimit {
    uint8_t m_bViewLimit = 0;
    int32_t m_nMapId = 0;
};

extern WorldViewLimit g_WorldViewLimit;

bool IsViewLimitLiftedMap(int32_t mapId);

// Level 0 (LOW), 1 (MIDDLE) or 2 (HIGH) fills the distance table; any other level changes nothing.
void SetViewRange(int32_t level);

// The distance of object kind 0..8; kind 3 is a fixed 400. While the world limits the view,
// kinds 0, 3, 4 give 100 and kinds 5, 6, 8 give 50. Any other kind gives 50.
float GetViewDistance(int32_t kind);

// The distance table of start-up, before a level is chosen.
void SetStartupViewDistances();
