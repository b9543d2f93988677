/*
 * Turns the visible leaf triangles of a terrain block into one indexed mesh per detail layer,
 * uploads the meshes into shared dynamic batches, and draws the block from the ranges recorded at
 * upload. The working state sits in g_TerrainDraw: layer table, reusable lists, batches and a
 * generation counter that retires cached vertex indices. Batches are allocated before the layer
 * table is read; after that a re-tessellation empties the batches, emits the blocks and then draws
 * them. g_bThreeTextures picks both the batches and the draw path, so it has to hold the same
 * value at allocation, emission and drawing.
 */
#include "scene/terrain/terrain_draw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "corelibs/qzcommon/byte_reader.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/roam_scene_chunk.h"

using namespace plat::gfx;
using plat::math::Vec3;

STerrainDraw g_TerrainDraw;

namespace {

// 513 samples enclose 512 grid steps, so corner coordinates run from 0 to 512 and a cache slot is
// z * 513 + x.
constexpr int32_t kBlockSamples = 513;
constexpr const char* kDetailFolder = "data/Terrain/detail";

struct Corner {
    int32_t x, z;
};

// Adds a leaf triangle in two passes: the first looks its corners up in the cache and counts the
// new vertices, the second writes. Nothing is stored until the whole triangle is known to fit, so
// a full list never ends in a partial triangle.
void AppendTriangle(STerrainList& list, uint32_t generation, const Corner (&c)[3],
                    const uint16_t* blockSteps, int32_t stride) {
    if (list.full) {
        return;
    }
    int32_t index[3];
    int32_t needed = 0;
    for (int k = 0; k < 3; ++k) {
        const uint32_t entry = list.cache[static_cast<size_t>(c[k].z) * kBlockSamples + c[k].x];
        // The high half of an entry is the generation tag, the low half the vertex index:
        // 0x0005000C is vertex 12 of generation 5. Under any other generation the corner counts as
        // not yet added.
        index[k] = entry >> 16 == generation ? static_cast<int32_t>(entry & 0xFFFF) : -1;
        needed += index[k] < 0 ? 1 : 0;
    }
    // The vertex limit of 10800 also keeps each index within the 16 bits that the cache entry and
    // the index list give it.
    if (list.vertexCount + needed > kTerrainListVertices ||
        list.indexCount + 3 > kTerrainListIndices) {
        list.full = true;
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (index[k] < 0) {
            index[k] = list.vertexCount++;
            list.positions[index[k]] = Vec3{
                static_cast<float>(c[k].x),
                static_cast<float>(blockSteps[static_cast<ptrdiff_t>(c[k].z) * stride + c[k].x]),
                static_cast<float>(c[k].z)};
            list.cache[static_cast<size_t>(c[k].z) * kBlockSamples + c[k].x] =
                generation << 16 | static_cast<uint32_t>(index[k]);
        }
        list.indices[list.indexCount++] = static_cast<uint16_t>(index[k]);
    }
    ++list.triangleCount;
}

// A spare list when there is one, else a new one.
bool TakeLayerList(STerrainList& list) {
    std::vector<STerrainList>& spares = g_TerrainDraw.spareLists;
    if (spares.empty()) {
        return list.Allocate();
    }
    // The cache comes along with its old tags. That is harmless because the next emission uses a
    // newer generation, and it avoids clearing 513 * 513 entries.
    list = std::move(spares.back());
    spares.pop_back();
    list.Empty();
    return true;
}

// Starts a new emission: raising the tag makes the cached indices in all lists stale at once,
// without touching the caches.
void NextGeneration() {
    STerrainDraw& d = g_TerrainDraw;
    // Only 16 bits of an entry hold the tag, so 0xFFFF is followed by 0.
    d.generation = (d.generation + 1) & 0xFFFF;
    if (d.generation == 0) {
        // The tags wrapped: forget every cached index once.
        std::fill(d.shared.cache.begin(), d.shared.cache.end(), 0u);
        for (int32_t j = 0; d.layers && j < d.layerCapacity; ++j) {
            std::fill(d.layers[j].list.cache.begin(), d.layers[j].list.cache.end(), 0u);
        }
        for (STerrainList& spare : d.spareLists) {
            std::fill(spare.cache.begin(), spare.cache.end(), 0u);
        }
        // Generation 0 is reserved for cleared entries. If an emission ran under it, a cleared
        // entry would pass for a cached vertex 0.
        d.generation = 1;
    }
}

// Fills as many coordinate sets as the vertex type has. Set 0 stretches the alpha map over the
// block, set 1 repeats the detail texture at the layer's scale, and set 2 copies set 0 for the
// lightmap in stage 2. The size tests run at compile time, so smaller types need no u1 or u2
// members.
template <typename V>
void FillCoords(V& v, const Vec3& p, float scale) {
    const float step = g_TerrainGrid.textureStep;
    v.position = p;
    v.u0 = p.x * step;
    v.v0 = p.z * step;
    if constexpr (sizeof(V) >= sizeof(SBatchVertex2)) {
        v.u1 = p.x * scale;
        v.v1 = p.z * scale;
    }
    if constexpr (sizeof(V) >= sizeof(SBatchVertex3)) {
        v.u2 = p.x * step;
        v.v2 = p.z * step;
    }
}

// Appends a list to a batch and records the range; a refused piece draws nothing.
template <typename V, typename AppendFn>
void UploadList(STerrainList& list, float scale, SVertexIndexBuffer& buffer, SBlockRange& range,
                AppendFn append) {
    // Taken before the append, while the buffer's counts still mark where this piece will begin.
    range =
        SBlockRange{buffer.vertexCount, buffer.indexCount, list.vertexCount, list.triangleCount};
    std::vector<V> vertices(static_cast<size_t>(list.vertexCount));
    for (int32_t i = 0; i < list.vertexCount; ++i) {
        FillCoords(vertices[i], list.positions[i], scale);
    }
    if (!append(vertices.data(), list.vertexCount, list.indices.data(), buffer,
                list.triangleCount)) {
        // The draw code skips ranges without triangles, so the remaining fields of a refused range
        // are not used.
        range.triangles = 0;
    }
    list.Empty();
}

// Builds a flat 12 by 12 patch from 16 grid corners, 4 units apart, followed by 9 cell centres.
// Each of the 9 cells becomes four triangles around its centre, 108 indices in total.
void BuildGroundPatchMesh() {
    STerrainDraw& d = g_TerrainDraw;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            SGroundPatchVertex& v = d.groundVertices[4 * r + c];
            v.position = Vec3{4.0f * c, 0, 4.0f * r};
            v.color = Color{0xFFFFFFFFu};
            v.u = c / 3.0f;
            v.v = r / 3.0f;
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            SGroundPatchVertex& v = d.groundVertices[16 + 3 * r + c];
            v.position = Vec3{4.0f * c + 2, 0, 4.0f * r + 2};
            v.color = Color{0xFFFFFFFFu};
            // A cell is a third of the texture wide, so its centre lies a sixth further: column 1
            // gives 1/3 + 1/6 = 0.5.
            v.u = c / 3.0f + 1 / 6.0f;
            v.v = r / 3.0f + 1 / 6.0f;
        }
    }
    int n = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const auto t = static_cast<uint16_t>(4 * r + c);
            const auto ctr = static_cast<uint16_t>(16 + 3 * r + c);
            // For row 1, column 2, t is 6 and ctr is 21, and the cell's corners are 6, 7, 10 and
            // 11. The four triangles go round the centre in one direction, so they share one
            // winding.
            const uint16_t tris[12] = {ctr,
                                       static_cast<uint16_t>(t + 1),
                                       t,
                                       ctr,
                                       t,
                                       static_cast<uint16_t>(t + 4),
                                       ctr,
                                       static_cast<uint16_t>(t + 4),
                                       static_cast<uint16_t>(t + 5),
                                       ctr,
                                       static_cast<uint16_t>(t + 5),
                                       static_cast<uint16_t>(t + 1)};
            std::copy(std::begin(tris), std::end(tris), d.groundIndices + n);
            n += 12;
        }
    }
}

