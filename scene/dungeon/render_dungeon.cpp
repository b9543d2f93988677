// Drawing a dungeon mesh: the octree walk culls whole subtrees by their region box, draws a
// node's children before its own batches and skips re-binding what is already bound.

#include "platform/math/vector.h"
#include "scene/core/scene_texture.h"
#include "scene/dungeon/dungeon_mesh.h"
#include "scene/render/object_shader_mgr.h"
#include "scene/render/render_context.h"

using plat::math::Vec3;
namespace gfx = plat::gfx;

namespace {

gfx::IDevice* Device() {
    return SRenderContext::Get()->device;
}

// Stage 0 multiplies texture by vertex colour and takes alpha from the texture alone; stage 1
// multiplies that result by the lightmap. A texel of 0.5 under a colour of 0.8 and a lightmap of
// 0.5 gives 0.2. With lightmaps off, stage 1 is disabled and the stage 0 colour is final.
void SetStageSetup(gfx::IDevice* device, bool lightmaps) {
    using gfx::StageState;
    using gfx::TextureOp;
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, gfx::tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(1, StageState::ColorOp,
                                 lightmaps ? TextureOp::Modulate : TextureOp::Disable);
    device->SetTextureStageState(1, StageState::ColorArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(1, StageState::ColorArg2, gfx::tex_arg::Current);
    device->SetTextureStageState(1, StageState::AlphaOp, TextureOp::Disable);
    for (uint32_t stage : {0u, 1u}) {
        device->SetSamplerState(stage, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
        device->SetSamplerState(stage, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
        device->SetSamplerState(stage, gfx::SamplerState::MipFilter, gfx::Filter::Linear);
    }
    // Clamping stops linear filtering at a lightmap's edge from blending in texels of the opposite
    // edge. The setting outlives the draw, so RestoreSamplers must put wrapping back.
    if (lightmaps) {
        device->SetSamplerState(1, gfx::SamplerState::AddressU, gfx::Address::Clamp);
        device->SetSamplerState(1, gfx::SamplerState::AddressV, gfx::Address::Clamp);
    }
}

// All eight corners are transformed, because a rotated box is no longer described by its minimum
// and maximum.
void TransformCorners(const Vec3 (&in)[8], const plat::math::Matrix& world, Vec3 (&out)[8]) {
    for (int i = 0; i < 8; ++i) {
        out[i] = plat::math::TransformCoord(in[i], world);
    }
}

}  // namespace

void SDungeonChunk::Draw() const {
    gfx::IDevice* device = Device();
    if (device == nullptr || !vertexBuffer || !indexBuffer) {
        return;
    }
    device->SetFVF(kDungeonVertexFvf);
    // The stride must match the vertex format: 12 bytes of position, 12 of normal, 4 of colour and
    // two texture coordinate pairs of 8 make 44. Base vertex and start index are 0 in the draw
    // call, so a chunk's indices count from the start of its own vertex buffer.
    device->SetStreamSource(0, vertexBuffer.Get(), 0, kDungeonVertexSize);
    device->SetIndices(indexBuffer.Get());
    device->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0,
                                 static_cast<uint32_t>(vertexCount), 0,
                                 static_cast<uint32_t>(triangleCount));
}

void SDungeonMesh::SetRenderStates() {
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, false);
    device->SetRenderState(gfx::RenderState::AlphaTestEnable, true);
    // A texel with alpha 7 is discarded and one with 8 is drawn. With blending off, cut-out
    // textures therefore need no back-to-front sorting.
    device->SetRenderState(gfx::RenderState::AlphaRef, 8u);
    device->SetRenderState(gfx::RenderState::AlphaFunc, gfx::Compare::GreaterEqual);
    device->LightEnable(0, false);
    SetStageSetup(device, lightmapsOn != 0);
}

// Run this after drawing: it undoes the clamping of SetStageSetup on stage 1 and the linear mip
// filter, which DrawWithAnisotropy leaves on.
void SDungeonMesh::RestoreSamplers() {
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    device->SetSamplerState(1, gfx::SamplerState::AddressU, gfx::Address::Wrap);
    device->SetSamplerState(1, gfx::SamplerState::AddressV, gfx::Address::Wrap);
    device->SetSamplerState(0, gfx::SamplerState::MipFilter, gfx::Filter::Point);
    device->SetSamplerState(1, gfx::SamplerState::MipFilter, gfx::Filter::Point);
}

void SDungeonMesh::ResetDrawState() {
    // -1 matches no valid index, so the first valid bind after a reset always goes through.
    // Without the reset, a texture bound meanwhile by other code would be taken for this mesh's
    // own.
    currentTexture = currentLightmap = -1;
    drawnTriangles = drawnVertices = 0;
}

void SDungeonMesh::Render(SFrustumPlanes planes) {
    DrawWithAnisotropy(planes, false);
}

void SDungeonMesh::RenderShader(SFrustumPlanes planes) {
    DrawWithAnisotropy(planes, true);
}

// Changes only sampler settings around the walk; the blend, alpha test and stage setup must
// already be in place from SetRenderStates or the caller. The caches and totals are reset before
// the device check, so the totals read 0 when there is no device.
void SDungeonMesh::DrawWithAnisotropy(SFrustumPlanes planes, bool shader) {
    ResetDrawState();
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    // Anisotropy is a minification filter, not a mip filter: anisotropic minification over
    // linear mips, slightly sharpened.
    const uint32_t anisotropy = device->GetCaps().maxAnisotropy;
    for (uint32_t stage = 0; stage < 3; ++stage) {
        // A bias of -1 selects one mip level finer, for example level 1 where level 2 would have
        // been used.
        device->SetSamplerStateF(stage, gfx::SamplerState::MipMapLodBias, -1.0f);
        device->SetSamplerState(stage, gfx::SamplerState::MaxAnisotropy, anisotropy);
        device->SetSamplerState(stage, gfx::SamplerState::MinFilter, gfx::Filter::Anisotropic);
        device->SetSamplerState(stage, gfx::SamplerState::MipFilter, gfx::Filter::Linear);
    }
    // State 2 means "not decided, test the region box", so the walk starts with a test of the
    // root.
    RenderNode(root, 2, planes, shader);
    for (uint32_t stage = 0; stage < 3; ++stage) {
        device->SetSamplerStateF(stage, gfx::SamplerState::MipMapLodBias, 0.0f);
        device->SetSamplerState(stage, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
    }
    for (uint32_t stage = 0; stage < 3; ++stage) {
        device->SetSamplerState(stage, gfx::SamplerState::MaxAnisotropy, 1u);
    }
}

void SDungeonMesh::RenderNode(const SDungeonNode& node, int state, SFrustumPlanes planes,
                              bool shader) {
    // A result of 0 drops the whole subtree, and 2 makes each child test its own region. Any other
    // result is handed down as it is, and the subtree then skips its region tests.
    if (state == 2) {
        state = BoxInFrustum(planes, node.regionCorners);
        if (state == 0) {
            return;
        }
    }
    // The children go before the geometry test, because its early return may drop only this node's
    // own batches and not the subtree.
    for (const std::unique_ptr<SDungeonNode>& child : node.children) {
        if (child != nullptr) {
            RenderNode(*child, state, planes, shader);
        }
    }
    if (BoxInFrustum(planes, node.geometryCorners) == 0) {
        return;
    }
    for (const SDungeonBatch& batch : node.batches) {
        if (shader) {
            BindTextureShader(batch.texture);
            DrawBatchShader(batch);
        } else {
            BindTexture(batch.texture);
            DrawBatch(batch);
        }
    }
    drawnTriangles += node.triangles;
    drawnVertices += node.vertices;
}

// Follows the same steps as RenderNode, but always draws through the fixed stages. The planes stay
// in world space and the corners are moved to them, so world must equal the transform set on the
// device, or culling and drawing disagree.
void SDungeonMesh::RenderNodeTransformed(const SDungeonNode& node, int state, SFrustumPlanes planes,
                                         const plat::math::Matrix& world) {
    Vec3 corners[8];
    if (state == 2) {
        TransformCorners(node.regionCorners, world, corners);
        state = BoxInFrustum(planes, corners);
        if (state == 0) {
            return;
        }
    }
    for (const std::unique_ptr<SDungeonNode>& child : node.children) {
        if (child != nullptr) {
            RenderNodeTransformed(*child, state, planes, world);
        }
    }
    TransformCorners(node.geometryCorners, world, corners);
    if (BoxInFrustum(planes, corners) == 0) {
        return;
    }
    for (const SDungeonBatch& batch : node.batches) {
        BindTexture(batch.texture);
        DrawBatch(batch);
    }
    drawnTriangles += node.triangles;
    drawnVertices += node.vertices;
}

void SDungeonMesh::BindTexture(int32_t index) {
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    if (index < 0 || index >= textureCount || static_cast<size_t>(index) >= textures.size() ||
        textures[static_cast<size_t>(index)] == nullptr) {
        device->SetTexture(0, nullptr);
        return;
    }
    // Consecutive batches with one texture cost a single device call: indices 3, 3, 5 make two.
    if (index != currentTexture) {
        device->SetTexture(0, textures[static_cast<size_t>(index)]->m_pTexture.Get());
        currentTexture = index;
    }
}

// Sets an effect parameter instead of a device stage, yet shares currentTexture with BindTexture.
// The two paths must not be mixed without a ResetDrawState between them, which DrawWithAnisotropy
// does for each draw.
void SDungeonMesh::BindTextureShader(int32_t index) {
    SObjectShaderMgr& manager = SRenderContext::Get()->objectShader;
    gfx::IEffect* effect = manager.Effect();
    const gfx::EffectHandle handle = manager.Handle(SObjectShaderMgr::kMeshTexture);
    if (index < 0 || index >= textureCount || static_cast<size_t>(index) >= textures.size() ||
        textures[static_cast<size_t>(index)] == nullptr) {
        if (effect != nullptr) {
            effect->SetTexture(handle, nullptr);
        }
        return;
    }
    if (index != currentTexture) {
        if (effect != nullptr) {
            effect->SetTexture(handle, textures[static_cast<size_t>(index)]->m_pTexture.Get());
        }
        currentTexture = index;
    }
}

void SDungeonMesh::BindLightmap(int32_t index) {
    // Stage 1 is left alone here because SetStageSetup has disabled it. After a change of
    // lightmapsOn, SetRenderStates must run again to bring the stage in line.
    if (lightmapsOn == 0) {
        return;
    }
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    if (index < 0 || index >= lightmapCount || static_cast<size_t>(index) >= lightmaps.size()) {
        device->SetTexture(1, nullptr);
        return;
    }
    if (index != currentLightmap) {
        // Entries are used without a null check, unlike textures, so each slot below lightmapCount
        // must hold an object.
        lightmaps[static_cast<size_t>(index)]->Bind(1);
        currentLightmap = index;
    }
}

void SDungeonMesh::BindLightmapShader(int32_t index) {
    if (lightmapsOn == 0) {
        return;
    }
    SObjectShaderMgr& manager = SRenderContext::Get()->objectShader;
    gfx::IEffect* effect = manager.Effect();
    const gfx::EffectHandle handle = manager.Handle(SObjectShaderMgr::kLightmapTexture);
    if (index < 0 || index >= lightmapCount || static_cast<size_t>(index) >= lightmaps.size()) {
        if (effect != nullptr) {
            effect->SetTexture(handle, nullptr);
        }
        return;
    }
    if (index != currentLightmap) {
        if (effect != nullptr) {
            effect->SetTexture(handle, lightmaps[static_cast<size_t>(index)]->m_pTexture.Get());
        }
        currentLightmap = index;
    }
}

// The texture belongs to the batch and is bound by the caller, while each chunk brings its own
// lightmap.
void SDungeonMesh::DrawBatch(const SDungeonBatch& batch) {
    for (const SDungeonChunk& chunk : batch.chunks) {
        BindLightmap(chunk.lightmap);
        chunk.Draw();
    }
}

void SDungeonMesh::DrawBatchShader(const SDungeonBatch& batch) {
    SObjectShaderMgr& manager = SRenderContext::Get()->objectShader;
    // The lightmap parameter can differ from chunk to chunk and must be set before the pass
    // begins, so the technique is opened and closed around each draw.
    for (const SDungeonChunk& chunk : batch.chunks) {
        BindLightmapShader(chunk.lightmap);
        manager.CommitFrame();
        manager.BeginTechnique();
        chunk.Draw();
        if (gfx::IEffect* effect = manager.Effect()) {
            effect->EndPass();
            effect->End();
        }
    }
}
