/*
 * Holds the height and kind grids of the field and turns them into blocks of patches that can be
 * culled, tessellated, drawn and queried. PrepareFlat allocates the grids and must succeed before
 * Load, which overwrites them from the file, loads the textures of each block and links everything
 * anew. Each render pass then asks UpdateTerrainFrustum whether the trees are stale; if so it
 * culls, tessellates and uploads, otherwise it draws the batches it already has. The height,
 * normal, kind and ray queries read the same grids, boxes and trees, so anything derived from the
 * samples must be rebuilt after they change.
 */
#include "scene/terrain/roam_scene_chunk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/window/message_box.h"
#include "scene/core/geometry.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"

using plat::math::Vec3;

namespace {

// Samples from one block's start to the next. A block is 513 samples wide, so neighbours share the
// row or column on their common edge.
constexpr int32_t kBlockCells = 512;
constexpr uint16_t kFlatStep = 10100;  // height 2.0

// Rows run along z (j) and columns along x (i). Indices off the grid take the nearest edge sample;
// a missing grid reads as step 0.
uint16_t StepAt(const uint16_t* steps, int32_t g, int32_t i, int32_t j) {
    if (steps == nullptr || g <= 0) {
        return 0;
    }
    i = std::clamp(i, 0, g - 1);
    j = std::clamp(j, 0, g - 1);
    return steps[static_cast<ptrdiff_t>(g) * j + i];
}

// The height at (dx, dz) inside a 4 x 4 square (0 <= dx, dz < 4) on the plane of the one of
// the four triangles around the square's centre that holds the point, by its barycentric
// weights: the triangle's corner of the square (h00 or h44), the centre, and its other corner
// (h04 above the diagonal, h40 below). The four cases are equally likely, so a branch would
// mispredict half the time: the values are picked by index instead.

// Places a block's patches and gives each its box, variance trees and layer bytes. On a flat
// field (one height and one kind everywhere) every patch comes out like the first, which is
// worked out once and copied.
void SetBlockOrigin(float x, float z, STerrainBlock& block, bool flat) {
    constexpr int32_t kSide = STerrainBlock::kPatchesPerSide;
    for (int32_t i = 0; i < kSide; ++i) {
        for (int32_t j = 0; j < kSide; ++j) {
            STerrainPatch& p = block.Patch(i, j);
            p.boxMin.x = x + 32.0f * j;
            p.boxMin.z = z + 32.0f * i;
            p.boxMax.x = p.boxMin.x + 32.0f;
            p.boxMax.z = p.boxMin.z + 32.0f;
        }
    }
    block.originX = x;
    block.originZ = z;
    // The height range starts inside out, so the first patch's values replace both ends in the min
    // and max below.
    block.boxMin = Vec3{x, 99999.0f, z};
    block.boxMax = Vec3{x + 1024.0f, -99999.0f, z + 1024.0f};
    const STerrainPatch& first = block.patches[0];
    for (int32_t i = 0; i < kSide * kSide; ++i) {
        STerrainPatch& p = block.patches[i];
        // Patch 0 has to go through the full computation first, as the others copy from it. Only
        // heights, variances and layers are copied; x and z were set per patch above.
        if (flat && i > 0) {
            p.boxMin.y = first.boxMin.y;
            p.boxMax.y = first.boxMax.y;
            std::copy(first.varianceLeft + 1, std::end(first.varianceLeft), p.varianceLeft + 1);
            std::copy(first.varianceRight + 1, std::end(first.varianceRight), p.varianceRight + 1);
            std::copy(std::begin(first.layers), std::end(first.layers), p.layers);
        } else {
            ComputePatchBox(p);
            ComputePatchVariance(p);
        }
        block.boxMin.y = std::min(block.boxMin.y, p.boxMin.y);
        block.boxMax.y = std::max(block.boxMax.y, p.boxMax.y);
    }
}

// n samples of one height, eight at a time.
void FillSteps(uint16_t* steps, size_t n, uint16_t step) {
    using U16x8 = uint16_t __attribute__((vector_size(16)));
    // Adding the scalar to a zero vector spreads it over all eight lanes.
    const U16x8 eight = U16x8{} + step;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // memcpy lets the target have any alignment. For 513 x 513 = 263169 samples the loop
        // writes 263168 and the fill below the last one.
        std::memcpy(steps + i, &eight, sizeof eight);
    }
    std::fill(steps + i, steps + n, step);
}

