#pragma once
// The ROAM triangle trees of the terrain patches: each 32-unit patch is two right triangles
// that split at their hypotenuse midpoint where the ground is rough or near the camera and
// merge back where it is not. Coordinates are block grid units (column x, row z).

#include <cstdint>

#include "platform/math/types.h"

struct SRay;

struct STriTreeNode {
    STriTreeNode* link = nullptr;  // next node while in the pool
    STriTreeNode* leftChild = nullptr;
    STriTreeNode* rightChild = nullptr;
    STriTreeNode* baseNeighbour = nullptr;
    STriTreeNode* leftNeighbour = nullptr;
    STriTreeNode* rightNeighbour = nullptr;
    STriTreeNode* parent = nullptr;
    float distance = 0;  // grid distance from the camera to the hypotenuse midpoint, plus 1

    bool IsSplit() const { return leftChild != nullptr; }
    void Clear() { *this = STriTreeNode{}; }
};

inline constexpr int kTerrainLayers = 8;
inline constexpr int kPatchCells = 16;
inline constexpr int kVarianceTreeSize = 32;

struct STerrainPatch {
    STriTreeNode baseLeft;              // left (x0, z0+16), right (x0+16, z0), apex (x0, z0)
    STriTreeNode baseRight;             // left (x0+16, z0), right (x0, z0+16), apex (x0+16, z0+16)
    const uint16_t* heights = nullptr;  // first sample; row stride = grid width
    const uint8_t* kinds = nullptr;
    int32_t stride = 0;
    STerrainPatch* left = nullptr;
    STerrainPatch* up = nullptr;
    STerrainPatch* right = nullptr;
    STerrainPatch* down = nullptr;
    uint8_t varianceLeft[kVarianceTreeSize] = {};
    uint8_t varianceRight[kVarianceTreeSize] = {};
    bool visible = false;
    int32_t x0 = 0;
    int32_t z0 = 0;
    // Per ground kind: 0 absent, 1 present, 2 present only along the borders.
    uint8_t layers[kTerrainLayers] = {};
    plat::math::Vec3 boxMin;
    plat::math::Vec3 boxMax;

    uint16_t Step(int32_t x, int32_t z) const { return heights[z * stride + x]; }
    uint8_t Kind(int32_t x, int32_t z) const { return kinds[z * stride + x]; }
};

struct STerrainBlock;

// Links the patches of a block to their grids and to each other inside the block.
void LinkPatches(STerrainBlock& block, const uint16_t* heights, const uint8_t* kinds,
                 int32_t stride);
void ComputePatchBox(STerrainPatch& patch);
void ComputePatchVariance(STerrainPatch& patch);
void ComputePatchLayers(STerrainPatch& patch);
// Every node below the two base triangles goes back to the pool.
void ResetPatchTrees(STerrainPatch& patch);

void SplitNode(STriTreeNode* node);
// Merges a subtree back where both halves of each diamond have leaf children. With force the
// diamond partners' subtrees are merged first, so a patch that left the view returns every
// node even where its neighbours were split finer.
void MergeTree(STriTreeNode* node, bool force = false);
// Both trees back to the base triangles (a patch that left the view).
void MergePatch(STerrainPatch& patch);
// Camera at (cx, cz) in block grid units.
void TessellatePatch(STerrainPatch& patch, float cx, float cz);
// Nearest hit (smaller than best) of a block-grid-unit ray with the leaves of both trees.
void IntersectPatchTrees(const STerrainPatch& patch, const SRay& ray, float& best);

// Walks the leaves of a tree: corners as block grid columns/rows.
template <typename F>
void ForEachLeaf(const STriTreeNode* node, int32_t lx, int32_t lz, int32_t rx, int32_t rz,
                 int32_t ax, int32_t az, F&& f) {
    if (!node->IsSplit()) {
        f(*node, lx, lz, rx, rz, ax, az);
        return;
    }
    const int32_t mx = (lx + rx) >> 1, mz = (lz + rz) >> 1;
    ForEachLeaf(node->leftChild, ax, az, lx, lz, mx, mz, f);
    ForEachLeaf(node->rightChild, rx, rz, ax, az, mx, mz, f);
}

// Both trees of a patch, corners in block grid units.
template <typename F>
void ForEachPatchLeaf(const STerrainPatch& p, F&& f) {
    const int32_t x = p.x0, z = p.z0, c = kPatchCells;
    ForEachLeaf(&p.baseLeft, x, z + c, x + c, z, x, z, f);
    ForEachLeaf(&p.baseRight, x + c, z, x, z + c, x + c, z + c, f);
}
