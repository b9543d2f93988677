#pragma once
// The terrain draw: the layer table of the world file (up to eight tiling detail textures
// blended through per-block alpha maps), the per-layer triangle lists the tree emission fills,
// their upload into the dynamic batches and the device states of the block draw on devices
// with three texture stages (one pass) or two (layers, then a multiplied lightmap pass).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/types.h"
#include "scene/core/scene_texture.h"
#include "scene/render/vertex_index_batch.h"
#include "scene/terrain/roam_tree.h"

class qzByteReader;
struct STerrainBlock;

inline constexpr int32_t kTerrainListVertices = 10800;
inline constexpr int32_t kTerrainListIndices = 54000;
inline constexpr int32_t kTerrainBatchVertices = 30000;
inline constexpr int32_t kTerrainBatchIndices = 150000;
inline constexpr size_t kTerrainNameSize = 256;

// Leaf triangles of one block for one layer (or the shared list): positions in block grid units
// (column, raw step, row). A vertex is appended once per list and block.
struct STerrainList {
    std::vector<plat::math::Vec3> positions;
    std::vector<uint16_t> indices;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    int32_t triangleCount = 0;
    // Set when a triangle did not fit: the rest of the block's triangles are dropped.
    bool full = false;
    // Per block sample: the vertex index in the list, tagged with the emission generation.
    std::vector<uint32_t> cache;

    bool Allocate();
    void Empty() {
        vertexCount = indexCount = triangleCount = 0;
        full = false;
    }
};

struct STerrainLayer {
    char name[kTerrainNameSize] = {};
    STexture detail;
    STerrainList list;
    float tiling = 0;
    float scale = 0;  // detail texture coordinate per grid unit: 2 / tiling
    char soundName[kTerrainNameSize] = {};

    bool HasTexture() const { return static_cast<bool>(detail.m_pTexture); }
};

struct STerrainDraw {
    STerrainList shared;  // two-stage devices: every leaf once, for the lightmap pass
    std::unique_ptr<STerrainLayer[]> layers;
    int32_t layerCapacity = 8;
    int32_t layerCount = 0;
    SVertexIndexBuffer buffer20;
    SVertexIndexBuffer buffer28;
    SVertexIndexBuffer buffer36;
    SVertexIndexBuffer groundPatch;
    SGroundPatchVertex groundVertices[kGroundPatchVertexCapacity] = {};
    uint16_t groundIndices[kGroundPatchIndexCapacity] = {};
    bool overrideExtension = false;
    char extension[4] = {};
    uint32_t generation = 0;
    // The lists of layers that were let go, kept for the next layer table so that a new
    // field does not allocate and clear them again. Their tags are of this generation or older,
    // so they never match a later emission; they are cleared with the others when the tags
    // wrap, and dropped with the batches.
    std::vector<STerrainList> spareLists;
    // Statistics of the last render pass.
    int32_t drawnVertices = 0;
    int32_t drawnTriangles = 0;
};
extern STerrainDraw g_TerrainDraw;

// The layer records, the shared list, the dynamic batches of the device's path and the ground
// patch. False when any of them cannot be made.
bool AllocTerrainBatches();
// Releases every list, buffer and layer (at exit, and as the reset of tests); the extension
// override stays.
void FreeTerrainBatches();
void SetTerrainExtensionOverride(bool on, const char* extension);

// Reads the layer table: int32 count, then per layer a 256-byte detail texture name, float32
// tiling and 256-byte sound name. False on a short read or a list that cannot be made. A
// detail texture that is not found leaves the layer without texture (never drawn).
bool ReadTerrainLayers(qzByteReader& file);
// Lets the layers go; their lists become spare lists.
void FreeTerrainLayers();
// The layers that are drawn: the first min(count, 8).
int32_t DrawnLayerCount();

void ResetLayerLists();
// Empties the dynamic batches of the device's path (the frame re-tessellates).
void EmptyTerrainBatches();
// Appends the leaves of the block's visible patches to the lists, then uploads them into the
// dynamic batches and records the block's ranges.
void EmitAndUploadBlock(STerrainBlock& block);
// Draws one block's ranges (nothing for an invisible block).
void DrawTerrainBlock(const STerrainBlock& block, bool filtered);
