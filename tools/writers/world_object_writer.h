#pragma once
// Writes the world file's object section (collision boxes, area boxes, box groups, named
// objects, NPC placements) little-endian in file order, and UTF-16 text files. Counts may be
// given in place of the real ones to make damaged sections.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writers/entity_file_writer.h"
#include "tools/writers/world_file_writer.h"

namespace velmor::test {

struct TurnedBoxSpec {
    std::array<float, 6> box{0, 0, 0, 1, 1, 1};
    float angle = 0;
};

struct AreaBoxSpec {
    std::array<float, 6> box{0, 0, 0, 1, 1, 1};
    float angle = 0;
    std::string name;
    std::array<int32_t, 6> values{};
};

struct BoxGroupSpec {
    std::vector<TurnedBoxSpec> boxes;
    std::optional<int32_t> count;
};

struct NamedObjectSpec {
    std::array<float, 6> box{0, 0, 0, 1, 1, 1};
    float angle = 0;
    std::string name;
    std::string text;
    int32_t kind = 0;
    int32_t value = 0;
};

struct NpcPlacementSpec {
    int32_t type = 1;
    int32_t typeId = 1;
    Float3 position{};
    float angle = 0;
    std::vector<Float3> points;
};

struct WorldObjectSpec {
    std::vector<TurnedBoxSpec> collisionBoxes;
    std::vector<AreaBoxSpec> areaBoxes;
    std::vector<BoxGroupSpec> groups;
    std::vector<NamedObjectSpec> named;
    std::vector<NpcPlacementSpec> npcs;
    // The placement count the file gives; by default the records plus their points.
    std::optional<int32_t> npcCount;
};

std::vector<uint8_t> WriteWorldObjects(const WorldObjectSpec& spec);

// UTF-16 little-endian text, with the byte-order mark unless told otherwise.
std::vector<uint8_t> WriteUtf16Text(const std::u16string& text, bool byteOrderMark = true);

}  // namespace velmor::test