// The largest of n bytes (0 for none), sixteen at a time.
uint8_t LargestByte(const uint8_t* bytes, size_t n) {
    using U8x16 = uint8_t __attribute__((vector_size(16)));
    U8x16 top{};
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        U8x16 v;
        std::memcpy(&v, bytes + i, sizeof v);
        // The comparison sets a lane to all ones where v is larger and to zero elsewhere. With top
        // 3 and v 7 the mask is 255, so the next line takes the 7.
        const auto less = reinterpret_cast<U8x16>(top < v);
        top = (v & less) | (top & ~less);
    }
    uint8_t largest = 0;
    for (int32_t k = 0; k < 16; ++k) {
        largest = std::max<uint8_t>(largest, top[k]);
    }
    for (; i < n; ++i) {
        largest = std::max(largest, bytes[i]);
    }
    return largest;
}

// LinkAll without gathering the height squares; `flat` when every sample holds one height and
// one kind (the prepared field).
void LinkBlocks(SRoamSceneChunk& chunk, bool flat) {
    const int32_t n = chunk.BlocksPerSide(), g = chunk.GridWidth();
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            STerrainBlock& block = chunk.Block(r * n + c);
            // With g = 1025, block (1, 1) starts at 512 * 1025 + 512 = sample 525312, the middle
            // of the grid.
            const ptrdiff_t offset = static_cast<ptrdiff_t>(r) * kBlockCells * g + c * kBlockCells;
            LinkPatches(block, chunk.Steps() + offset, chunk.Kinds() + offset, g);
        }
    }
    constexpr int32_t kSide = STerrainBlock::kPatchesPerSide;
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            STerrainBlock& b = chunk.Block(r * n + c);
            STerrainBlock* left = c > 0 ? &chunk.Block(r * n + c - 1) : nullptr;
            STerrainBlock* right = c + 1 < n ? &chunk.Block(r * n + c + 1) : nullptr;
            STerrainBlock* up = r > 0 ? &chunk.Block((r - 1) * n + c) : nullptr;
            STerrainBlock* down = r + 1 < n ? &chunk.Block((r + 1) * n + c) : nullptr;
            for (int32_t k = 0; k < kSide; ++k) {
                STerrainPatch& first = b.Patch(k, 0);
                // Column 0 of this block meets column 31 of the block to the left. Each block
                // writes only its own side of a border; the other side is written on the
                // neighbour's turn. At the edge of the world the links are null.
                first.left = left ? &left->Patch(k, kSide - 1) : nullptr;
                first.baseLeft.leftNeighbour = left ? &first.left->baseRight : nullptr;
                STerrainPatch& last = b.Patch(k, kSide - 1);
                last.right = right ? &right->Patch(k, 0) : nullptr;
                last.baseRight.leftNeighbour = right ? &last.right->baseLeft : nullptr;
                STerrainPatch& top = b.Patch(0, k);
                top.up = up ? &up->Patch(kSide - 1, k) : nullptr;
                // Borders above and below join through rightNeighbour, those to the left and right
                // through leftNeighbour. Both ends of a link must use the same one, as they do
                // here for baseLeft and baseRight.
                top.baseLeft.rightNeighbour = up ? &top.up->baseRight : nullptr;
                STerrainPatch& bottom = b.Patch(kSide - 1, k);
                bottom.down = down ? &down->Patch(0, k) : nullptr;
                bottom.baseRight.rightNeighbour = down ? &bottom.down->baseLeft : nullptr;
            }
        }
    }
    // Boxes, variances and layer bytes once every patch sees its neighbours.
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            // Columns advance x and rows advance z, matching the sample offset used for
            // LinkPatches.
            SetBlockOrigin(c * 1024.0f, r * 1024.0f, chunk.Block(r * n + c), flat);
        }
    }
}

