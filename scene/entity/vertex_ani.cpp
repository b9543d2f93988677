/*
 * Loads models whose animation is a series of complete vertex sets, draws one set at a time and
 * answers ray tests against them. SVertexAniModel::Read takes bounds, counts, parts and tail from
 * the reader in file order, and a part builds its buffers as it goes. An entity moves its frame
 * and clock in Update; the render calls then set the world transform and hand the same frame to
 * every part of the model. Picking works on the model's collision mesh, which does not follow the
 * current frame.
 */
#include "scene/entity/vertex_ani.h"

#include "platform/math/vector.h"
#include "scene/core/scene_texture.h"
#include "scene/entity/section_reader.h"
#include "scene/render/object_shader_mgr.h"
#include "scene/render/render_context.h"

using plat::math::Vec3;
namespace gfx = plat::gfx;

namespace {

gfx::IDevice* Device() {
    return SRenderContext::Get()->device;
}

// A texture record can exist while its device texture does not, so both are tested.
bool HasDeviceTexture(const STexture* texture) {
    return texture != nullptr && texture->m_pTexture;
}

}  // namespace

// ---- SVertexAniPart ------------------------------------------------------------------------

bool SVertexAniPart::Load(qzByteReader& source, int32_t frames) {
    // A reload starts from an empty part. A failure further down returns with the part half
    // filled, and SVertexAniModel::Read clears it through Free.
    Release();
    int32_t length = 0;
    if (!source.ReadI32(length) || !ReadPartTexture(source, length, texture)) {
        return false;
    }
    int32_t triangles = 0;
    if (!source.ReadI32(triangles)) {
        return false;
    }
    std::vector<uint16_t> raw;
    // The count is widened before the multiplication: 1,000,000,000 triangles need 3,000,000,000
    // indices, more than an int32_t holds. A zero or negative count reads no indices.
    if (triangles > 0 && !ReadIndices(source, static_cast<int64_t>(triangles) * 3, raw)) {
        return false;
    }
    int32_t vertices = 0;
    if (!source.ReadI32(vertices)) {
        return false;
    }
    vertexCount = vertices > 0 ? vertices : 0;
    // A part without vertices has no frames to keep, whatever the count says.
    const int32_t frameBlocks = frames > 0 && vertexCount > 0 ? frames : 0;
    // The bytes of all frames are checked together before any vertex buffer is made, so a damaged
    // count fails here and not after large allocations. For 500 vertices and 20 frames the check
    // covers 10,000 vertices.
    if (!source.Holds(static_cast<int64_t>(vertexCount) * frameBlocks, kEntityVertexSize,
                      "frame vertex count")) {
        return false;
    }
    // The indices come before the vertex count in the file, so they can be checked against it only
    // now. The triangle count is then taken from what remains: 10 triangles read and 2 dropped
    // leave 24 indices and a count of 8.
    KeepValidTriangles(source, raw, vertexCount, "animated model part");
    indices = std::move(raw);
    triangleCount = static_cast<int32_t>(indices.size() / 3);
    if (!indices.empty()) {
        indexBuffer = MakeIndexBuffer(indices);
        if (!indexBuffer) {
            return false;
        }
    }
    // This is 0 for a part without vertices, even when the model has frames. Draw and DrawPass
    // compare against this count, so they skip such a part.
    frameCount = frameBlocks;
    vertexBuffers.resize(static_cast<size_t>(frameBlocks));
    for (int32_t f = 0; f < frameBlocks; ++f) {
        std::vector<Vec3> framePositions;
        if (!ReadEntityVertices(source, vertexCount, vertexBuffers[static_cast<size_t>(f)],
                                framePositions)) {
            return false;
        }
        // Only the first frame's positions stay in memory; those of later frames go once their
        // vertex buffer is filled.
        if (f == 0) {
            positions = std::move(framePositions);
        }
    }
    return true;
}

void SVertexAniPart::Release() {
    texture = nullptr;
    indexBuffer.Reset();
    vertexBuffers.clear();
    positions.clear();
    indices.clear();
    frameCount = vertexCount = triangleCount = 0;
}

void SVertexAniPart::Draw(int32_t frame) const {
    gfx::IDevice* device = Device();
    // The range test uses the part's own frame count, which is also the size of vertexBuffers, so
    // it guards the index below.
    if (device == nullptr || frame < 0 || frame >= frameCount) {
        return;
    }
    // With no texture record, stage 0 keeps whatever was bound before. DrawShader relies on this
    // when it clears the stage first.
    if (texture != nullptr) {
        device->SetTexture(0, texture->m_pTexture.Get());
    }
    device->SetFVF(kEntityVertexFvf);
    device->SetStreamSource(0, vertexBuffers[static_cast<size_t>(frame)].Get(), 0,
                            kEntityVertexSize);
    device->SetIndices(indexBuffer.Get());
    device->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0,
                                 static_cast<uint32_t>(vertexCount), 0,
                                 static_cast<uint32_t>(triangleCount));
}