// The second alpha argument is left unset because the callers here pass SelectArg1 as the alpha
// operation, which ignores it.
void SetStage(IDevice* dev, uint32_t stage, TextureOp colorOp, uint32_t colorArg1,
              uint32_t colorArg2, TextureOp alphaOp, uint32_t alphaArg1) {
    dev->SetTextureStageState(stage, StageState::ColorOp, colorOp);
    dev->SetTextureStageState(stage, StageState::ColorArg1, colorArg1);
    dev->SetTextureStageState(stage, StageState::ColorArg2, colorArg2);
    dev->SetTextureStageState(stage, StageState::AlphaOp, alphaOp);
    dev->SetTextureStageState(stage, StageState::AlphaArg1, alphaArg1);
}

void SetLinearSamplers(IDevice* dev, uint32_t count, Filter mip) {
    for (uint32_t s = 0; s < count; ++s) {
        dev->SetSamplerState(s, SamplerState::MagFilter, Filter::Linear);
        dev->SetSamplerState(s, SamplerState::MinFilter, Filter::Linear);
        dev->SetSamplerState(s, SamplerState::MipFilter, mip);
    }
}

void SetLayerBlending(IDevice* dev) {
    dev->SetRenderState(RenderState::AlphaTestEnable, true);
    // Pixels with alpha below 8 of 255 are dropped, as the layer would hardly show there.
    dev->SetRenderState(RenderState::AlphaRef, 8u);
    dev->SetRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
    dev->SetRenderState(RenderState::AlphaBlendEnable, true);
    dev->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    dev->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
}