void MakeCorners(const Vec3& mn, const Vec3& mx, Vec3 (&out)[8]) {
    MakeBoxCorners(mn, mx, out);
}

}  // namespace

STerrainBlock::STerrainBlock() : patches(new STerrainPatch[kPatchesPerSide * kPatchesPerSide]) {}

void MakePatchCorners(const STerrainPatch& patch, Vec3 (&out)[8]) {
    MakeCorners(patch.boxMin, patch.boxMax, out);
}

SRoamSceneChunk::SRoamSceneChunk() = default;

// Goes over all block records, not just the m_nBlocks * m_nBlocks in use as Unload does.
SRoamSceneChunk::~SRoamSceneChunk() {
    FreeGrids();
    for (STerrainBlock& block : m_Blocks) {
        for (int32_t i = 0; i < 32 * 32; ++i) {
            ResetPatchTrees(block.patches[i]);
        }
    }
}

// Leaves m_nGridWidth and m_nBlocks alone; Unload clears those itself once it has walked the
// blocks.
void SRoamSceneChunk::FreeGrids() {
    m_pSteps.reset();
    m_pKinds.reset();
    m_pHeightCells.reset();
    m_nHeightCellStride = 0;
    m_fGridLimit = 0;
}

// Copies the corner and centre sample of every 4 x 4 square side by side. It is a copy, so it goes
// stale when m_pSteps changes and has to be gathered again. If its memory cannot be had, the
// pointer stays null and the stride and limit 0, and the caller carries on.
void SRoamSceneChunk::GatherHeightCells() {
    const int32_t g = m_nGridWidth;
    m_pHeightCells.reset();
    m_nHeightCellStride = 0;
    m_fGridLimit = 0;
    if (!m_pSteps || g <= 0) {
        return;
    }
    // The squares start at every fourth sample; the last ones take the corners one further.
    const int32_t w = (g + 3) / 4 + 1;
    m_pHeightCells.reset(new (std::nothrow)
                             STerrainHeightCell[static_cast<size_t>(w) * static_cast<size_t>(w)]);
    if (!m_pHeightCells) {
        return;
    }
    const uint16_t* steps = m_pSteps.get();
    for (int32_t r = 0; r < w; ++r) {
        STerrainHeightCell* cells = m_pHeightCells.get() + static_cast<size_t>(r) * w;
        // Squares whose corner and centre lie inside the grid read them directly; the last
        // ones clamp.
        int32_t c = 0;
        // The centre lies two samples further than the corner, so testing the centre covers both.
        // With g = 513 squares 0 to 127 are read directly and 128 and 129 are clamped.
        if (4 * r + 2 < g) {
            const uint16_t* corners = steps + static_cast<ptrdiff_t>(g) * (4 * r);
            const uint16_t* centres = corners + 2 * static_cast<ptrdiff_t>(g) + 2;
            for (; 4 * c + 2 < g; ++c) {
                cells[c].corner = corners[4 * c];
                cells[c].centre = centres[4 * c];
            }
        }
        for (; c < w; ++c) {
            cells[c].corner = StepAt(steps, g, 4 * c, 4 * r);
            cells[c].centre = StepAt(steps, g, 4 * c + 2, 4 * r + 2);
        }
    }
    m_nHeightCellStride = w;
    m_fGridLimit = static_cast<float>(g);
}

