#pragma once
// Tactics zones: four-sided areas of the maps that the server's rules treat specially. All of
// them come from one file, data/world/TacticsZone.zon, read on every map change; the world
// manager keeps them in file order and answers which zone of the current map holds a point.
//
// The file: int32 version, int32 zone count, then per zone: uint8 height mode, uint8 kind,
// [uint8 extra], corners A and B (six floats), [corners C and D (six floats), height range low
// and high (two floats)], uint16 map id, int32 name length and the name's bytes (not kept).
// The bracketed fields are present only from version 3 on.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/types.h"

struct STacticsZone {
    static constexpr uint16_t kNoMap = 65000;

    uint8_t heightMode = 0;  // 0: from -100 to 500; 1: its own range
    uint8_t kind = 1;
    uint8_t extra = 0;
    plat::math::Vec3 corners[4];  // A, B, C, D in order around the zone; only x and z count
    float low = 0.0f;             // not above high
    float high = 0.0f;
    uint16_t mapId = kNoMap;
    int32_t index = 0;  // the place in the zone list
};

inline constexpr const char* kTacticsZoneFile = "data/world/TacticsZone.zon";

// The zones of a whole file, each with its index, replacing `zones` only when the file reads
// whole. A negative or too large count or name length, or a record cut short, fails the file
// (reported once under `path`) and leaves `zones` as it was.
bool ReadTacticsZones(std::span<const uint8_t> bytes, const char* path,
                      std::vector<STacticsZone>& zones);

// Whether the point lies strictly inside the zone's four vertical walls, seen from above: its
// signed distances to the four wall planes are all below 0 or all above 0, so either winding
// works and a point on a wall, or any point of a zone whose walls have no height or no length,
// is outside. The point's height plays no part.
bool TacticsZoneHolds(const STacticsZone& zone, const plat::math::Vec3& point);

// The height span the zone display draws: -100..500 for height mode 0, the zone's own range for
// mode 1, and 0..0 for any other mode.
void TacticsZoneDrawSpan(const STacticsZone& zone, float& low, float& high);
