#pragma once
// Writes the tactics zone file (TacticsZone.zon): the version, the zone count and the records
// field by field; records of version 2 or less leave out the extra value, corners C and D and
// the height range. A count or a name length may be given in place of the real one, and bytes
// may be cut from the end, to make damaged files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

struct TacticsZoneSpec {
    uint8_t heightMode = 1;
    uint8_t kind = 1;
    uint8_t extra = 0;
    // Corners A, B, C and D as (x, y, z).
    std::array<std::array<float, 3>, 4> corners{};
    float low = 0.0f;
    float high = 10.0f;
    uint16_t mapId = 1;
    std::string name = "zone";
    std::optional<int32_t> nameLength;  // written in place of the name's length
};

struct TacticsZoneFileSpec {
    int32_t version = 3;
    std::vector<TacticsZoneSpec> zones;
    std::optional<int32_t> zoneCount;
    size_t cutBytes = 0;  // taken off the end of the file
};

// A zone over the square (x0, z0)..(x1, z1), its corners running A (x0, z0), B (x1, z0),
// C (x1, z1), D (x0, z1).
TacticsZoneSpec SquareTacticsZone(float x0, float z0, float x1, float z1, uint16_t mapId,
                                  uint8_t kind);

std::vector<uint8_t> WriteTacticsZones(const TacticsZoneFileSpec& spec);

}  // namespace velmor::test