bool SRoamSceneChunk::PrepareFlat(int32_t worldSize) {
    // Four block records: a size needing more than 2 x 2 blocks cannot be held.
    if (worldSize <= 0 || worldSize >= kMaxWorldSize) {
        return false;
    }
    // Comes before the new sizes are set, since Unload finds the blocks to reset through the old
    // m_nBlocks.
    Unload();
    SetupTerrainGrid(static_cast<float>(worldSize), g_TerrainParams.spacing);
    // A world of 1024 gives 513 samples a side and one block, one of 2048 gives 1025 and two
    // blocks a side.
    const int32_t g = static_cast<int32_t>(static_cast<float>(worldSize) * 0.5f + 1);
    const size_t count = static_cast<size_t>(g) * static_cast<size_t>(g);
    m_pSteps.reset(new (std::nothrow) uint16_t[count]);
    m_pKinds.reset(new (std::nothrow) uint8_t[count]);
    if (!m_pSteps || !m_pKinds) {
        FreeGrids();
        return false;
    }
    // Set only when both grids exist; after a failed allocation the width stays 0 from Unload,
    // which makes Load refuse.
    m_nGridWidth = g;
    FillSteps(m_pSteps.get(), count, kFlatStep);
    std::fill_n(m_pKinds.get(), count, uint8_t{255});
    // Whole blocks only: a size of 1500 gives one block a side. Both this and the width must be
    // set before the two calls below, which read them.
    m_nBlocks = worldSize / 1024;
    GatherHeightCells();
    LinkBlocks(*this, true);
    return true;
}

// Rebuilds all that is derived from the samples: height squares, links, boxes and variances. Load
// does the same in two steps, because the kinds may change in between.
void SRoamSceneChunk::LinkAll() {
    GatherHeightCells();
    LinkBlocks(*this, false);
}

// Fills the grids PrepareFlat made and does not resize them, so the file must hold a grid of the
// prepared width. The reader is consumed in order: heights, kinds, layers. A false return can
// leave part of the new data in place.
bool SRoamSceneChunk::Load(const char* worldFileName, qzByteReader& file) {
    const int32_t g = m_nGridWidth;
    if (!m_pSteps || !m_pKinds || g <= 0 || worldFileName == nullptr) {
        return false;
    }
    const size_t count = static_cast<size_t>(g) * static_cast<size_t>(g);
    const uint8_t* raw = file.Take(uint64_t{count} * 2, "height grid");
    if (raw == nullptr) {
        qzReportFileProblem(file);
        return false;
    }
    // The file stores the steps low byte first, so a little-endian machine can copy them whole.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(m_pSteps.get(), raw, count * 2);
    } else {
        for (size_t i = 0; i < count; ++i) {
            m_pSteps[i] = LoadLE16(raw + 2 * i);
        }
    }
    // The height query answers from the new grid even when the rest of the load fails.
    GatherHeightCells();
    // The layers must be read before the loops below, which ask them which textures exist.
    if (!file.ReadBytes(m_pKinds.get(), count, "kind grid") || !ReadTerrainLayers(file)) {
        qzReportFileProblem(file);
        return false;
    }

    // The world's name is the file name without its extension.
    char world[256];
    const size_t nameLength = std::strlen(worldFileName);
    // The last four characters are dropped without a look at what they are: a name such as
    // abcd.xyz gives abcd. The rest must leave room for the terminating zero.
    if (nameLength < 4 || nameLength - 4 >= sizeof world) {
        return false;
    }
    std::memcpy(world, worldFileName, nameLength - 4);
    world[nameLength - 4] = '\0';
    char folder[256];
    const int folderLength =
        std::snprintf(folder, sizeof folder, "%s\\Field\\%s", "data/world", world);
    if (folderLength < 0 || static_cast<size_t>(folderLength) >= sizeof folder) {
        return false;
    }
    const int32_t n = m_nBlocks;
    const int32_t layers = DrawnLayerCount();
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            STerrainBlock& block = m_Blocks[r * n + c];
            char blockName[256];
            char file[256];
            // Row first, then column: world abcd has abcd_01 for row 0, column 1, and its lightmap
            // is abcd_01_L.dds.
            const int bn = std::snprintf(blockName, sizeof blockName, "%s_%.1d%.1d", world, r, c);
            const int fn = std::snprintf(file, sizeof file, "%s_L.dds", blockName);
            // This also catches a cut block name: 255 characters plus the six of the suffix no
            // longer fit.
            if (bn < 0 || fn < 0 || static_cast<size_t>(fn) >= sizeof file) {
                return false;
            }
            // A lightmap that does not load ends the whole load, with the block's name in the
            // message. The result of loading an alpha map is not looked at.
            if (!block.lightmap.Load(file, folder)) {
                plat::ShowMessageBox(plat::WindowHandle{}, blockName, "2", plat::message_box::Ok);
                return false;
            }
            for (int32_t k = 0; k < layers; ++k) {
                // Layers without a texture are skipped but keep their number, so alphaMaps[k]
                // always belongs to layers[k].
                if (!g_TerrainDraw.layers[k].HasTexture()) {
                    continue;
                }
                const int an = std::snprintf(file, sizeof file, "%s_A%d.dds", blockName, k);
                if (an < 0 || static_cast<size_t>(an) >= sizeof file) {
                    return false;
                }
                block.alphaMaps[k].Load(file, folder);
            }
        }
    }

    // Kinds that name no drawn layer take the first one that has a texture.
    int32_t fallback = -1;
    bool drawn[256] = {};
    for (int32_t k = 0; k < layers; ++k) {
        if (g_TerrainDraw.layers[k].HasTexture()) {
            drawn[k] = true;
            if (fallback < 0) {
                fallback = k;
            }
        }
    }
    // With no textured layer there is nothing to fall back on, and the kinds stay as read.
    if (fallback >= 0) {
        // Usually the drawn layers are the first ones and every kind names one of them: one
        // look at the largest kind then shows that nothing changes.
        int32_t drawnPrefix = 0;
        while (drawnPrefix < layers && drawn[drawnPrefix]) {
            ++drawnPrefix;
        }
        // If layers 0, 1 and 3 have textures the prefix is 2. A largest kind of 1 changes nothing;
        // a 3 sends the grid through the table, where 3 stays 3 while 2 and 255 become 0.
        if (LargestByte(m_pKinds.get(), count) >= drawnPrefix) {
            uint8_t kindOf[256];
            for (int32_t k = 0; k < 256; ++k) {
                kindOf[k] = drawn[k] ? static_cast<uint8_t>(k) : static_cast<uint8_t>(fallback);
            }
            for (size_t i = 0; i < count; ++i) {
                m_pKinds[i] = kindOf[m_pKinds[i]];
            }
        }
    }
    // The height squares were gathered from this grid above.
    LinkBlocks(*this, false);
    // Makes the next UpdateTerrainFrustum return true even if the camera has not moved; otherwise
    // the batches of the former terrain would be drawn on.
    g_TerrainFrustum.valid = false;
    return true;
}

