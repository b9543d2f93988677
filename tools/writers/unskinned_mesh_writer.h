#pragma once
// Writes the unskinned mesh files: 3DO static meshes with their morph keys and 3DE effect meshes
// with their frames, little-endian in file order. Counts may be given in place of the real ones
// to make damaged files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writers/model_file_writer.h"

namespace velmor::test {

struct StaticVertexSpec {
    Float3 position{};
    Float3 normal{0, 1, 0};
    float u = 0, v = 0;
};

// One morph key: the time and a position and normal per vertex.
struct MorphKeySpec {
    int32_t time = 0;
    std::vector<Float3> positions;
    std::vector<Float3> normals;  // missing ones are written as (0, 1, 0)
};

struct StaticMeshSpec {
    std::string name = "mesh";  // written after its int32 length
    std::optional<int32_t> nameLength;
    std::vector<StaticVertexSpec> vertices;
    std::optional<int32_t> vertexCount;
    std::vector<std::array<uint16_t, 3>> triangles;
    std::optional<int32_t> triangleCount;
    int32_t endTime = 0;
    std::vector<MorphKeySpec> keys;
    std::optional<int32_t> keyCount;
};

std::vector<uint8_t> WriteStaticMeshFile(const StaticMeshSpec& spec);
// One textured quad over x, y -0.5..0.5 at z 0.5, facing -z (u, v 0..1 from the top left).
std::vector<uint8_t> WriteQuadMeshFile();

struct EffectVertexSpec {
    Float3 position{};
    float u = 0, v = 0;
};

// One frame: the time and a position and texture coordinate per vertex.
struct EffectFrameSpec {
    int32_t time = 0;
    std::vector<EffectVertexSpec> vertices;
};

struct EffectMeshSpec {
    std::string name = "effect";
    std::optional<int32_t> nameLength;
    std::vector<EffectVertexSpec> vertices;
    std::optional<int32_t> vertexCount;
    std::vector<std::array<uint16_t, 3>> triangles;
    std::optional<int32_t> triangleCount;
    int32_t endTime = 0;
    std::vector<EffectFrameSpec> frames;
    std::optional<int32_t> frameCount;
};

std::vector<uint8_t> WriteEffectMeshFile(const EffectMeshSpec& spec);

// A quad of two triangles (0 1 2, 2 1 3) over (x0, y0)..(x1, y1) at depth z, texture 0..1.
std::vector<EffectVertexSpec> EffectQuad(float x0, float y0, float x1, float y1, float z);

}  // namespace velmor::test