void SVertexAniPart::DrawShader(int32_t frame) const {
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    // Without a device texture the part is drawn by the plain path, outside the technique. Stage 0
    // is cleared so that the previous part's texture does not show on this one.
    if (!HasDeviceTexture(texture)) {
        device->SetTexture(0, nullptr);
        Draw(frame);
        return;
    }
    // The technique is begun before the texture and the frame values are set.
    SObjectShaderMgr& shader = SRenderContext::Get()->objectShader;
    shader.BeginTechnique();
    gfx::IEffect* effect = shader.Effect();
    if (effect != nullptr) {
        effect->SetTexture(shader.Handle(SObjectShaderMgr::kMeshTexture),
                           texture->m_pTexture.Get());
    }
    shader.CommitFrame();
    // The frame's range is tested inside Draw, so a frame out of range still begins and ends the
    // technique but draws nothing.
    Draw(frame);
    if (effect != nullptr) {
        // The pass lies inside the technique and is closed first.
        effect->EndPass();
        effect->End();
    }
}

// Draws the part for the pass the manager currently stands at. Unlike DrawShader it neither begins
// nor ends the technique; that is left to the caller.
void SVertexAniPart::DrawPass(int32_t frame, IObjectShaderMgr& shader) const {
    gfx::IDevice* device = Device();
    if (device == nullptr || frame < 0 || frame >= frameCount) {
        return;
    }
    gfx::IEffect* effect = shader.Effect();
    if (effect != nullptr) {
        // A missing texture is passed on as null, so the previous part's texture does not stay
        // bound. The texture and the pass values are set before BeginPass so that the pass starts
        // with them.
        shader.SetTextureByKind(1, HasDeviceTexture(texture) ? texture->m_pTexture.Get() : nullptr);
        shader.CommitPass();
        if (shader.m_nPassIndex < shader.m_nPassCount) {
            effect->BeginPass(static_cast<uint32_t>(shader.m_nPassIndex));
        }
    }
    device->SetStreamSource(0, vertexBuffers[static_cast<size_t>(frame)].Get(), 0,
                            kEntityVertexSize);
    device->SetIndices(indexBuffer.Get());
    device->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0,
                                 static_cast<uint32_t>(vertexCount), 0,
                                 static_cast<uint32_t>(triangleCount));
    if (effect != nullptr) {
        effect->EndPass();
    }
}

// ---- SVertexAniModel -----------------------------------------------------------------------

bool SVertexAniModel::Load(const char* fileName) {
    return LoadEntityRecord(*this, "data/entity/vani", fileName);
}

bool SVertexAniModel::Read(qzByteReader& source) {
    Free();
    // Once a read fails, the && chain skips the rest, so the single test of ok below covers the
    // whole header.
    bool ok = ReadVec3(source, sphereCentre) && source.ReadF32(sphereRadius);
    for (float& f : box) {
        ok = ok && source.ReadF32(f);
    }
    int32_t parts32 = 0;
    int32_t frames = 0;
    int32_t time = 0;
    ok = ok && source.ReadI32(parts32) && source.ReadI32(frames) && source.ReadI32(time);
    // Every part takes at least its three counts.
    if (!ok || (parts32 > 0 && !source.Holds(parts32, 12, "part count"))) {
        Free();
        return false;
    }
    // The count is kept as read, even when zero or negative; SEntAnimation::Update then holds the
    // frame at 0.
    frameCount = frames;
    frameTime = time;
    // A count of zero or less gives a model without parts, but the tail is still read.
    if (parts32 > 0) {
        parts.resize(static_cast<size_t>(parts32));
        partCount = parts32;
        for (SVertexAniPart& part : parts) {
            if (!part.Load(source, frames)) {
                Free();
                return false;
            }
            // A part without frames holds no vertex bytes, so its count is unchecked: the
            // totals stop at the largest count rather than wrap.
            totalTriangles = AddCounts(totalTriangles, part.triangleCount);
            totalVertices = AddCounts(totalVertices, part.vertexCount);
        }
    }
    if (!ReadModelTail(source, secondBox, collision)) {
        Free();
        return false;
    }
    return true;
}

