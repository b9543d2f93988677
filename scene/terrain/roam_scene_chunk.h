#pragma once
// The loaded field terrain: the height and ground-kind grids of the whole field and up to
// 2 x 2 blocks of 1024 units, each 32 x 32 patches with its own lightmap and alpha maps. It is
// prepared flat for a world size, filled from the terrain section of a field world file,
// drawn each frame and asked where the ground is.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/math/types.h"
#include "scene/core/scene_texture.h"
#include "scene/terrain/roam_tree.h"

class qzByteReader;
struct SRay;

struct SBlockRange {
    int32_t firstVertex = 0;
    int32_t firstIndex = 0;
    int32_t vertexCount = 0;
    int32_t triangles = 0;
};

struct STerrainBlock {
    static constexpr int32_t kPatchesPerSide = 32;

    STerrainBlock();
    STerrainBlock(const STerrainBlock&) = delete;
    STerrainBlock& operator=(const STerrainBlock&) = delete;

    STerrainPatch& Patch(int32_t row, int32_t col) { return patches[row * kPatchesPerSide + col]; }
    const STerrainPatch& Patch(int32_t row, int32_t col) const {
        return patches[row * kPatchesPerSide + col];
    }

    std::unique_ptr<STerrainPatch[]> patches;
    STexture lightmap;
    STexture alphaMaps[kTerrainLayers];
    float originX = 0;
    float originZ = 0;
    bool visible = false;
    plat::math::Vec3 boxMin;
    plat::math::Vec3 boxMax;
    SBlockRange layerRanges[kTerrainLayers];
    SBlockRange sharedRange;
};

// One 4 x 4-sample square of the height query: the sample at its corner (4c, 4r) and the one at
// its centre (4c + 2, 4r + 2), clamped to the grid. A square's four corners are its own and its
// neighbours' to the right and below, so the table of every fourth sample (a quarter of a
// megabyte for the largest field) stays in the processor's nearer cache.
struct STerrainHeightCell {
    uint16_t corner = 0;
    uint16_t centre = 0;
};

namespace terrain_detail {

// Of the four triangles around a square's centre, the one holding (dx, dz) (0 <= dx, dz < 4)
// has the corner (0, 4) above the diagonal (dz > dx), else (4, 0), and the corner (4, 4) beyond
// the other diagonal (dx + dz > 4), else (0, 0). Its height at the point, by barycentric
// weights of that corner (base), the other one (side) and the centre. The four cases are
// equally likely, so nothing here branches on them.
inline float HeightOnTriangle(float base, float side, float centre, bool beyond, float dx,
                              float dz) {
    const float along[2] = {std::min(dx, dz), 4 - std::max(dx, dz)};
    const float across = std::fabs(dx - dz);
    return base + (centre - base) * (along[beyond] * 0.5f) + (side - base) * (across * 0.25f);
}

}  // namespace terrain_detail

// The patches' 8 x 8 world-box corners.
void MakePatchCorners(const STerrainPatch& patch, plat::math::Vec3 (&out)[8]);

class SRoamSceneChunk {
public:
    static constexpr int32_t kMaxBlocksPerSide = 2;
    static constexpr int32_t kMaxWorldSize = 3072;

    SRoamSceneChunk();
    virtual ~SRoamSceneChunk();
    SRoamSceneChunk(const SRoamSceneChunk&) = delete;
    SRoamSceneChunk& operator=(const SRoamSceneChunk&) = delete;

    // A flat field of the world size (height 2.0, kinds 255). Sizes of 0 or less and sizes
    // needing more than 2 x 2 blocks are refused before anything is allocated.
    bool PrepareFlat(int32_t worldSize);
    // Reads the terrain section after the world's tag and size, and the block textures from
    // data/world\Field\<world name>. A missing lightmap shows a box and fails.
    bool Load(const char* worldFileName, qzByteReader& file);
    void Unload();

    void Render();
    void RenderPost();
    // Draws the triangles of the last tessellation again (the water reflection).
    void RenderCached();

