#pragma once
// One vertex buffer and one 16-bit index buffer kept together with their capacities and fill
// counts. The terrain gathers the triangles of many blocks into a few such batches per frame
// and draws sub-ranges of them; the ground patch is a small fixed one. The buffers live in the
// managed pool, so a whole-buffer lock keeps the earlier contents and appends add behind them.
// Indices of each appended piece count from the piece's own first vertex; the draw passes that
// vertex as the base vertex.

#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/math/types.h"

// Position and one texture pair (20 bytes).
struct SBatchVertex1 {
    plat::math::Vec3 position;
    float u0, v0;
};
// Position and two texture pairs (28 bytes).
struct SBatchVertex2 {
    plat::math::Vec3 position;
    float u0, v0, u1, v1;
};
// Position and three texture pairs (36 bytes).
struct SBatchVertex3 {
    plat::math::Vec3 position;
    float u0, v0, u1, v1, u2, v2;
};
// Position, colour and one texture pair (24 bytes): the ground patch.
struct SGroundPatchVertex {
    plat::math::Vec3 position;
    plat::gfx::Color color;
    float u, v;
};
static_assert(sizeof(SBatchVertex1) == 20 && sizeof(SBatchVertex2) == 28 &&
              sizeof(SBatchVertex3) == 36 && sizeof(SGroundPatchVertex) == 24);

inline constexpr uint32_t kBatchFvf1 = plat::gfx::fvf::Xyz | plat::gfx::fvf::Tex(1);
inline constexpr uint32_t kBatchFvf2 = plat::gfx::fvf::Xyz | plat::gfx::fvf::Tex(2);
inline constexpr uint32_t kBatchFvf3 = plat::gfx::fvf::Xyz | plat::gfx::fvf::Tex(3);
inline constexpr uint32_t kGroundPatchFvf =
    plat::gfx::fvf::Xyz | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex(1);

inline constexpr int32_t kBatch1IndexCapacity = 54000;
inline constexpr int32_t kLayerBatchIndexCapacity = 150000;
inline constexpr int32_t kGroundPatchVertexCapacity = 25;
inline constexpr int32_t kGroundPatchIndexCapacity = 108;

struct SVertexIndexBuffer {
    // Releases both buffers and clears the pointers; a second call does nothing.
    void Release();
    // The counts go back to 0; the next append writes from the start.
    void Empty() { vertexCount = triangleCount = indexCount = 0; }

    plat::gfx::Ref<plat::gfx::IVertexBuffer> vertexBuffer;
    plat::gfx::Ref<plat::gfx::IIndexBuffer> indexBuffer;
    int32_t vertexCapacity = 0;
    int32_t indexCapacity = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    int32_t indexCount = 0;
};

// Create the buffers on the render context's device; false when one cannot be made (no index
// buffer is tried after a failed vertex buffer).
bool CreateBatch20(int32_t vertexCapacity, SVertexIndexBuffer& buffer);
bool CreateBatch28(int32_t vertexCapacity, SVertexIndexBuffer& buffer);
bool CreateBatch36(int32_t vertexCapacity, SVertexIndexBuffer& buffer);
bool CreateGroundPatchBatch(SVertexIndexBuffer& buffer);

// Appends n vertices and t triangles (3t indices) behind what the batch holds. A piece that
// does not fit the capacities, or whose buffers cannot be locked, is refused whole (false).
bool AppendBatch20(const SBatchVertex1* vertices, int32_t n, const uint16_t* indices,
                   SVertexIndexBuffer& buffer, int32_t t);
bool AppendBatch28(const SBatchVertex2* vertices, int32_t n, const uint16_t* indices,
                   SVertexIndexBuffer& buffer, int32_t t);
bool AppendBatch36(const SBatchVertex3* vertices, int32_t n, const uint16_t* indices,
                   SVertexIndexBuffer& buffer, int32_t t);
bool AppendGroundPatch(const SGroundPatchVertex* vertices, int32_t n, const uint16_t* indices,
                       SVertexIndexBuffer& buffer, int32_t t);

// Draws one appended piece: its first vertex as the base vertex, its first index and triangle
// count.
void DrawBatch20(const SVertexIndexBuffer& buffer, int32_t firstVertex, int32_t vertexCount,
                 int32_t firstIndex, int32_t triangleCount);
void DrawBatch28(const SVertexIndexBuffer& buffer, int32_t firstVertex, int32_t vertexCount,
                 int32_t firstIndex, int32_t triangleCount);
void DrawBatch36(const SVertexIndexBuffer& buffer, int32_t firstVertex, int32_t vertexCount,
                 int32_t firstIndex, int32_t triangleCount);
// The whole ground patch.
void DrawGroundPatchBatch(const SVertexIndexBuffer& buffer);