void RestoreBlending(IDevice* dev) {
    dev->SetRenderState(RenderState::AlphaTestEnable, false);
    dev->SetRenderState(RenderState::AlphaRef, 0x50u);
    dev->SetRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
    dev->SetRenderState(RenderState::AlphaBlendEnable, false);
    dev->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    dev->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
}

// The layer loop shared by both paths: the block's first drawn layer is opaque.
template <typename DrawFn>
void DrawLayers(IDevice* dev, const STerrainBlock& block, DrawFn draw) {
    STerrainDraw& d = g_TerrainDraw;
    bool first = true;
    for (int32_t j = 0; j < DrawnLayerCount(); ++j) {
        const SBlockRange& r = block.layerRanges[j];
        // A skipped layer leaves first set. If layers 0 and 1 have nothing to draw in this block,
        // layer 2 becomes the opaque base.
        if (r.triangles <= 0 || !d.layers[j].HasTexture()) {
            continue;
        }
        if (first) {
            dev->SetRenderState(RenderState::AlphaBlendEnable, false);
            dev->SetRenderState(RenderState::AlphaTestEnable, false);
        }
        block.alphaMaps[j].Bind(0);
        d.layers[j].detail.Bind(1);
        draw(r);
        if (first) {
            // Only the enable flags are switched here; the blend factors and the alpha reference
            // must already be set by SetLayerBlending.
            dev->SetRenderState(RenderState::AlphaBlendEnable, true);
            dev->SetRenderState(RenderState::AlphaTestEnable, true);
            first = false;
        }
        // A vertex counts once for each layer that draws it. The lightmap pass of the two-stage
        // path is not included.
        d.drawnVertices += r.vertexCount;
        d.drawnTriangles += r.triangles;
    }
}