    // GetTerrainHeight below over this terrain's grid (the same result), read from the square
    // table that LinkAll gathers: the one to call per entity and frame.
    float GetTerrainHeight(float x, float z) const;
    // Ground kind under a world point (0 outside); the layer's sound name or null.
    const char* GetGroundKind(float worldX, float worldZ, int32_t& kind) const;
    // Nearest hit of a world ray with the triangles of the patches visible at the last
    // culling, in world units.
    bool IntersectRay(const SRay& ray, plat::math::Vec3& point) const;
    // Draws the ground patch mesh draped over the terrain around the world point.
    void DrawGroundPatch(float heightOffset, float worldX, float worldZ);

    // Marks the visible patches and merges the others; then splits and merges the visible
    // ones for the terrain camera.
    void CullAndTessellate(STerrainBlock& block);
    void CullBlock(STerrainBlock& block);
    void TessellateBlock(STerrainBlock& block);
    // Links every block and patch again and recomputes their boxes, variances, layer bytes and
    // height squares (after the grids changed); every tree goes back to its two base triangles.
    void LinkAll();

    int32_t BlocksPerSide() const { return m_nBlocks; }
    int32_t GridWidth() const { return m_nGridWidth; }
    STerrainBlock& Block(int32_t index) { return m_Blocks[index]; }
    const STerrainBlock& Block(int32_t index) const { return m_Blocks[index]; }
    const uint16_t* Steps() const { return m_pSteps.get(); }
    uint16_t* Steps() { return m_pSteps.get(); }
    const uint8_t* Kinds() const { return m_pKinds.get(); }
    uint8_t* Kinds() { return m_pKinds.get(); }

private:
    void RenderPass(bool tessellate, bool filtered);
    void FreeGrids();
    void GatherHeightCells();

    int32_t m_nBlocks = 0;
    int32_t m_nGridWidth = 0;
    STerrainBlock m_Blocks[kMaxBlocksPerSide * kMaxBlocksPerSide];
    std::unique_ptr<uint16_t[]> m_pSteps;
    std::unique_ptr<uint8_t[]> m_pKinds;
    std::unique_ptr<STerrainHeightCell[]> m_pHeightCells;
    int32_t m_nHeightCellStride = 0;  // cells per row: one more than the squares
    float m_fGridLimit = 0;
};

// Interpolated raw step at grid point (x, z) over the finest triangles; 10000 (height 0)
// outside the grid.
float GetTerrainHeight(const uint16_t* steps, int32_t gridWidth, float x, float z);
// Normal of the plane through the three grid points, heights in world units.
void GetTerrainNormal(plat::math::Vec3& normal, const uint16_t* steps, int32_t gridWidth, float x1,
                      float z1, float x2, float z2, float x3, float z3);

inline float SRoamSceneChunk::GetTerrainHeight(float x, float z) const {
    const float limit = m_fGridLimit;  // 0 without a grid: every point is outside
    if (!(x >= 0 && x < limit && z >= 0 && z < limit)) {
        return 10000.0f;
    }
    // x and z are not negative here: truncation is the floor.
    const int32_t xi = static_cast<int32_t>(x), zi = static_cast<int32_t>(z);
    const float dx = x - static_cast<float>(xi & ~3), dz = z - static_cast<float>(zi & ~3);
    const ptrdiff_t w = m_nHeightCellStride;
    const STerrainHeightCell* square = m_pHeightCells.get() + (zi >> 2) * w + (xi >> 2);
    // Corners by offset: (0, 0) at 0, (4, 0) at 1, (0, 4) at w, (4, 4) at w + 1; picked by
    // arithmetic, as a select would become a branch.
    const bool above = dz > dx, beyond = dx + dz > 4;
    const auto base = static_cast<float>(square[ptrdiff_t{beyond} * (w + 1)].corner);
    const auto side = static_cast<float>(square[1 + ptrdiff_t{above} * (w - 1)].corner);
    return terrain_detail::HeightOnTriangle(base, side, static_cast<float>(square->centre), beyond,
                                            dx, dz);
}