// Empties the block records but keeps them for the next world. The counts are zeroed last because
// the loop runs on m_nBlocks.
void SRoamSceneChunk::Unload() {
    FreeGrids();
    FreeTerrainLayers();
    for (int32_t b = 0; b < m_nBlocks * m_nBlocks; ++b) {
        STerrainBlock& block = m_Blocks[b];
        for (int32_t i = 0; i < 32 * 32; ++i) {
            ResetPatchTrees(block.patches[i]);
        }
        block.lightmap.ReleaseTexture();
        block.lightmap.m_szName[0] = block.lightmap.m_szPath[0] = '\0';
        for (STexture& alpha : block.alphaMaps) {
            alpha.ReleaseTexture();
            alpha.m_szName[0] = alpha.m_szPath[0] = '\0';
        }
        block.visible = false;
    }
    m_nBlocks = 0;
    m_nGridWidth = 0;
}

void SRoamSceneChunk::CullBlock(STerrainBlock& block) {
    const SCamera* cam = g_pTerrainCamera;
    if (cam == nullptr) {
        return;
    }
    STerrainPlanes planes;
    // The enlarged frustum is used so that patches just outside the view are ready when the camera
    // moves a little. The camera's own planes serve until that frustum has been built.
    if (g_TerrainFrustum.valid) {
        planes = g_TerrainFrustum.planes;
    } else {
        std::copy(cam->m_Planes.begin(), cam->m_Planes.end(), planes.begin());
    }
    Vec3 corners[8];
    MakeCorners(block.boxMin, block.boxMax, corners);
    block.visible = BoxInPlanes(corners, planes);
    bool any = false;
    for (int32_t i = 0; i < 32 * 32; ++i) {
        STerrainPatch& p = block.patches[i];
        if (block.visible) {
            MakePatchCorners(p, corners);
            p.visible = BoxInPlanes(corners, planes);
        } else {
            // A box outside the frustum cannot hold a visible patch, so the 1024 patch tests are
            // skipped, but each patch is still merged below.
            p.visible = false;
        }
        if (p.visible) {
            any = true;
        } else {
            MergePatch(p);
        }
    }
    // The block's box can reach into the frustum where none of its patches do; such a block counts
    // as hidden.
    block.visible = block.visible && any;
}

