#include "scene/terrain/roam_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scene/core/geometry.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/roam_scene_chunk.h"

namespace {

// Re-points whichever of node's neighbour pointers names `from`; 1 base, 2 left, 3 right, 0 none.
int Repoint(STriTreeNode* node, const STriTreeNode* from, STriTreeNode* to) {
    if (node->baseNeighbour == from) {
        node->baseNeighbour = to;
        return 1;
    }
    if (node->leftNeighbour == from) {
        node->leftNeighbour = to;
        return 2;
    }
    if (node->rightNeighbour == from) {
        node->rightNeighbour = to;
        return 3;
    }
    return 0;
}

uint8_t ComputeVariance(const STerrainPatch& p, uint8_t* tree, int32_t lx, int32_t lz, int32_t rx,
                        int32_t rz, int32_t ax, int32_t az, int32_t lh, int32_t rh, int32_t ah,
                        int32_t i) {
    const int32_t cx = (lx + rx) >> 1, cz = (lz + rz) >> 1;
    const int32_t ch = p.Step(cx, cz);
    // The byte wraps for very steep ground; the tree keeps that value.
    uint8_t v = static_cast<uint8_t>(
        static_cast<int32_t>(static_cast<float>(std::abs(ch - ((lh + rh) >> 1)) >> 1) * 0.02f));
    if (std::abs(lx - rx) > 4 || std::abs(lz - rz) > 4) {
        const uint8_t vl = ComputeVariance(p, tree, ax, az, lx, lz, cx, cz, ah, lh, ch, 2 * i);
        const uint8_t vr = ComputeVariance(p, tree, rx, rz, ax, az, cx, cz, rh, ah, ch, 2 * i + 1);
        v = std::max({v, vl, vr});
    }
    if (i < kVarianceTreeSize) {
        tree[i] = static_cast<uint8_t>(v + 1);
    }
    return v;
}

void FreeBelow(STriTreeNode* node) {
    if (!node->IsSplit()) {
        return;
    }
    FreeBelow(node->leftChild);
    FreeBelow(node->rightChild);
    g_TerrainNodePool.Give(node->leftChild);
    g_TerrainNodePool.Give(node->rightChild);
    g_TerrainNodePool.inUse -= 2;
    node->leftChild = node->rightChild = nullptr;
}

void MergeNode(STriTreeNode* t) {
    STriTreeNode* children[2] = {t->leftChild, t->rightChild};
    STriTreeNode** sides[2] = {&t->leftNeighbour, &t->rightNeighbour};
    for (int s = 0; s < 2; ++s) {
        STriTreeNode* n = children[s]->baseNeighbour;
        if (n == nullptr) {
            continue;
        }
        if (Repoint(n, children[s], t) == 1 && *sides[s] == n->parent && n->parent != nullptr) {
            *sides[s] = n;
        }
        if (n->parent != nullptr) {
            Repoint(n->parent, children[s], t);
        }
    }
    g_TerrainNodePool.Give(t->leftChild);
    g_TerrainNodePool.Give(t->rightChild);
    g_TerrainNodePool.inUse -= 2;
    t->leftChild = t->rightChild = nullptr;
}

bool HasLeafChildren(const STriTreeNode* n) {
    return n->IsSplit() && !n->leftChild->IsSplit() && !n->rightChild->IsSplit();
}

void TessellateNode(STriTreeNode* t, int32_t lx, int32_t lz, int32_t rx, int32_t rz, int32_t ax,
                    int32_t az, int32_t i, int32_t d, const uint8_t* tree, float cx, float cz) {
    const int32_t mx = (lx + rx) >> 1, mz = (lz + rz) >> 1;
    const float fx = static_cast<float>(mx) - cx, fz = static_cast<float>(mz) - cz;
    const float dist = std::sqrt(fx * fx + fz * fz) + 1.0f;
    t->distance = dist;
    const float error = i < kVarianceTreeSize ? static_cast<float>(tree[i]) *
                                                    g_TerrainParams.errorScale / (dist * 0.7f)
                                              : 0.0f;
    const int32_t maxDepth = g_TerrainGrid.maxForcedDepth;
    const int32_t band = 200 / std::max(maxDepth, 1);
    const auto k = static_cast<int32_t>((dist * 2 - g_TerrainParams.splitDistance * 2) /
                                        static_cast<float>(band));
    const int32_t forced = k >= 0 && k <= maxDepth ? maxDepth - k : 0;
    if (error <= g_TerrainParams.errorThreshold && dist >= g_TerrainParams.splitDistance &&
        d >= forced) {
        MergeTree(t);
        return;
    }
    SplitNode(t);
    if (!t->IsSplit()) {
        return;
    }
    t->leftChild->distance = t->rightChild->distance = dist;
    if (std::abs(lx - rx) < 8 && std::abs(lz - rz) < 8) {
        return;
    }
    ++d;
    TessellateNode(t->leftChild, ax, az, lx, lz, mx, mz, 2 * i, d, tree, cx, cz);
    TessellateNode(t->rightChild, rx, rz, ax, az, mx, mz, 2 * i + 1, d, tree, cx, cz);
}

void ResetBase(STriTreeNode& n) {
    FreeBelow(&n);
    n.Clear();
}

}  // namespace

