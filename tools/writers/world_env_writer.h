#pragma once
// Writes a map's environment file (.env: "V2", a record count and the records field by field)
// and its area data (.svmap: a skipped grid, record and point block, then the areas and the NPC
// placements). Counts and lengths may be given in place of the real ones to make damaged files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

struct EnvRecordSpec {
    int32_t startTime = 0;
    int32_t endTime = 2359;
    std::array<int32_t, 3> lightColour{255, 255, 255};
    std::array<int32_t, 3> fogColour{255, 255, 255};
    std::array<int32_t, 3> skyColour{255, 255, 255};
    std::array<std::string, 4> skyTextures;
    std::optional<int32_t> firstNameLength;  // written in place of the first name's length
    std::array<float, 6> lightFactors{0, 1, 1, 1, 1, 1};
    uint8_t weather = 0;
    int32_t transitionLength = 0;
};

struct EnvFileSpec {
    std::string tag = "V2";
    std::vector<EnvRecordSpec> records;
    std::optional<int32_t> recordCount;
};

std::vector<uint8_t> WriteEnvFile(const EnvFileSpec& spec);

struct AreaSpec {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
    std::vector<int32_t> ids;
    std::optional<int32_t> idCount;
};

struct AreaNpcPlacementSpec {
    int32_t kind = 0;
    int32_t index = 1;
    std::vector<std::array<float, 3>> points;
    std::optional<int32_t> pointCount;
};

struct AreaDataSpec {
    // The grid's ceil(N * N / 8) bytes are written as zeros; a size over 4096 writes none.
    int32_t gridSize = 0;
    int32_t skippedRecords = 0;
    int32_t skippedPoints = 0;
    std::vector<AreaSpec> areas;
    std::optional<int32_t> areaCount;
    std::vector<AreaNpcPlacementSpec> placements;
    std::optional<int32_t> placementCount;
};

std::vector<uint8_t> WriteAreaData(const AreaDataSpec& spec);

}  // namespace velmor::test
