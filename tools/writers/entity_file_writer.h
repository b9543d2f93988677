#pragma once
// Writes the scene entities' files: static models, vertex-animated models, motion scripts and
// the world file's entity, animate-object, door and ladder sections, little-endian in file
// order. Counts may be given in place of the real ones to make damaged files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writers/byte_writer.h"

namespace velmor::test {

struct EntityVertex {
    Float3 position{};
    Float3 normal{0, 1, 0};
    uint32_t colour = 0xFFFFFFFF;
    float u = 0, v = 0;
};

struct ModelPartSpec {
    std::string texture;  // written with its terminator; empty writes L = 0
    std::optional<int32_t> nameLength;
    std::vector<EntityVertex> vertices;  // for a vani part: frame 0 first, then each frame
    std::optional<int32_t> vertexCount;
    std::vector<uint16_t> indices;
    std::optional<int32_t> triangleCount;
};

struct CollisionSpec {
    std::vector<Float3> positions;
    std::vector<uint16_t> indices;
    std::optional<int32_t> triangleCount;
};

struct StaticModelSpec {
    std::array<float, 6> box{0, 0, 0, 1, 1, 1};
    std::vector<ModelPartSpec> parts;
    std::optional<int32_t> partCount;
    std::optional<std::array<float, 6>> secondBox = std::array<float, 6>{};
    std::optional<CollisionSpec> collision;  // none writes flag 0
    bool writeFlag = true;
};
std::vector<uint8_t> WriteStaticModel(const StaticModelSpec& spec);

struct VaniModelSpec {
    std::array<float, 4> sphere{0, 0, 0, 1};
    std::array<float, 6> box{0, 0, 0, 1, 1, 1};
    int32_t frameCount = 1;
    int32_t frameTime = 100;
    // vertices hold frameCount blocks of vertexCount each.
    std::vector<ModelPartSpec> parts;
    std::array<float, 6> secondBox{};
    std::optional<CollisionSpec> collision;
};
std::vector<uint8_t> WriteVaniModel(const VaniModelSpec& spec);

struct ManiSpec {
    int32_t tickInterval = 33;
    int32_t swingOn = 0;
    Float3 swingAxis{1, 0, 0};
    float swingLimit = 0, swingStep = 0, spare = 0;
    int32_t swingHold = 0;
    int32_t orbitOn = 0;
    Float3 orbitAxis{1, 0, 0};
    float orbitStep = 0, orbitRadius = 0;
    int32_t spinOn = 0;
    Float3 spinAxis{0, 0, 1};
    float spinStep = 0;
    uint16_t travelOn = 0, travelWait = 0;
    Float3 travelDirection{1, 0, 0};
    float travelSpeed = 0, travelAcceleration = 1, travelLength = 0;
};
std::vector<uint8_t> WriteMani(const ManiSpec& spec);

struct PlacementSpec {
    int32_t modelIndex = 0;
    Float3 position{};
    Float3 facing{0, 0, 1};
    Float3 up{0, 1, 0};
};
// Model names, then placements (a short last record with truncateLast bytes cut).
std::vector<uint8_t> WriteEntitySection(const std::vector<std::string>& names,
                                        const std::vector<PlacementSpec>& placements,
                                        size_t truncateLast = 0);

struct AnimatePlacementSpec {
    int32_t buildingIndex = 0;
    int32_t scriptIndex = 0;
    Float3 position{};
    Float3 facing{0, 0, 1};
    Float3 up{0, 1, 0};
};
std::vector<uint8_t> WriteAnimateSection(const std::vector<std::string>& scripts,
                                         const std::vector<AnimatePlacementSpec>& placements);

struct DoorSpec {
    PlacementSpec placement;
    int32_t kind = 5;
    float swingLimit = 90, slideLimit = 3, slideSpeed = 1, swingSpeed = 12;
    int32_t ignored = 0;
    int32_t autoCloseDelay = 30000;
    int32_t valueA = 0, valueB = 0;
};
std::vector<uint8_t> WriteDoorSection(const std::vector<std::string>& names,
                                      const std::vector<DoorSpec>& singles,
                                      const std::vector<std::array<DoorSpec, 2>>& pairs);

}  // namespace velmor::test