// Draws each layer in a single pass: stage 0 supplies the alpha map's colour and alpha, stage 1
// adds the detail texture, stage 2 multiplies by the lightmap. Alpha travels unchanged from stage
// 0 to the blend.
void DrawThreeStages(IDevice* dev, const STerrainBlock& block, bool filtered) {
    for (uint32_t s = 0; s < 3; ++s) {
        dev->SetTextureStageState(s, StageState::TextureTransformFlags, texture_transform::Disable);
        dev->SetTextureStageState(s, StageState::TexCoordIndex, s);
    }
    dev->SetRenderState(RenderState::Lighting, true);
    dev->LightEnable(0, false);
    // The alpha map and the lightmap cover the block once, so clamping keeps filtering from
    // pulling in texels of the opposite edge. Stage 1 is left out because the detail texture has
    // to repeat.
    for (uint32_t s : {0u, 2u}) {
        dev->SetSamplerState(s, SamplerState::AddressU, Address::Clamp);
        dev->SetSamplerState(s, SamplerState::AddressV, Address::Clamp);
    }
    SetLinearSamplers(dev, 3, filtered ? Filter::Linear : Filter::Point);
    if (filtered) {
        // Anisotropic minification over linear mip filtering, slightly sharpened.
        const uint32_t maxAnisotropy = dev->GetCaps().maxAnisotropy;
        for (uint32_t s = 0; s < 3; ++s) {
            dev->SetSamplerStateF(s, SamplerState::MipMapLodBias, -1.0f);
            dev->SetSamplerState(s, SamplerState::MaxAnisotropy, maxAnisotropy);
            // Has to follow SetLinearSamplers, which sets the same state to Linear.
            dev->SetSamplerState(s, SamplerState::MinFilter, Filter::Anisotropic);
        }
    }
    SetLayerBlending(dev);
    SetStage(dev, 0, TextureOp::SelectArg1, tex_arg::Texture, tex_arg::Current,
             TextureOp::SelectArg1, tex_arg::Texture);
    // AddSigned computes a + b - 0.5, so a mid-grey detail texel leaves the colour as it was,
    // while 0.7 brightens it by 0.2.
    SetStage(dev, 1, TextureOp::AddSigned, tex_arg::Texture, tex_arg::Current,
             TextureOp::SelectArg1, tex_arg::Current);
    // Bound once for the block, since DrawLayers changes only the textures of stages 0 and 1.
    block.lightmap.Bind(2);
    SetStage(dev, 2, TextureOp::Modulate, tex_arg::Texture, tex_arg::Current, TextureOp::SelectArg1,
             tex_arg::Current);

    const SVertexIndexBuffer& buffer = g_TerrainDraw.buffer36;
    DrawLayers(dev, block, [&](const SBlockRange& r) {
        DrawBatch36(buffer, r.firstVertex, r.vertexCount, r.firstIndex, r.triangles);
    });

    dev->SetTexture(2, nullptr);
    RestoreBlending(dev);
    dev->SetRenderState(RenderState::ZWriteEnable, true);
    for (uint32_t s : {1u, 2u}) {
        dev->SetTextureStageState(s, StageState::ColorOp, TextureOp::Disable);
        dev->SetTextureStageState(s, StageState::AlphaOp, TextureOp::Disable);
    }
    for (uint32_t s : {0u, 2u}) {
        dev->SetSamplerState(s, SamplerState::AddressU, Address::Wrap);
        dev->SetSamplerState(s, SamplerState::AddressV, Address::Wrap);
    }
    // Takes back the filtered settings, which would otherwise carry over into later draws that use
    // these samplers.
    if (filtered) {
        for (uint32_t s = 0; s < 3; ++s) {
            dev->SetSamplerState(s, SamplerState::MinFilter, Filter::Linear);
            dev->SetSamplerState(s, SamplerState::MipFilter, Filter::Point);
            dev->SetSamplerStateF(s, SamplerState::MipMapLodBias, 0.0f);
            dev->SetSamplerState(s, SamplerState::MaxAnisotropy, 1u);
        }
    }
}