// The name, the sphere and both boxes keep their values; the parts, counts and collision mesh are
// reset.
void SVertexAniModel::Free() {
    for (SVertexAniPart& part : parts) {
        part.Release();
    }
    parts.clear();
    partCount = frameCount = frameTime = totalTriangles = totalVertices = 0;
    collision = SCollisionMesh{};
}

void SVertexAniModel::ApplyCollisionMode(int32_t mode) {
    ApplyModelCollisionMode(*this, mode, &SVertexAniModel::BuildCollisionFromFrame);
}

// True does not promise a mesh: it is also the answer when the model has too many vertices. Only a
// model without parts gives false.
bool SVertexAniModel::BuildCollisionFromFrame() {
    if (partCount <= 0) {
        return false;
    }
    // A mesh that is already there, from the file or an earlier call, is kept.
    if (collision.vertexCount != 0) {
        return true;
    }
    // The limit applies to the sum over all parts: two parts of 40,000 and 30,000 vertices make
    // 70,000, and no mesh is built.
    if (totalVertices > 65535) {
        return true;
    }
    collision.positions.clear();
    collision.indices.clear();
    for (const SVertexAniPart& part : parts) {
        // The parts hold frame 0's positions, so the mesh keeps that pose while the object
        // animates.
        AppendCollisionPart(collision, part.positions, part.indices);
    }
    FinishCollisionMesh(collision);
    return true;
}

void SVertexAniModel::UseBoundsAsCollision() {
    UseBoxAsCollision(partCount, box, collision);
}

void SVertexAniModel::UseSecondBoxAsCollision() {
    UseBoxAsCollision(partCount, secondBox, collision);
}

// ---- SEntAnimation -------------------------------------------------------------------------

void SEntAnimation::Update(int32_t elapsedMs) {
    if (model == nullptr) {
        return;
    }
    clock += elapsedMs;
    // One call advances at most one frame, and the surplus time is dropped: with a frame time of
    // 100, a clock of 90 and 250 elapsed, the clock reaches 340, one step is taken and the clock
    // restarts at 0.
    if (clock >= model->frameTime) {
        ++frame;
        // Wraps to the start: with 5 frames, 4 steps to 5 and becomes 0.
        if (frame >= model->frameCount) {
            frame = 0;
        }
        clock = 0;
    }
}

// The render methods go on only when this is true, so their loops can use the model without
// testing it again.
bool SEntAnimation::SetWorld() const {
    gfx::IDevice* device = Device();
    if (model == nullptr || device == nullptr) {
        return false;
    }
    device->SetTransform(gfx::TransformType::World, PlacementMatrix());
    return true;
}

void SEntAnimation::Render() {
    if (SetWorld()) {
        for (const SVertexAniPart& part : model->parts) {
            part.Draw(frame);
        }
    }
}

void SEntAnimation::UpdateAndRender(int32_t elapsedMs) {
    Update(elapsedMs);
    Render();
}

void SEntAnimation::RenderShader() {
    if (SetWorld()) {
        for (const SVertexAniPart& part : model->parts) {
            part.DrawShader(frame);
        }
    }
}

// Each call moves the clock. Further passes of the same picture can go through RenderPass, which
// leaves the clock alone.
void SEntAnimation::UpdateAndRenderPass(int32_t elapsedMs, IObjectShaderMgr& shader) {
    Update(elapsedMs);
    RenderPass(shader);
}

void SEntAnimation::RenderPass(IObjectShaderMgr& shader) {
    if (SetWorld()) {
        for (const SVertexAniPart& part : model->parts) {
            part.DrawPass(frame, shader);
        }
    }
}

bool SEntAnimation::IntersectRay(const Vec3& start, const Vec3& end, float& distance, Vec3& point,
                                 float) {
    if (model == nullptr) {
        return false;
    }
    // The entity's own sphere rejects distant segments before the costlier mesh test. The last
    // argument is not used.
    if (!SegmentReachesSphere(start, end, sphereCentre, sphereRadius)) {
        return false;
    }
    return IntersectRayOnMesh(start, end, corners, PlacementMatrix(), model->collision, distance,
                              point);
}

// Goes straight to the mesh, with no sphere test before it.
bool SEntAnimation::HitRay(const SRay& ray) {
    return model != nullptr && HitRayOnMesh(ray, corners, PlacementMatrix(), model->collision);
}

void SEntAnimation::UpdateBounds() {
    if (model != nullptr) {
        // The model has one sphere and one box for all its frames, so a frame step needs no new
        // bounds; a change of placement or model does.
        SetBounds(PlacementMatrix(), model->sphereCentre, model->sphereRadius, model->box);
    }
}
