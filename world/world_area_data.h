#pragma once
// The area data of a map ("Data/World/<map id>.svmap"): where its quest areas lie and where its
// NPCs stand, so that the map windows can mark them without the NPCs being in view. The file
// also holds a cell grid, a list of records and a list of points that the client skips.
//
// Every count is checked against the bytes that remain before anything is allocated; a
// negative count, a count beyond the file or a short record fails the whole file, which then
// leaves the object empty and is reported once with the file's path and the offset.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/math/types.h"

struct WORLD_AREA {
    int32_t idCount = 0;
    int32_t centreX = 0;
    int32_t centreZ = 0;
    int32_t halfWidthX = 0;
    int32_t halfWidthZ = 0;
    std::unique_ptr<int32_t[]> ids;  // null when idCount is 0
};

struct WORLD_NPC_POINTS {
    int32_t kind = 0;   // the NPC table kind
    int32_t index = 0;  // 1-based, as in the file
    int32_t pointCount = 0;
    std::unique_ptr<plat::math::Vec3[]> points;  // null when pointCount is 0
};

class CWorldAreaData {
public:
    // Frees every array and sets both counts to 0.
    void Clear();
    // Reads a whole file's bytes; false (and the object empty) for a damaged file.
    bool Read(std::span<const uint8_t> bytes, const char* path = "");

    int32_t areaCount = 0;
    std::unique_ptr<WORLD_AREA[]> areas;
    int32_t placementCount = 0;
    std::unique_ptr<WORLD_NPC_POINTS[]> placements;
};

// 1 when the map's file was read, 0 when it is missing or damaged (the object is then empty).
int LoadWorldAreaData(CWorldAreaData* data, int mapId);