// Does the same in two steps: the blended layers first, then one more pass over the block that
// multiplies the result by the lightmap.
void DrawTwoStages(IDevice* dev, const STerrainBlock& block) {
    for (uint32_t s = 0; s < 2; ++s) {
        dev->SetTextureStageState(s, StageState::TextureTransformFlags, texture_transform::Disable);
        dev->SetTextureStageState(s, StageState::TexCoordIndex, s);
    }
    dev->SetRenderState(RenderState::Lighting, true);
    dev->LightEnable(0, false);
    dev->SetSamplerState(0, SamplerState::AddressU, Address::Clamp);
    dev->SetSamplerState(0, SamplerState::AddressV, Address::Clamp);
    SetLinearSamplers(dev, 2, Filter::Point);
    SetLayerBlending(dev);
    SetStage(dev, 0, TextureOp::SelectArg1, tex_arg::Texture, tex_arg::Current,
             TextureOp::SelectArg1, tex_arg::Texture);
    SetStage(dev, 1, TextureOp::AddSigned, tex_arg::Texture, tex_arg::Current,
             TextureOp::SelectArg1, tex_arg::Current);

    const SVertexIndexBuffer& buffer = g_TerrainDraw.buffer28;
    DrawLayers(dev, block, [&](const SBlockRange& r) {
        DrawBatch28(buffer, r.firstVertex, r.vertexCount, r.firstIndex, r.triangles);
    });

    // The frame multiplied by the lightmap.
    dev->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Disable);
    dev->SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    dev->SetTextureStageState(1, StageState::AlphaOp, TextureOp::Disable);
    dev->SetRenderState(RenderState::AlphaTestEnable, true);
    dev->SetRenderState(RenderState::AlphaBlendEnable, true);
    // Zero and SrcColor give source * 0 + frame * source: a frame value of 0.8 under a lightmap
    // texel of 0.5 becomes 0.4.
    dev->SetRenderState(RenderState::SrcBlend, Blend::Zero);
    dev->SetRenderState(RenderState::DestBlend, Blend::SrcColor);
    dev->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    block.lightmap.Bind(0);
    // The shared list holds each emitted leaf once. Reusing the layer ranges would multiply the
    // lightmap in again wherever layers overlap.
    const SBlockRange& r = block.sharedRange;
    if (r.triangles > 0) {
        DrawBatch20(g_TerrainDraw.buffer20, r.firstVertex, r.vertexCount, r.firstIndex,
                    r.triangles);
    }
    RestoreBlending(dev);
    dev->SetSamplerState(0, SamplerState::AddressU, Address::Wrap);
    dev->SetSamplerState(0, SamplerState::AddressV, Address::Wrap);
}

}  // namespace

