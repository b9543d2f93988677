/*
 * Fills and draws shared vertex and index buffers for four vertex layouts. The public functions
 * are thin wrappers that pass a layout's stride and FVF to the common Create, Append and Draw.
 * Append places each piece behind the earlier ones and advances the counts, and Draw picks a piece
 * out again by its first vertex and first index. The buffer does not record its layout, so one
 * batch must be created, filled and drawn through functions of the same layout.
 */
#include "scene/render/vertex_index_batch.h"

#include <cstring>

#include "scene/render/render_context.h"

using plat::gfx::Format;
using plat::gfx::IDevice;
using plat::gfx::Pool;
using plat::gfx::Result;

namespace {

// The fill counts are not touched here, nor by Release, so a batch that is rebuilt after use needs
// Empty() before its next append. When only the index buffer fails, the vertex buffer stays in b;
// Append and Draw test for both and refuse such a batch.
bool Create(uint32_t stride, uint32_t fvfBits, int32_t vertexCapacity, int32_t indexCapacity,
            SVertexIndexBuffer& b) {
    b.vertexCapacity = vertexCapacity;
    IDevice* device = SRenderContext::Get()->device;
    if (device == nullptr || vertexCapacity <= 0) {
        return false;
    }
    b.vertexBuffer =
        device->CreateVertexBuffer(static_cast<uint32_t>(vertexCapacity) * stride,
                                   plat::gfx::usage::WriteOnly, fvfBits, Pool::Managed);
    if (!b.vertexBuffer) {
        return false;
    }
    b.indexCapacity = indexCapacity;
    // Two bytes per 16-bit index: a capacity of 54000 takes 108000 bytes and holds 18000
    // triangles.
    b.indexBuffer =
        device->CreateIndexBuffer(static_cast<uint32_t>(indexCapacity) * 2,
                                  plat::gfx::usage::WriteOnly, Format::Index16, Pool::Managed);
    return static_cast<bool>(b.indexBuffer);
}

bool Append(const void* vertices, uint32_t stride, int32_t n, const uint16_t* indices,
            SVertexIndexBuffer& b, int32_t t) {
    if (n < 0 || t < 0 || (n > 0 && vertices == nullptr) || (t > 0 && indices == nullptr) ||
        !b.vertexBuffer || !b.indexBuffer) {
        return false;
    }
    // Widened before multiplying, because 800000000 triangles would need 2400000000 indices, more
    // than an int32_t holds.
    const int64_t indexAdd = static_cast<int64_t>(t) * 3;
    // Both capacities are checked before either lock, so a piece that does not fit writes nothing.
    // Filling a buffer exactly to its capacity is allowed.
    if (static_cast<int64_t>(b.vertexCount) + n > b.vertexCapacity ||
        static_cast<int64_t>(b.indexCount) + indexAdd > b.indexCapacity) {
        return false;
    }
    // Whole-buffer locks with discard: the buffers are managed, so earlier pieces stay.
    void* data = nullptr;
    if (b.vertexBuffer->Lock(0, 0, &data, plat::gfx::lock::Discard) != Result::Ok) {
        return false;
    }
    // The offset is in bytes: behind 100 vertices of 28 bytes the copy starts at byte 2800.
    std::memcpy(static_cast<uint8_t*>(data) + static_cast<size_t>(b.vertexCount) * stride, vertices,
                static_cast<size_t>(n) * stride);
    b.vertexBuffer->Unlock();
    // If this lock fails, the vertices are already copied but the counts have not moved, so the
    // next append overwrites them.
    if (b.indexBuffer->Lock(0, 0, &data, plat::gfx::lock::Discard) != Result::Ok) {
        return false;
    }
    // Here the offset counts indices, not bytes, as the pointer is a uint16_t pointer. The values
    // are copied unchanged and stay relative to the piece.
    std::memcpy(static_cast<uint16_t*>(data) + b.indexCount, indices,
                static_cast<size_t>(indexAdd) * sizeof(uint16_t));
    b.indexBuffer->Unlock();
    // To draw the piece later, the caller notes vertexCount and indexCount before appending. A
    // piece of 4 vertices and 2 triangles added at 100 and 150 leaves 104 and 156, and is drawn
    // with first vertex 100 and first index 150.
    b.vertexCount += n;
    b.indexCount += static_cast<int32_t>(indexAdd);
    b.triangleCount += t;
    return true;
}

void Draw(const SVertexIndexBuffer& b, uint32_t stride, uint32_t fvfBits, int32_t firstVertex,
          int32_t vertexCount, int32_t firstIndex, int32_t triangleCount) {
    IDevice* device = SRenderContext::Get()->device;
    if (device == nullptr || !b.vertexBuffer || !b.indexBuffer || vertexCount <= 0 ||
        triangleCount <= 0 || firstIndex < 0) {
        return;
    }
    device->SetFVF(fvfBits);
    device->SetStreamSource(0, b.vertexBuffer.Get(), 0, stride);
    device->SetIndices(b.indexBuffer.Get());
    // The base vertex is added to each index, so index 2 of a piece that starts at vertex 100
    // reads vertex 102. The 0 after it is the lowest index used, counted from that base.
    device->DrawIndexedPrimitive(
        plat::gfx::PrimitiveType::TriangleList, firstVertex, 0, static_cast<uint32_t>(vertexCount),
        static_cast<uint32_t>(firstIndex), static_cast<uint32_t>(triangleCount));
}

}  // namespace