void SRoamSceneChunk::TessellateBlock(STerrainBlock& block) {
    const SCamera* cam = g_pTerrainCamera;
    if (cam == nullptr || !block.visible) {
        return;
    }
    // The eye in the block's grid units: at x = 1100 and an origin of 1024 it is 38. It is
    // negative when the eye lies before the block.
    const float cx = (cam->m_vEye.x - block.originX) * 0.5f;
    const float cz = (cam->m_vEye.z - block.originZ) * 0.5f;
    for (int32_t i = 0; i < 32 * 32; ++i) {
        if (block.patches[i].visible) {
            TessellatePatch(block.patches[i], cx, cz);
        }
    }
}

// Handles one block by itself. RenderPass calls the two halves in separate loops instead, for the
// reason given there.
void SRoamSceneChunk::CullAndTessellate(STerrainBlock& block) {
    CullBlock(block);
    TessellateBlock(block);
}

void SRoamSceneChunk::RenderPass(bool tessellate, bool filtered) {
    // Without tessellate the frustum is not even tested, so a pending rebuild waits for the next
    // pass that asks for it.
    const bool again = tessellate && UpdateTerrainFrustum();
    ResetLayerLists();
    g_TerrainDraw.drawnVertices = g_TerrainDraw.drawnTriangles = 0;
    const int32_t blocks = m_nBlocks * m_nBlocks;
    if (again) {
        // Patches that left the view merge before any split, so a split near the camera is
        // not undone by a hidden neighbour merged after it.
        for (int32_t b = 0; b < blocks; ++b) {
            CullBlock(m_Blocks[b]);
        }
        for (int32_t b = 0; b < blocks; ++b) {
            TessellateBlock(m_Blocks[b]);
        }
        // Triangles are linked across block borders, so vertices are taken from the trees only
        // after every block has finished splitting.
        for (int32_t b = 0; b < blocks; ++b) {
            if (m_Blocks[b].visible) {
                EmitAndUploadBlock(m_Blocks[b]);
            }
        }
    }
    // Runs on every pass; when nothing was tessellated it draws what the last upload left in the
    // buffers.
    for (int32_t b = 0; b < blocks; ++b) {
        DrawTerrainBlock(m_Blocks[b], filtered);
    }
}

void SRoamSceneChunk::Render() {
    RenderPass(true, false);
}
void SRoamSceneChunk::RenderPost() {
    RenderPass(true, g_bThreeTextures);
}
// Keeps the last tessellation however far the camera has moved since.
void SRoamSceneChunk::RenderCached() {
    RenderPass(false, false);
}

// Takes the kind of the sample at or before the point, without blending: (101, 7) is sample (50,
// 3), index 3 * 513 + 50 = 1589 in a grid 513 wide. A point off the grid counts as kind 0 and so
// gets the first layer's sound. Null means that no layer has that number.
const char* SRoamSceneChunk::GetGroundKind(float worldX, float worldZ, int32_t& kind) const {
    const float x = worldX * 0.5f, z = worldZ * 0.5f;
    const int32_t g = m_nGridWidth;
    if (!m_pKinds ||
        !(x >= 0 && x < static_cast<float>(g) && z >= 0 && z < static_cast<float>(g))) {
        kind = 0;
    } else {
        kind =
            m_pKinds[static_cast<ptrdiff_t>(g) * static_cast<int32_t>(z) + static_cast<int32_t>(x)];
    }
    if (g_TerrainDraw.layers && kind < g_TerrainDraw.layerCount) {
        return g_TerrainDraw.layers[kind].soundName;
    }
    return nullptr;
}