bool STerrainList::Allocate() {
    try {
        positions.assign(kTerrainListVertices, Vec3{});
        indices.assign(kTerrainListIndices, 0);
        // Filled last, so on a fresh list a non-empty cache means that the other arrays exist too.
        // Emission and FreeTerrainLayers test the cache for that reason.
        cache.assign(static_cast<size_t>(kBlockSamples) * kBlockSamples, 0u);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Empty();
    return true;
}

// Runs its steps in order and skips the remaining allocations after the first failure. What was
// already made stays in place until FreeTerrainBatches releases it.
bool AllocTerrainBatches() {
    STerrainDraw& d = g_TerrainDraw;
    d.layers.reset(new (std::nothrow) STerrainLayer[8]);
    d.layerCapacity = 8;
    d.layerCount = 0;
    if (!d.layers) {
        return false;
    }
    bool ok = d.shared.Allocate();
    ok = ok && CreateBatch20(kTerrainListVertices, d.buffer20);
    if (g_bThreeTextures) {
        ok = ok && CreateBatch36(kTerrainBatchVertices, d.buffer36);
    } else {
        ok = ok && CreateBatch28(kTerrainBatchVertices, d.buffer28);
    }
    // Has to come before AppendGroundPatch, which uploads these arrays.
    BuildGroundPatchMesh();
    ok = ok && CreateGroundPatchBatch(d.groundPatch);
    ok = ok && AppendGroundPatch(d.groundVertices, kGroundPatchVertexCapacity, d.groundIndices,
                                 d.groundPatch, kGroundPatchIndexCapacity / 3);
    return ok;
}

void FreeTerrainBatches() {
    STerrainDraw& d = g_TerrainDraw;
    // Moves the layers' lists into spareLists, so it must run before the spares are cleared below.
    FreeTerrainLayers();
    d.layers.reset();
    d.shared = STerrainList{};
    d.buffer20.Release();
    d.buffer28.Release();
    d.buffer36.Release();
    d.groundPatch.Release();
    d.buffer20 = d.buffer28 = d.buffer36 = d.groundPatch = SVertexIndexBuffer{};
    // The tags start again: lists holding older ones cannot be kept.
    d.spareLists.clear();
    d.generation = 0;
}

void SetTerrainExtensionOverride(bool on, const char* extension) {
    g_TerrainDraw.overrideExtension = on;
    // The buffer holds three characters and the terminator; longer extensions are cut.
    std::snprintf(g_TerrainDraw.extension, sizeof g_TerrainDraw.extension, "%s",
                  extension != nullptr ? extension : "");
}

bool ReadTerrainLayers(qzByteReader& file) {
    STerrainDraw& d = g_TerrainDraw;
    int32_t count = 0;
    if (!file.ReadI32(count, "terrain layer count")) {
        return false;
    }
    if (count <= 0) {
        return true;
    }
    // Each layer takes 516 bytes of the file: a count the rest of the file cannot hold is
    // refused before anything is made.
    if (!file.Holds(count, 516, "terrain layer count")) {
        return false;
    }
    // Runs before the new table is made, so that TakeLayerList can reuse the old layers' lists.
    FreeTerrainLayers();
    d.layers.reset(new (std::nothrow) STerrainLayer[static_cast<size_t>(count)]);
    if (!d.layers) {
        d.layerCapacity = d.layerCount = 0;
        return false;
    }
    d.layerCapacity = d.layerCount = count;
    const bool listsNeeded = true;
    for (int32_t j = 0; j < count; ++j) {
        STerrainLayer& layer = d.layers[j];
        char name[kTerrainNameSize];
        if (!file.ReadString(name)) {
            return false;
        }
        // A layer with an empty name keeps no texture, and HasTexture then keeps it out of
        // emission and drawing.
        if (name[0] != '\0') {
            const size_t length = std::strlen(name);
            // Overwrites the last three characters in place: with "dds", "grass.bmp" becomes
            // "grass.dds". The length test keeps the write from starting before the name.
            if (d.overrideExtension && length > 3) {
                std::memcpy(name + length - 3, d.extension,
                            std::min<size_t>(3, std::strlen(d.extension)));
            }
            if (!layer.detail.LoadDetail(name, kDetailFolder)) {
                return false;
            }
            std::memcpy(layer.name, name, sizeof name);
        }
        if (!file.ReadF32(layer.tiling) || !file.ReadString(layer.soundName)) {
            return false;
        }
        // Grid units are 2 world units wide, so tiling is the world size of one repeat. A tiling
        // of 32 gives 0.0625 per grid unit: one repeat every 16 grid units, or 32 world units.
        layer.scale = 2.0f / layer.tiling;
        // Layers from kTerrainLayers on are still read, which keeps the file position right, but
        // they get no list as they are never drawn.
        if (listsNeeded && j < kTerrainLayers && !TakeLayerList(layer.list)) {
            return false;
        }
    }
    return true;
}

void FreeTerrainLayers() {
    STerrainDraw& d = g_TerrainDraw;
    if (d.layers) {
        for (int32_t j = 0; j < d.layerCapacity; ++j) {
            d.layers[j].list.Empty();
            // Layers that never received a list have an empty cache and nothing worth keeping. A
            // real list carries over a megabyte of cache.
            if (!d.layers[j].list.cache.empty()) {
                d.spareLists.push_back(std::move(d.layers[j].list));
            }
            d.layers[j].detail.ReleaseTexture();
            d.layers[j].name[0] = d.layers[j].soundName[0] = '\0';
        }
    }
    d.layers.reset();
    d.layerCapacity = d.layerCount = 0;
}

int32_t DrawnLayerCount() {
    return g_TerrainDraw.layers ? std::min(g_TerrainDraw.layerCount, kTerrainLayers) : 0;
}

// Resets only the counts. Cached indices stay behind, so NextGeneration has to run before the
// lists are filled again.
void ResetLayerLists() {
    STerrainDraw& d = g_TerrainDraw;
    for (int32_t j = 0; d.layers && j < d.layerCapacity; ++j) {
        d.layers[j].list.Empty();
    }
    d.shared.Empty();
}

// Ranges recorded earlier no longer describe the batches after this, so a block must be emitted
// again before it is drawn.
void EmptyTerrainBatches() {
    STerrainDraw& d = g_TerrainDraw;
    if (g_bThreeTextures) {
        d.buffer36.Empty();
    } else {
        d.buffer20.Empty();
        d.buffer28.Empty();
    }
}

// Walks the leaves of the visible patches, adds each to the lists that want it, then uploads the
// lists and records where they landed. The lists are empty again on return, ready for the next
// block.
void EmitAndUploadBlock(STerrainBlock& block) {
    STerrainDraw& d = g_TerrainDraw;
    const bool three = g_bThreeTextures;
    const int32_t layerCount = DrawnLayerCount();
    // Must precede the first append: the lists start from vertex 0 again, and indices cached for
    // the previous block would point at the wrong vertices.
    NextGeneration();
    const STerrainPatch& first = block.Patch(0, 0);
    // Leaf corners are counted across the whole block, so the height pointer of patch (0, 0)
    // serves all patches.
    const uint16_t* blockSteps = first.heights;
    const int32_t stride = first.stride;
    const bool shared = !three && !d.shared.cache.empty();
    for (int32_t i = 0; blockSteps != nullptr && i < 32 * 32; ++i) {
        const STerrainPatch& p = block.patches[i];
        if (!p.visible) {
            continue;
        }
        ForEachPatchLeaf(p, [&](const STriTreeNode& leaf, int32_t lx, int32_t lz, int32_t rx,
                                int32_t rz, int32_t ax, int32_t az) {
            const Corner c[3] = {{lx, lz}, {rx, rz}, {ax, az}};
            if (shared) {
                AppendTriangle(d.shared, d.generation, c, blockSteps, stride);
            }
            for (int32_t j = 0; j < layerCount; ++j) {
                STerrainLayer& layer = d.layers[j];
                // Value 1 takes the layer at any distance, value 2 only near the viewpoint
                // measure: a leaf at distance 199 is added, one at 200 is not.
                const bool wanted = p.layers[j] == 1 || (p.layers[j] == 2 && leaf.distance < 200);
                if (wanted && layer.HasTexture() && !layer.list.cache.empty()) {
                    AppendTriangle(layer.list, d.generation, c, blockSteps, stride);
                }
            }
        });
    }

    // Covers all kTerrainLayers ranges rather than just layerCount, so that ranges left from a
    // longer layer table are cleared as well.
    for (int32_t j = 0; j < kTerrainLayers; ++j) {
        SBlockRange& range = block.layerRanges[j];
        if (j >= layerCount || d.layers[j].list.indexCount == 0 || !d.layers[j].HasTexture()) {
            range.triangles = 0;
            if (j < layerCount) {
                d.layers[j].list.Empty();
            }
            continue;
        }
        STerrainLayer& layer = d.layers[j];
        if (three) {
            UploadList<SBatchVertex3>(layer.list, layer.scale, d.buffer36, range, AppendBatch36);
        } else {
            UploadList<SBatchVertex2>(layer.list, layer.scale, d.buffer28, range, AppendBatch28);
        }
    }
    if (!three) {
        if (d.shared.triangleCount > 0) {
            // The scale of 0 is not used, as this vertex type has only the first coordinate set.
            UploadList<SBatchVertex1>(d.shared, 0, d.buffer20, block.sharedRange, AppendBatch20);
        } else {
            block.sharedRange.triangles = 0;
            d.shared.Empty();
        }
    }
}

void DrawTerrainBlock(const STerrainBlock& block, bool filtered) {
    IDevice* dev = SRenderContext::Get()->device;
    if (dev == nullptr || !block.visible) {
        return;
    }
    plat::math::Matrix world;
    // Turns grid units into world units: 512 steps make a block 1024 wide, and a raw height of
    // 10000 becomes 10000 * 0.02 - 200 = 0.
    world.m[0][0] = 2.0f;
    world.m[1][1] = 0.02f;
    world.m[2][2] = 2.0f;
    world.m[3][0] = block.originX;
    world.m[3][1] = -200.0f;
    world.m[3][2] = block.originZ;
    dev->SetTransform(TransformType::World, world);
    if (g_bThreeTextures) {
        DrawThreeStages(dev, block, filtered);
    } else {
        DrawTwoStages(dev, block);
    }
}
