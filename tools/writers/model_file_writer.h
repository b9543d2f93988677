#pragma once
// Writes the model files the skinned meshes and animations read: 3DC meshes, ALT action lists
// and ANI animations, little-endian in file order. Counts may be given in place of the real ones
// to make damaged files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

using Float3 = std::array<float, 3>;

using Float16 = std::array<float, 16>;  // a 4x4 matrix, row by row
inline constexpr Float16 kIdentity16 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct MeshVertexSpec {
    Float3 position{};
    std::array<float, 3> weights{1, 0, 0};  // version 333 writes weights[0] only
    std::array<uint8_t, 4> bones{};
    Float3 normal{0, 1, 0};
    float u = 0, v = 0;
};

struct MeshFileSpec {
    int32_t header = 444;  // 332 or less: the length of the name that follows
    std::string name;      // written when the header is 332 or less, padded to its length
    std::vector<Float16> boneOffsets;
    std::optional<int32_t> boneCount;
    std::vector<MeshVertexSpec> vertices;
    std::optional<int32_t> vertexCount;
    std::vector<std::array<uint16_t, 3>> triangles;
    std::optional<int32_t> triangleCount;
};

// A square over x, y -0.8..0.8 at z 0.5 facing -z on bone 0 (u 0 on the left, 1 on the right);
// with bones, its two right corners ride on bone `lastBone` as well.
MeshFileSpec SquareMeshSpec(uint8_t lastBone = 0);

std::vector<uint8_t> WriteMeshFile(const MeshFileSpec& spec);

struct ActionEntrySpec {
    std::string name;  // empty writes nameLength 0 and nothing more
    std::array<int32_t, 6> values{};
};

struct ActionListSpec {
    std::string magic = "AL3";
    std::vector<ActionEntrySpec> entries;
    std::optional<int32_t> count;
};

std::vector<uint8_t> WriteActionList(const ActionListSpec& spec);
// A list of one action: the named animation, its first value 1.
std::vector<uint8_t> WriteActionListOfOne(const std::string& animation);
// A float's bits as an action value (hit frames).
int32_t FloatBits(float value);

struct RotationKeySpec {
    int32_t frame = 0;
    std::array<float, 4> quaternion{0, 0, 0, 1};  // x, y, z, w
};

struct PositionKeySpec {
    int32_t frame = 0;
    Float3 position{};
};

struct AniBoneSpec {
    int32_t parent = -1;
    Float16 bind = kIdentity16;
    std::vector<RotationKeySpec> rotationKeys;
    std::optional<int32_t> rotationKeyCount;
    std::vector<PositionKeySpec> positionKeys;
    std::optional<int32_t> positionKeyCount;
};

struct AniFileSpec {
    bool v2 = true;  // the "ANI_V2" header
    int32_t firstValue = 0;
    int32_t endFrame = 30;
    std::vector<AniBoneSpec> bones;
    std::optional<uint16_t> boneCount;
};

std::vector<uint8_t> WriteAnimation(const AniFileSpec& spec);

// A translation matrix, row-vector convention.
Float16 Translation16(float x, float y, float z);

}  // namespace velmor::test