void LinkPatches(STerrainBlock& block, const uint16_t* heights, const uint8_t* kinds,
                 int32_t stride) {
    constexpr int32_t kSide = STerrainBlock::kPatchesPerSide;
    for (int32_t row = 0; row < kSide; ++row) {
        for (int32_t col = 0; col < kSide; ++col) {
            STerrainPatch& p = block.Patch(row, col);
            p.x0 = kPatchCells * col;
            p.z0 = kPatchCells * row;
            p.stride = stride;
            p.heights = heights + static_cast<ptrdiff_t>(p.z0) * stride + p.x0;
            p.kinds = kinds + static_cast<ptrdiff_t>(p.z0) * stride + p.x0;
            ResetBase(p.baseLeft);
            ResetBase(p.baseRight);
            p.left = col > 0 ? &block.Patch(row, col - 1) : nullptr;
            p.up = row > 0 ? &block.Patch(row - 1, col) : nullptr;
            p.right = col + 1 < kSide ? &block.Patch(row, col + 1) : nullptr;
            p.down = row + 1 < kSide ? &block.Patch(row + 1, col) : nullptr;
        }
    }
    for (int32_t row = 0; row < kSide; ++row) {
        for (int32_t col = 0; col < kSide; ++col) {
            STerrainPatch& p = block.Patch(row, col);
            p.baseLeft.baseNeighbour = &p.baseRight;
            p.baseRight.baseNeighbour = &p.baseLeft;
            p.baseLeft.leftNeighbour = p.left ? &p.left->baseRight : nullptr;
            p.baseLeft.rightNeighbour = p.up ? &p.up->baseRight : nullptr;
            p.baseRight.leftNeighbour = p.right ? &p.right->baseLeft : nullptr;
            p.baseRight.rightNeighbour = p.down ? &p.down->baseLeft : nullptr;
        }
    }
}

