/*
 * Reads a 3DE mesh into key frames and an index buffer, then draws it through a vertex buffer that
 * other renderers also fill. Loading parses into a temporary and moves the result into the model
 * only when nothing more can fail, so a failed load leaves the model empty. At run time a caller
 * advances its own time value, fills the shared buffer for that time and then draws. The fill and
 * the draw must follow each other directly, because another user of the buffer would replace the
 * vertices in between.
 */
#include "model/effect_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "model/key_search.h"
#include "model/mesh_file.h"
#include "scene/entity/section_reader.h"

using namespace plat::gfx;
using plat::math::Vec3;

namespace {

// Parse result kept apart from the model, so a file that breaks off halfway never leaves a
// half-filled CEffectModel.
struct S3DEContents {
    std::vector<SEffectModelFrame> frames;
    std::vector<uint16_t> indices;
    int32_t vertexCount = 0;
    int32_t endTime = 0;
    float radius = 0.0f;
    int32_t droppedTriangles = 0;
};

bool ReadName(qzByteReader& source) {
    int32_t length = 0;
    if (!source.ReadI32(length, "name length")) {
        return false;
    }
    // Tested before the cast to uint64_t below, which would turn a negative length into a huge
    // skip.
    if (length < 0 || length > kMeshMaxNameLength) {
        source.Fail("name length " + std::to_string(length) + " is not supported");
        return false;
    }
    return source.Skip(static_cast<uint64_t>(length), "name");
}

// Reads strictly in file order, as no section stores its own offset. On false, out may be partly
// filled and must be thrown away.
bool Read3DE(qzByteReader& source, S3DEContents& out) {
    if (!ReadName(source)) {
        return false;
    }
    int32_t vertexCount = 0;
    if (!source.ReadI32(vertexCount, "vertex count")) {
        return false;
    }
    // This limit also keeps the lock in FillVertices within the shared buffer, since that lock is
    // sized from the vertex count alone.
    if (vertexCount > kMaxEffectModelVertices) {
        source.Fail("vertex count " + std::to_string(vertexCount) + " is more than the " +
                    std::to_string(kMaxEffectModelVertices) + " the effect buffer holds");
        return false;
    }
    if (!source.Holds(vertexCount, 24, "vertex count")) {
        return false;
    }
    out.vertexCount = vertexCount;
    // The vertex records are read in full even for an animated model, because the radius comes
    // from them. They become a frame only when the file has no key frames.
    SEffectModelFrame still;
    still.positions.resize(static_cast<size_t>(vertexCount));
    still.u.resize(static_cast<size_t>(vertexCount));
    still.v.resize(static_cast<size_t>(vertexCount));
    Vec3 lo{99999.0f, 99999.0f, 99999.0f};
    Vec3 hi{0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < still.positions.size(); ++i) {
        Vec3& p = still.positions[i];
        if (!ReadVec3(source, p) || !source.Skip(4) || !source.ReadF32(still.u[i]) ||
            !source.ReadF32(still.v[i])) {
            return false;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Half the length of hi - lo: vertices (0,0,0) and (6,8,0) give d = (6,8,0) and a radius of 5.
    // Key frames do not enter into it, so an animation may reach beyond the radius.
    const Vec3 d = hi - lo;
    out.radius = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * 0.5f;

    if (!ReadMeshTriangles(source, static_cast<size_t>(vertexCount), out.indices,
                           out.droppedTriangles)) {
        return false;
    }

    int32_t frameCount = 0;
    if (!source.ReadI32(out.endTime, "end time") || !source.ReadI32(frameCount, "frame count")) {
        return false;
    }
    // An unsupported count is not an error: the model becomes still and its end time is cleared. A
    // stored count of exactly 0 skips this branch and keeps the end time read from the file.
    if (frameCount < 0 || frameCount > kMaxEffectModelFrames) {
        out.endTime = 0;
        frameCount = 0;
    }
    if (frameCount == 0) {
        out.frames.push_back(std::move(still));
        return true;
    }
    // Bytes per key frame: the time, then five floats a vertex, so 100 vertices take 2004 bytes.
    // Checking the total first keeps a damaged count from causing a large allocation.
    const uint64_t frameSize = 4 + static_cast<uint64_t>(vertexCount) * 20;
    if (!source.Holds(frameCount, frameSize, "frame count")) {
        return false;
    }
    out.frames.resize(static_cast<size_t>(frameCount));
    for (SEffectModelFrame& frame : out.frames) {
        if (!source.ReadI32(frame.time, "frame time")) {
            return false;
        }
        frame.positions.resize(static_cast<size_t>(vertexCount));
        frame.u.resize(static_cast<size_t>(vertexCount));
        frame.v.resize(static_cast<size_t>(vertexCount));
        for (size_t i = 0; i < frame.positions.size(); ++i) {
            if (!ReadVec3(source, frame.positions[i]) || !source.ReadF32(frame.u[i]) ||
                !source.ReadF32(frame.v[i])) {
                return false;
            }
        }
    }
    return true;
}

// The negated test also sends NaN to 0, so the cast below sees only values between 0 and 1. For
// example 0.5 gives 127.5 + 0.5 = 128.
uint32_t PackChannel(float c) {
    if (c >= 1.0f) {
        return 255;
    }
    if (!(c > 0.0f)) {
        return 0;
    }
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

}  // namespace

// Alpha goes in the top byte: a = 1, r = 0.5, g = b = 0 packs to 0xFF800000.
Color PackEffectColour(const ColorValue& colour) {
    return (PackChannel(colour.a) << 24) | (PackChannel(colour.r) << 16) |
           (PackChannel(colour.g) << 8) | PackChannel(colour.b);
}

// The table holds two rising series, types 0 to 9 and 10 to 16, so one speed can have two types: 5
// and 13 both give 30, as does 255.
float EffectModelSpeed(int32_t speedType) {
    static constexpr float kSpeeds[17] = {15, 18, 21, 24, 27, 30, 34, 38, 42,
                                          45, 15, 20, 25, 30, 35, 40, 45};
    if (speedType >= 0 && speedType <= 16) {
        return kSpeeds[speedType];
    }
    return speedType == 255 ? 30.0f : 0.0f;
}

bool CEffectModel::Load(const char* path) {
    SAssetBytes file;
    // Build is not reached on this path, so the old model has to be freed here.
    if (!file.Open(path)) {
        Free();
        return false;
    }
    return Build(file.Reader().Bytes(), path);
}

// Frees first, so each failure return below leaves an empty model, also when this object held
// another one before.
bool CEffectModel::Build(std::span<const uint8_t> bytes, const char* path) {
    Free();
    qzByteReader source(bytes);
    source.SetPath(path);
    S3DEContents contents;
    if (!Read3DE(source, contents)) {
        qzReportFileProblem(source);
        return false;
    }
    ReportDroppedTriangles(path, contents.droppedTriangles,
                           static_cast<size_t>(contents.vertexCount));
    // A model without triangles still loads, but gets no index buffer, and Draw then does nothing.
    if (!contents.indices.empty()) {
        IDevice* device = CRenderDevice::Get().GetDevice();
        const uint32_t length = static_cast<uint32_t>(contents.indices.size() * sizeof(uint16_t));
        Ref<IIndexBuffer> indices;
        if (device != nullptr) {
            indices =
                device->CreateIndexBuffer(length, usage::WriteOnly, Format::Index16, Pool::Managed);
        }
        void* data = nullptr;
        if (!indices || indices->Lock(0, length, &data, lock::None) != Result::Ok) {
            qzReportFileProblem(path, "the index buffer could not be made");
            return false;
        }
        std::memcpy(data, contents.indices.data(), length);
        indices->Unlock();
        m_pIndexBuffer = std::move(indices);
    }
    // Nothing from here on can fail, so frames, counts and index buffer always belong to the same
    // file.
    m_Frames = std::move(contents.frames);
    m_nFrameCount = static_cast<int32_t>(m_Frames.size());
    m_nEndTime = contents.endTime;
    m_fRadius = contents.radius;
    m_nVertexCount = contents.vertexCount;
    m_nIndexCount = static_cast<int32_t>(contents.indices.size());
    // Counted from the indices that were kept, so dropped triangles are not drawn: 12 indices give
    // 4 triangles.
    m_nTriangleCount = m_nIndexCount / 3;
    return true;
}

// Leaves m_nUseCount and m_vLastVertex alone. The count belongs to the owning cache and has to
// survive a reload.
void CEffectModel::Free() {
    m_Frames.clear();
    m_pIndexBuffer.Reset();
    m_nEndTime = 0;
    m_nFrameCount = 0;
    m_fRadius = 0.0f;
    m_nVertexCount = 0;
    m_nTriangleCount = 0;
    m_nIndexCount = 0;
}

// Type 5 and a frame of 0.02 s add 0.6. With an end time of 100, 99.8 becomes 100.4 and then 0 or
// 100; the overshoot of 0.4 is dropped. A time equal to the end stays as it is.
void CEffectModel::AdvanceTime(float& time, int32_t speedType, bool wrap) const {
    time += g_fFrameElapsedTime * EffectModelSpeed(speedType);
    if (time > static_cast<float>(m_nEndTime)) {
        time = wrap ? 0.0f : static_cast<float>(m_nEndTime);
    }
}

void CEffectModel::FillVertices(float time, const ColorValue& colour, float scale) {
    CRenderDevice& rd = CRenderDevice::Get();
    if (m_Frames.empty() || m_nVertexCount <= 0 || !rd.m_pSharedColorVB) {
        return;
    }
    const SKeyChoice choice = ChooseKeys(m_Frames, time);
    void* data = nullptr;
    const uint32_t length = static_cast<uint32_t>(m_nVertexCount) * sizeof(SEffectVertex);
    // Discard gives up the old contents, so the loops below must write all n vertices that Draw
    // will use.
    if (rd.m_pSharedColorVB->Lock(0, length, &data, lock::Discard) != Result::Ok) {
        return;
    }
    SEffectVertex* __restrict out = static_cast<SEffectVertex*>(data);
    const Color packed = PackEffectColour(colour);
    const SEffectModelFrame& a = m_Frames[choice.key];
    const size_t n = static_cast<size_t>(m_nVertexCount);
    if (!choice.blend) {
        const Vec3* __restrict p = a.positions.data();
        const float* __restrict u = a.u.data();
        const float* __restrict v = a.v.data();
        for (size_t i = 0; i < n; ++i) {
            out[i] = {p[i].x * scale, p[i].y * scale, p[i].z * scale, packed, u[i], v[i]};
        }
    } else {
        // Reads the frame after the chosen key, so ChooseKeys must not ask for a blend on the last
        // frame.
        const SEffectModelFrame& b = m_Frames[choice.key + 1];
        // With a factor of 0.25 and a scale of 2, positions get the weights 1.5 and 0.5, while u
        // and v get 0.75 and 0.25, because texture coordinates must not be scaled.
        const float f = choice.factor;
        const Vec3* __restrict p0 = a.positions.data();
        const Vec3* __restrict p1 = b.positions.data();
        const float* __restrict u0 = a.u.data();
        const float* __restrict u1 = b.u.data();
        const float* __restrict v0 = a.v.data();
        const float* __restrict v1 = b.v.data();
        // Weights with the scale folded in: p0 (1 - f) s + p1 f s.
        const float w0 = (1.0f - f) * scale;
        const float w1 = f * scale;
        const float g = 1.0f - f;
        for (size_t i = 0; i < n; ++i) {
            out[i] = {p0[i].x * w0 + p1[i].x * w1, p0[i].y * w0 + p1[i].y * w1,
                      p0[i].z * w0 + p1[i].z * w1, packed,
                      u0[i] * g + u1[i] * f,       v0[i] * g + v1[i] * f};
        }
    }
    // Taken before Unlock, after which out may no longer be used. The position includes scale and
    // blending.
    const SEffectVertex& last = out[n - 1];
    m_vLastVertex = {last.x, last.y, last.z};
    rd.m_pSharedColorVB->Unlock();
}

// Relies on a preceding FillVertices of this same model. Texture, transforms and blend factors are
// not set here, so those already on the device apply, and the states changed below are not put
// back.
void CEffectModel::Draw(IDevice& device) const {
    IVertexBuffer* shared = CRenderDevice::Get().m_pSharedColorVB.Get();
    if (m_nVertexCount <= 0 || !m_pIndexBuffer || shared == nullptr) {
        return;
    }
    device.SetRenderState(RenderState::CullMode, Cull::None);
    device.SetRenderState(RenderState::Lighting, false);
    device.SetRenderState(RenderState::ZEnable, true);
    device.SetRenderState(RenderState::ZWriteEnable, g_Settings.VIDEO.CLOAK != 0);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device.SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    device.SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetFVF(kEffectVertexFvf);
    device.SetStreamSource(0, shared, 0, sizeof(SEffectVertex));
    device.SetIndices(m_pIndexBuffer.Get());
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0,
                                static_cast<uint32_t>(m_nVertexCount), 0,
                                static_cast<uint32_t>(m_nTriangleCount));
}