void SVertexIndexBuffer::Release() {
    vertexBuffer.Reset();
    indexBuffer.Reset();
}

bool CreateBatch20(int32_t vertexCapacity, SVertexIndexBuffer& buffer) {
    return Create(sizeof(SBatchVertex1), kBatchFvf1, vertexCapacity, kBatch1IndexCapacity, buffer);
}
bool CreateBatch28(int32_t vertexCapacity, SVertexIndexBuffer& buffer) {
    return Create(sizeof(SBatchVertex2), kBatchFvf2, vertexCapacity, kLayerBatchIndexCapacity,
                  buffer);
}
bool CreateBatch36(int32_t vertexCapacity, SVertexIndexBuffer& buffer) {
    return Create(sizeof(SBatchVertex3), kBatchFvf3, vertexCapacity, kLayerBatchIndexCapacity,
                  buffer);
}
bool CreateGroundPatchBatch(SVertexIndexBuffer& buffer) {
    // Fixed sizes: 25 vertices of 24 bytes make 600 bytes, and 108 indices make 36 triangles.
    return Create(sizeof(SGroundPatchVertex), kGroundPatchFvf, kGroundPatchVertexCapacity,
                  kGroundPatchIndexCapacity, buffer);
}

bool AppendBatch20(const SBatchVertex1* vertices, int32_t n, const uint16_t* indices,
                   SVertexIndexBuffer& buffer, int32_t t) {
    return Append(vertices, sizeof(SBatchVertex1), n, indices, buffer, t);
}
bool AppendBatch28(const SBatchVertex2* vertices, int32_t n, const uint16_t* indices,
                   SVertexIndexBuffer& buffer, int32_t t) {
    return Append(vertices, sizeof(SBatchVertex2), n, indices, buffer, t);
}
bool AppendBatch36(const SBatchVertex3* vertices, int32_t n, const uint16_t* indices,
                   SVertexIndexBuffer& buffer, int32_t t) {
    return Append(vertices, sizeof(SBatchVertex3), n, indices, buffer, t);
}
bool AppendGroundPatch(const SGroundPatchVertex* vertices, int32_t n, const uint16_t* indices,
                       SVertexIndexBuffer& buffer, int32_t t) {
    return Append(vertices, sizeof(SGroundPatchVertex), n, indices, buffer, t);
}

void DrawBatch20(const SVertexIndexBuffer& buffer, int32_t firstVertex, int32_t vertexCount,
                 int32_t firstIndex, int32_t triangleCount) {
    Draw(buffer, sizeof(SBatchVertex1), kBatchFvf1, firstVertex, vertexCount, firstIndex,
         triangleCount);
}
void DrawBatch28(const SVertexIndexBuffer& buffer, int32_t firstVertex, int32_t vertexCount,
                 int32_t firstIndex, int32_t triangleCount) {
    Draw(buffer, sizeof(SBatchVertex2), kBatchFvf2, firstVertex, vertexCount, firstIndex,
         triangleCount);
}
void DrawBatch36(const SVertexIndexBuffer& buffer, int32_t firstVertex, int32_t vertexCount,
                 int32_t firstIndex, int32_t triangleCount) {
    Draw(buffer, sizeof(SBatchVertex3), kBatchFvf3, firstVertex, vertexCount, firstIndex,
         triangleCount);
}
void DrawGroundPatchBatch(const SVertexIndexBuffer& buffer) {
    // Everything is drawn with base vertex 0, so the indices must count from the start of the
    // batch. That holds for a patch appended as one piece; a second piece with its own numbering
    // would pick up the first piece's vertices.
    Draw(buffer, sizeof(SGroundPatchVertex), kGroundPatchFvf, 0, buffer.vertexCount, 0,
         buffer.triangleCount);
}
