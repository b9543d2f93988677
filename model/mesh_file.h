#pragma once
// The contents of a skinned mesh file (3DC): the version, the bone offset matrices, the vertices
// in their 48-byte memory form and the triangle list. Every count is checked against the bytes
// left before anything is allocated; a triangle that names a missing vertex is dropped.
//
// File layout (little-endian): int32 header (above 332 the version, else the length of a name
// that follows and is skipped, version 333), int32 boneCount, boneCount 4x4 float matrices,
// int32 vertexCount, the vertices (40 bytes in version 333, 48 in 444, 36 in any other), int32
// triangleCount, triangleCount x 3 uint16 indices.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/types.h"

class qzByteReader;

// The mesh vertex in memory, the same for both drawing layouts and the layout of the skinned
// vertex declaration: the fourth weight is 1 - weights[0] - weights[1] - weights[2].
struct SMeshVertex {
    float position[3];
    float weights[3];
    uint8_t bones[4];
    float normal[3];
    float u, v;
};
static_assert(sizeof(SMeshVertex) == 48, "the skinned vertex is 48 bytes");

// A vertex after software skinning: position, normal, one texture coordinate.
struct SSkinnedVertex {
    float position[3];
    float normal[3];
    float u, v;
};
static_assert(sizeof(SSkinnedVertex) == 32, "the shared skinning buffer holds 32-byte vertices");

inline constexpr int32_t kMeshNamedVersion = 333;  // a file that starts with a name
inline constexpr int32_t kMeshWeightedVersion = 444;
// Longest name a file may carry before its bones.
inline constexpr int32_t kMeshMaxNameLength = 260;

struct S3DCContents {
    int32_t version = 0;
    std::vector<plat::math::Matrix> boneOffsets;
    std::vector<SMeshVertex> vertices;
    std::vector<uint16_t> indices;  // whole triangles only
    int32_t droppedTriangles = 0;   // triangles that named a missing vertex
};

// Reads a whole 3DC file. False (with the reader's failure recorded) for a negative count, a
// count beyond the bytes left, a short read or a name longer than kMeshMaxNameLength.
bool Read3DC(qzByteReader& source, S3DCContents& out);

// The triangle list that ends a mesh file's geometry: a count, then three 16-bit indices per
// triangle. A triangle naming a vertex at or beyond vertexCount is left out and counted in
// dropped. False (with the reader's failure recorded) for a bad count or a short read.
bool ReadMeshTriangles(qzByteReader& source, size_t vertexCount, std::vector<uint16_t>& indices,
                       int32_t& dropped);

// Reports the triangles a mesh file left out, if any, against its path.
void ReportDroppedTriangles(std::string_view path, int32_t dropped, size_t vertexCount);

// The size of one vertex record in the file for a version.
int32_t MeshVertexRecordSize(int32_t version);
