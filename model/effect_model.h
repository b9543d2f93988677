#pragma once
// CEffectModel: the small animated mesh (3DE file) that particle systems draw. Each frame holds a
// position and texture coordinate per vertex; a draw fills the render device's shared colour
// buffer (position, diffuse colour, one texture coordinate; 24 bytes a vertex) from the frame of
// a time, scaled and in one colour, and draws the model's triangles from there. The shared
// buffer holds kMaxEffectModelVertices vertices, so a larger model does not load.
//
// 3DE layout (little-endian): int32 nameLength, the name (skipped; at most kMeshMaxNameLength),
// int32 vertexCount, vertexCount x {position 3 x float, 4 unused bytes, u, v}, int32
// triangleCount, triangleCount x 3 uint16, int32 endTime, int32 frameCount (below 0 or above
// kMaxEffectModelFrames: the model is still, endTime and frameCount 0), frameCount x {int32 time,
// vertexCount x {position 3 x float, u, v}}. A still model gets one frame at time 0 from the
// vertex records.
//
// Main thread only. The effect-model cache owns these objects and keeps m_nUseCount.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/math/types.h"

class qzByteReader;

inline constexpr int32_t kMaxEffectModelVertices = 10000;  // 240,000 bytes of 24-byte vertices
inline constexpr int32_t kMaxEffectModelFrames = 150;

// The vertex of the shared colour buffer.
struct SEffectVertex {
    float x, y, z;
    plat::gfx::Color color;
    float u, v;
};
static_assert(sizeof(SEffectVertex) == 24, "the shared colour buffer holds 24-byte vertices");

inline constexpr uint32_t kEffectVertexFvf =
    plat::gfx::fvf::Xyz | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex1;

struct SEffectModelFrame {
    std::vector<plat::math::Vec3> positions;
    std::vector<float> u;
    std::vector<float> v;
    int32_t time = 0;
};

// Four float channels to A8R8G8B8: 1 or above is 255, 0 or below is 0, else channel x 255 + 0.5
// truncated.
plat::gfx::Color PackEffectColour(const plat::gfx::ColorValue& colour);

// Frames a second of an effect model's speed type; 0 for the types that do not advance (17..254
// and anything outside 0..255).
float EffectModelSpeed(int32_t speedType);

class CEffectModel {
public:
    CEffectModel() = default;
    ~CEffectModel() = default;
    CEffectModel(const CEffectModel&) = delete;
    CEffectModel& operator=(const CEffectModel&) = delete;

    // Reads a 3DE file of the mounted assets. False (the model left empty, the problem reported
    // once) for a missing or damaged file, more than kMaxEffectModelVertices vertices, or an
    // index buffer that cannot be made. A triangle that names a missing vertex is left out
    // (reported).
    bool Load(const char* path);
    // The same from bytes in memory; path names them in reports.
    bool Build(std::span<const uint8_t> bytes, const char* path = "");
    // Frees the frames and the index buffer; counts go to 0.
    void Free();

    // time += frame time x speed(speedType); past endTime it becomes 0 with wrap, else endTime.
    void AdvanceTime(float& time, int32_t speedType, bool wrap) const;
    // Writes m_nVertexCount vertices of the frame of the time into the shared colour buffer
    // (one discard lock): positions x scale, one colour, u and v; lastVertex is the last
    // position written. Nothing for an empty model or when the lock fails.
    void FillVertices(float time, const plat::gfx::ColorValue& colour, float scale);
    // The filled vertices with the model's triangles: culling and lighting off, depth test on,
    // depth writes as [VIDEO] CLOAK, texture x diffuse on stage 0 for colour and alpha, blending
    // on. Nothing for a model without vertices or triangles.
    void Draw(plat::gfx::IDevice& device) const;

    std::vector<SEffectModelFrame> m_Frames;
    int32_t m_nEndTime = 0;
    int32_t m_nFrameCount = 0;
    float m_fRadius = 0.0f;
    plat::math::Vec3 m_vLastVertex;
    plat::gfx::Ref<plat::gfx::IIndexBuffer> m_pIndexBuffer;
    int32_t m_nVertexCount = 0;
    int32_t m_nTriangleCount = 0;
    int32_t m_nIndexCount = 0;
    int16_t m_nUseCount = 0;
};
