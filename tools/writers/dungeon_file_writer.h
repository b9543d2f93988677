#pragma once
// Writes dungeon mesh files: the mesh box, texture names, lightmap count and the octree of
// nodes with their batches, chunks, collision blocks and children, little-endian in file order.
// Counts may be given in place of the real ones to make damaged files.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/writers/entity_file_writer.h"

namespace velmor::test {

struct DungeonVertex {
    Float3 position{};
    Float3 normal{0, 1, 0};
    uint32_t colour = 0xFFFFFFFF;
    float u = 0, v = 0;
    float lu = 0, lv = 0;
};

struct DungeonChunkSpec {
    int32_t lightmap = 0;
    std::vector<DungeonVertex> vertices;
    std::optional<int32_t> vertexCount;
    std::vector<uint16_t> indices;
    std::optional<int32_t> triangleCount;
};

struct DungeonBatchSpec {
    int32_t texture = 0;
    std::vector<DungeonChunkSpec> chunks;
    std::optional<int32_t> chunkCount;
};

struct DungeonNodeSpec {
    std::array<float, 6> region{-1000, -1000, -1000, 1000, 1000, 1000};
    std::array<float, 6> geometry{-1000, -1000, -1000, 1000, 1000, 1000};
    std::vector<DungeonBatchSpec> batches;
    std::optional<int32_t> batchCount;
    std::optional<CollisionSpec> collision;  // none writes flag 0
    std::array<std::shared_ptr<DungeonNodeSpec>, 8> children{};
};

struct DungeonSpec {
    std::array<float, 6> box{-1000, -1000, -1000, 1000, 1000, 1000};
    std::vector<std::string> textures;
    std::optional<int32_t> textureCount;
    int32_t lightmapCount = 0;
    std::optional<DungeonNodeSpec> root;  // none writes octree flag 0
};

std::vector<uint8_t> WriteDungeon(const DungeonSpec& spec);

// A square floor from (x0, z0) to (x1, z1) at height y, two triangles facing up (wound so that
// a downward ray hits them).
DungeonChunkSpec FloorChunk(float x0, float z0, float x1, float z1, float y);
// The same square facing down, a ceiling.
DungeonChunkSpec CeilingChunk(float x0, float z0, float x1, float z1, float y);

}  // namespace velmor::test