// Tests boxes in world units and triangles in block grid units. Only patches visible at the last
// culling are tried, so ground outside the terrain frustum is not hit. When nothing is hit, point
// is left unchanged.
bool SRoamSceneChunk::IntersectRay(const SRay& ray, Vec3& point) const {
    float best = 999999.0f;
    for (int32_t b = 0; b < m_nBlocks * m_nBlocks; ++b) {
        const STerrainBlock& block = m_Blocks[b];
        Vec3 corners[8];
        MakeCorners(block.boxMin, block.boxMax, corners);
        if (!RayHitsCornerBox(ray, corners)) {
            continue;
        }
        SRay local;
        // Undoes the height formula: y = 2 becomes (2 + 200) * 50 = step 10100.
        local.origin = Vec3{(ray.origin.x - block.originX) * 0.5f, (ray.origin.y + 200.0f) * 50.0f,
                            (ray.origin.z - block.originZ) * 0.5f};
        Vec3 d{ray.direction.x * 0.5f, ray.direction.y * 50.0f, ray.direction.z * 0.5f};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (!(length > 0)) {
            continue;
        }
        // The scale is the same for every block and only the origin differs, so distances along
        // the local ray can be compared between blocks.
        local.direction = d * (1.0f / length);
        const float held = best;
        // Each block searches from a fresh maximum; the nearest hit so far is put back when this
        // block has nothing closer, and point is then kept.
        best = 999999.0f;
        for (int32_t i = 0; i < 32 * 32; ++i) {
            const STerrainPatch& p = block.patches[i];
            if (!p.visible) {
                continue;
            }
            MakePatchCorners(p, corners);
            if (RayHitsCornerBox(ray, corners)) {
                IntersectPatchTrees(p, local, best);
            }
        }
        if (best >= held) {
            best = held;
        } else {
            const Vec3 hit = local.origin + local.direction * best;
            point = Vec3{hit.x * 2.0f + block.originX, hit.y * 0.02f - 200.0f,
                         hit.z * 2.0f + block.originZ};
        }
    }
    // The starting value 999999 lies above this bound and so reads as a miss.
    return best < 900000.0f;
}

// Draws a piece of ground 24 units square around a point, as 4 x 4 corners and the 3 x 3 centres
// between them. The vertices hold raw height steps, which the matrix turns into world units;
// heightOffset lifts the whole piece.
void SRoamSceneChunk::DrawGroundPatch(float heightOffset, float worldX, float worldZ) {
    plat::gfx::IDevice* dev = SRenderContext::Get()->device;
    STerrainDraw& d = g_TerrainDraw;
    if (dev == nullptr || !d.groundPatch.vertexBuffer) {
        return;
    }
    plat::math::Matrix world;
    world.m[0][0] = 2.0f;
    world.m[1][1] = 0.02f;
    world.m[2][2] = 2.0f;
    // Snaps to the 8-unit squares of the height query and starts one square earlier: x = 101 gives
    // 96 - 8 = 88. The point is thus in the middle square, and the sample index c below is 44, the
    // same place.
    world.m[3][0] = 8.0f * std::floor(worldX / 8.0f) - 8.0f;
    world.m[3][1] = -200.0f + heightOffset;
    world.m[3][2] = 8.0f * std::floor(worldZ / 8.0f) - 8.0f;
    dev->SetTransform(plat::gfx::TransformType::World, world);

    const int32_t g = m_nGridWidth;
    const auto c = static_cast<int32_t>(4 * std::floor(worldX * 0.5f / 4) - 4);
    const auto e = static_cast<int32_t>(4 * std::floor(worldZ * 0.5f / 4) - 4);
    // If the first corner is off the grid, the vertices and the batch keep what an earlier call
    // put there. Past the far edge StepAt clamps.
    if (c >= 0 && e >= 0 && c <= g && e <= g) {
        const uint16_t* steps = m_pSteps.get();
        for (int32_t r = 0; r < 4; ++r) {
            for (int32_t k = 0; k < 4; ++k) {
                d.groundVertices[4 * r + k].position.y =
                    static_cast<float>(StepAt(steps, g, c + 4 * k, e + 4 * r));
            }
        }
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t k = 0; k < 3; ++k) {
                // The centres follow the 16 corners, as vertices 16 to 24, and lie two samples
                // further in both directions.
                d.groundVertices[16 + 3 * r + k].position.y =
                    static_cast<float>(StepAt(steps, g, c + 4 * k + 2, e + 4 * r + 2));
            }
        }
        d.groundPatch.Empty();
        AppendGroundPatch(d.groundVertices, kGroundPatchVertexCapacity, d.groundIndices,
                          d.groundPatch, kGroundPatchIndexCapacity / 3);
    }
    DrawGroundPatchBatch(d.groundPatch);
}

