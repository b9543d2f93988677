#pragma once
// C3DOMesh: the unskinned mesh of ground items, held weapons, arrows and the sky dome (3DO
// file), reference counted, with optional morph keys (whole-mesh positions and normals per key
// time) that rewrite its vertex buffer when its time is set.
//
// 3DO layout (little-endian): int32 nameLength, the name (skipped; at most kMeshMaxNameLength),
// int32 vertexCount, vertexCount x {position 3 x float, normal 3 x float, u, v}, int32
// triangleCount, triangleCount x 3 uint16, int32 endTime, int32 keyCount, keyCount x {int32
// time, vertexCount x {position 3 x float, normal 3 x float}}.
//
// Main thread only. A mesh that loads asynchronously is queued on the file reads
// (mesh_file_reads.h) and collected by PollAsyncLoad each frame.

#include <cstdint>
#include <span>
#include <vector>

#include "model/animation.h"
#include "platform/gfx/device.h"
#include "platform/math/types.h"

// The vertex of a static mesh's buffer.
struct SStaticVertex {
    float position[3];
    float normal[3];
    float u, v;
};
static_assert(sizeof(SStaticVertex) == 32, "a static mesh vertex is 32 bytes");

inline constexpr uint32_t kStaticVertexFvf =
    plat::gfx::fvf::Xyz | plat::gfx::fvf::Normal | plat::gfx::fvf::Tex1;

struct SMorphKey {
    std::vector<plat::math::Vec3> positions;
    std::vector<plat::math::Vec3> normals;
    int32_t time = 0;
};

class C3DOMesh {
public:
    C3DOMesh() = default;
    ~C3DOMesh();
    C3DOMesh(const C3DOMesh&) = delete;
    C3DOMesh& operator=(const C3DOMesh&) = delete;

    // Path "folder/fileName" and the asynchronous flag. True.
    bool SetFile(const char* folder, const char* fileName, bool asyncLoad);
    // A reference. Asynchronous: queues the read unless the reader still holds the last one and
    // counts nothing. Otherwise the first reference loads, and the count goes up even when the
    // load failed, so a missing file is not tried again.
    C3DOMesh* Acquire();
    // Each frame, for an asynchronous mesh: a finished read builds the mesh when nothing holds it
    // yet and adds one reference; the request is dropped. Nothing is ever queued here.
    void PollAsyncLoad();
    // Reads the file (true at once for an asynchronous mesh). False, without buffers and keys,
    // for a missing or damaged file (reported once); a triangle naming a missing vertex is left
    // out (reported).
    bool Load(const char* path);
    // The same from bytes in memory.
    bool Build(std::span<const uint8_t> bytes);
    // The remaining count: 0 stays 0; the last reference releases the buffers (the morph keys
    // stay until the next load or the destructor).
    int32_t Release();
    void ReleaseBuffers();

    // The indexed triangle list of the mesh's buffers (stride 32); nothing without them. World
    // transform, texture and states are the caller's.
    void Draw(plat::gfx::IDevice& device) const;

    // 0 without keys (nothing changes). Otherwise stores the time, which becomes 0 past endTime
    // (then the result is 1, else 0), and rebuilds the vertices for it.
    int32_t SetAnimTime(float time);
    // Positions and normals of the current time into the vertex buffer (texture coordinates
    // stay): key k as it is at or past the last key, else blended with key k + 1, normals not
    // renormalised. Nothing without a vertex buffer or keys.
    void UpdateMorph();
    // Widens maxX and maxY to the largest |x / z| and |y / z| of the buffer's positions placed by
    // world and seen through view.
    void MeasureExtent(const plat::math::Matrix& world, float& maxX, float& maxY,
                       const plat::math::Matrix& view) const;

    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pVertexBuffer;
    plat::gfx::Ref<plat::gfx::IIndexBuffer> m_pIndexBuffer;
    int32_t m_nVertexCount = 0;
    int32_t m_nTriangleCount = 0;
    int32_t m_nIndexCount = 0;
    std::vector<SMorphKey> m_MorphKeys;
    float m_fTime = 0.0f;
    int32_t m_nEndTime = 0;
    int32_t m_nKeyCount = 0;
    char m_szPath[kModelPathSize] = {};
    uint16_t m_nRefCount = 0;
    uint8_t m_bAsyncLoad = 0;
    uint64_t m_nAsyncRequest = 0;

private:
    bool Build(std::span<const uint8_t> bytes, const char* path);
};