void ComputePatchBox(STerrainPatch& patch) {
    int32_t lo = 0xFFFF, hi = 0;
    for (int32_t z = 0; z <= kPatchCells; ++z) {
        for (int32_t x = 0; x <= kPatchCells; ++x) {
            const int32_t s = patch.Step(x, z);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    }
    const STerrainParams& tp = g_TerrainParams;
    patch.boxMin.y = static_cast<float>(lo) * tp.heightScale + tp.heightOffset;
    patch.boxMax.y = static_cast<float>(hi) * tp.heightScale + tp.heightOffset;
}

void ComputePatchVariance(STerrainPatch& p) {
    constexpr int32_t c = kPatchCells;
    ComputeVariance(p, p.varianceLeft, 0, c, c, 0, 0, 0, p.Step(0, c), p.Step(c, 0), p.Step(0, 0),
                    1);
    ComputeVariance(p, p.varianceRight, c, 0, 0, c, c, c, p.Step(c, 0), p.Step(0, c), p.Step(c, c),
                    1);
    ComputePatchLayers(p);
}

void ComputePatchLayers(STerrainPatch& p) {
    std::fill(std::begin(p.layers), std::end(p.layers), uint8_t{0});
    for (int32_t z = 0; z < kPatchCells; z += 2) {
        for (int32_t x = 0; x < kPatchCells; x += 2) {
            const uint8_t k = p.Kind(x, z);
            if (k < kTerrainLayers) {
                p.layers[k] = 1;
            }
        }
    }
    const auto mark = [&p](const STerrainPatch* n, int32_t x0, int32_t x1, int32_t z0, int32_t z1) {
        if (n == nullptr || n->kinds == nullptr) {
            return;
        }
        for (int32_t z = z0; z <= z1; z += 2) {
            for (int32_t x = x0; x <= x1; x += 2) {
                const uint8_t k = n->Kind(x, z);
                if (k < kTerrainLayers && p.layers[k] == 0) {
                    p.layers[k] = 2;
                }
            }
        }
    };
    mark(p.left, 12, 14, 0, 14);
    mark(p.up, 0, 14, 12, 14);
    mark(p.right, 0, 2, 0, 14);
    mark(p.down, 0, 14, 0, 2);
    mark(p.left ? p.left->up : nullptr, 12, 14, 12, 14);
    mark(p.up ? p.up->right : nullptr, 0, 2, 12, 14);
    mark(p.right ? p.right->down : nullptr, 0, 2, 0, 2);
    mark(p.down ? p.down->left : nullptr, 12, 14, 0, 2);
}

void ResetPatchTrees(STerrainPatch& patch) {
    FreeBelow(&patch.baseLeft);
    FreeBelow(&patch.baseRight);
}

void SplitNode(STriTreeNode* t) {
    if (t->IsSplit()) {
        return;
    }
    if (t->baseNeighbour != nullptr && t->baseNeighbour->baseNeighbour != t) {
        SplitNode(t->baseNeighbour);
        // A neighbour that could not split would leave a crack: stay whole instead.
        if (t->baseNeighbour != nullptr && t->baseNeighbour->baseNeighbour != t) {
            return;
        }
    }
    STriTreeNode* b = t->baseNeighbour;
    // The partner of the diamond splits with this node; both pairs must be there.
    const int32_t needed = b != nullptr && !b->IsSplit() ? 4 : 2;
    if (!g_TerrainNodePool.CanTake(needed)) {
        return;
    }
    STriTreeNode* lc = g_TerrainNodePool.Take();
    STriTreeNode* rc = g_TerrainNodePool.Take();
    lc->Clear();
    rc->Clear();
    lc->parent = rc->parent = t;
    g_TerrainNodePool.inUse += 2;
    t->leftChild = lc;
    t->rightChild = rc;

    lc->baseNeighbour = t->leftNeighbour;
    lc->leftNeighbour = rc;
    rc->baseNeighbour = t->rightNeighbour;
    rc->rightNeighbour = lc;
    if (t->leftNeighbour != nullptr) {
        Repoint(t->leftNeighbour, t, lc);
    }
    if (t->rightNeighbour != nullptr) {
        Repoint(t->rightNeighbour, t, rc);
    }
    if (b != nullptr) {
        if (b->IsSplit()) {
            b->leftChild->rightNeighbour = rc;
            b->rightChild->leftNeighbour = lc;
            lc->rightNeighbour = b->rightChild;
            rc->leftNeighbour = b->leftChild;
        } else {
            SplitNode(b);
        }
    } else {
        lc->rightNeighbour = nullptr;
        rc->leftNeighbour = nullptr;
    }
}

void MergeTree(STriTreeNode* t, bool force) {
    if (!t->IsSplit()) {
        return;
    }
    MergeTree(t->leftChild, force);
    MergeTree(t->rightChild, force);
    if (!HasLeafChildren(t)) {
        return;
    }
    STriTreeNode* b = t->baseNeighbour;
    if (b != nullptr && force && b->IsSplit()) {
        // Each step goes one level finer, so this ends.
        MergeTree(b->leftChild, true);
        MergeTree(b->rightChild, true);
    }
    if (b != nullptr) {
        if (!HasLeafChildren(b)) {
            return;
        }
        MergeNode(b);
    }
    MergeNode(t);
}

void MergePatch(STerrainPatch& p) {
    MergeTree(&p.baseLeft, true);
    MergeTree(&p.baseRight, true);
}

void TessellatePatch(STerrainPatch& p, float cx, float cz) {
    if (!p.visible) {
        MergePatch(p);
        return;
    }
    const int32_t x = p.x0, z = p.z0, c = kPatchCells;
    TessellateNode(&p.baseLeft, x, z + c, x + c, z, x, z, 1, 1, p.varianceLeft, cx, cz);
    TessellateNode(&p.baseRight, x + c, z, x, z + c, x + c, z + c, 1, 1, p.varianceRight, cx, cz);
}

void IntersectPatchTrees(const STerrainPatch& p, const SRay& ray, float& best) {
    const auto corner = [&p](int32_t x, int32_t z) {
        return plat::math::Vec3{static_cast<float>(x),
                                static_cast<float>(p.Step(x - p.x0, z - p.z0)),
                                static_cast<float>(z)};
    };
    ForEachPatchLeaf(p, [&](const STriTreeNode&, int32_t lx, int32_t lz, int32_t rx, int32_t rz,
                            int32_t ax, int32_t az) {
        float t = 0, u = 0, v = 0;
        if (IntersectRayTriangle(corner(lx, lz), corner(rx, rz), corner(ax, az), ray, t, u, v) &&
            t < best) {
            best = t;
        }
    });
}