// Takes x and z in samples and returns height steps, not world units. Off the grid, or without
// one, the answer is 10000, which is world height 0.
float GetTerrainHeight(const uint16_t* steps, int32_t g, float x, float z) {
    if (!(x >= 0 && x < static_cast<float>(g) && z >= 0 && z < static_cast<float>(g)) ||
        steps == nullptr) {
        return 10000.0f;
    }
    // x and z are not negative here: truncation is the floor.
    const int32_t i = static_cast<int32_t>(x) & ~3, j = static_cast<int32_t>(z) & ~3;
    const float dx = x - static_cast<float>(i), dz = z - static_cast<float>(j);
    // The five samples are read before the triangle is known, so that their loads overlap.
    uint16_t corners[4];  // (0, 0), (4, 0), (0, 4), (4, 4) of the square
    uint16_t centre;
    if (i + 4 < g && j + 4 < g) {
        const uint16_t* row = steps + static_cast<ptrdiff_t>(g) * j + i;
        const ptrdiff_t down = static_cast<ptrdiff_t>(g) * 4;
        corners[0] = row[0];
        corners[1] = row[4];
        corners[2] = row[down];
        corners[3] = row[down + 4];
        // Half of four rows is two rows down, plus two samples across: the square's centre.
        centre = row[down / 2 + 2];
    } else {
        // The far edge reads clamped samples.
        corners[0] = StepAt(steps, g, i, j);
        corners[1] = StepAt(steps, g, i + 4, j);
        corners[2] = StepAt(steps, g, i, j + 4);
        corners[3] = StepAt(steps, g, i + 4, j + 4);
        centre = StepAt(steps, g, i + 2, j + 2);
    }
    // The two diagonals split the square into four triangles. For dx = 1, dz = 2 the point is
    // above and not beyond, so the corners are (0, 0) and (0, 4); for dx = 3, dz = 2 they are (4,
    // 4) and (4, 0).
    const bool above = dz > dx, beyond = dx + dz > 4;
    const auto base = static_cast<float>(corners[3 * beyond]);
    const auto side = static_cast<float>(corners[1 + above]);
    return terrain_detail::HeightOnTriangle(base, side, centre, beyond, dx, dz);
}

void GetTerrainNormal(Vec3& normal, const uint16_t* steps, int32_t g, float x1, float z1, float x2,
                      float z2, float x3, float z3) {
    const auto height = [&](float x, float z) {
        // The height is cut to a whole step before scaling: 10100.7 counts as 10100, which is 2.0.
        return static_cast<float>(static_cast<int32_t>(GetTerrainHeight(steps, g, x, z))) * 0.02f -
               200.0f;
    };
    const Vec3 p1{x1, height(x1, z1), z1}, p2{x2, height(x2, z2), z2}, p3{x3, height(x3, z3), z3};
    const Vec3 a = p2 - p1, b = p3 - p1;
    // The order of the points decides the side: on level ground (0, 0), (0, 1), (1, 0) as (x, z)
    // gives a normal pointing up, and swapping the last two turns it down.
    Vec3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Points on one line span no plane and give the zero vector rather than a division by zero.
    normal = length > 0 ? n * (1.0f / length) : Vec3{};
}
