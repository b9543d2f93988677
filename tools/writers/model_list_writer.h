#pragma once
// Writes the model lists: character part lists (.MLT, "ML2") and item model lists ("ITM",
// "IT2"), little-endian in file order. Names are written with their terminator, the length
// counting it. Counts may be given in place of the real ones to make damaged files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

struct PartListEntrySpec {
    int32_t meshIndex = 0;
    int32_t textureIndex = 0;
    int32_t kind = 0;
};

struct PartListSpec {
    std::string magic = "ML2";
    std::vector<std::string> meshNames;
    std::optional<int32_t> meshCount;
    std::vector<std::string> textureNames;
    std::optional<int32_t> textureCount;
    std::vector<PartListEntrySpec> entries;
    std::optional<int32_t> entryCount;
};

std::vector<uint8_t> WritePartList(const PartListSpec& spec);

struct ItemPlacementSpec {
    int32_t bone = 0;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};  // x, y, z, w
};

inline constexpr int kItemPlacementCount = 32;

struct ItemModelEntrySpec {
    int32_t meshIndex = 0;
    int32_t textureIndex = 0;
    int32_t glowKind = -1;
    int32_t trailBone = 0;
    int32_t trailEnabled = 0;  // non-zero writes the trail block
    int32_t trailParam = 0;
    std::array<uint8_t, 3> trailColour{};
    uint8_t trailByte = 0;
    float trailStart = 0;
    float trailEnd = 0;
    int32_t extraValue = 0;
    // IT2 only: the 32 placements, those not given written as zeros.
    std::vector<ItemPlacementSpec> placements;
};

struct ItemModelListSpec {
    std::string magic = "ITM";  // "IT2" writes the placements of every entry
    std::vector<std::string> meshNames;
    std::optional<int32_t> meshCount;
    std::vector<std::string> textureNames;
    std::optional<int32_t> textureCount;
    std::vector<ItemModelEntrySpec> entries;
    std::optional<int32_t> entryCount;
};

std::vector<uint8_t> WriteItemModelList(const ItemModelListSpec& spec);

}  // namespace velmor::test
