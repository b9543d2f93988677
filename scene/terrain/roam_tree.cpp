/*
 * Keeps the two triangle trees of each terrain patch fine where the ground is rough or the camera
 * is near and coarse elsewhere, without opening cracks. LinkPatches has to run first: it points
 * the patches at the shared height and kind grids and joins the base triangles, and the box,
 * variance and layer bytes are then worked out from those grids. TessellatePatch walks a visible
 * patch and splits or merges triangle by triangle, which can also change neighbouring patches
 * through the neighbour links. Nodes come from the shared g_TerrainNodePool, so a split can be
 * refused.
 */
#include "scene/terrain/roam_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "scene/core/geometry.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/roam_scene_chunk.h"

namespace {

// Re-points whichever of node's neighbour pointers names `from`; 1 base, 2 left, 3 right, 0 none.
int Repoint(STriTreeNode* node, const STriTreeNode* from, STriTreeNode* to) {
    // At most one link is changed, the base link being tried first. MergeNode relies on the
    // result: 1 tells it that the neighbour met the old node hypotenuse to hypotenuse.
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

// Eight height samples in one register.
using U16x8 = uint16_t __attribute__((vector_size(16)));

// A lane comparison gives all ones where it holds and zero elsewhere, so the masks pick a value
// per lane without branching. For lanes 5 and 9 the mask is 0xFFFF and a's 5 is kept.
U16x8 LaneMin(U16x8 a, U16x8 b) {
    const auto less = reinterpret_cast<U16x8>(a < b);
    return (a & less) | (b & ~less);
}

U16x8 LaneMax(U16x8 a, U16x8 b) {
    const auto less = reinterpret_cast<U16x8>(a < b);
    return (b & less) | (a & ~less);
}

// The layer bit of each ground kind; kinds past the drawn layers have none.
constexpr std::array<uint8_t, 256> kKindBits = [] {
    // Kinds from kTerrainLayers up keep 0, so ComputePatchLayers can OR in any kind byte without a
    // range check: kind 3 gives 8, kind 255 gives 0.
    std::array<uint8_t, 256> bits{};
    for (int32_t k = 0; k < kTerrainLayers; ++k) {
        bits[static_cast<size_t>(k)] = static_cast<uint8_t>(1u << k);
    }
    return bits;
}();

// The triangles of one variance tree in breadth-first order (1 is the base triangle, the
// children of i are 2i and 2i + 1): the two ends of each hypotenuse and its midpoint as patch
// sample coordinates. The bisection below a base triangle stops at hypotenuses of 4 samples, so
// both trees are full and fill their 31 entries exactly.
struct SVarianceNode {
    int8_t lx, lz, rx, rz, cx, cz;
};
using SVarianceTree = std::array<SVarianceNode, kVarianceTreeSize>;

// std::abs is not constexpr before C++23.
constexpr int32_t Distance(int32_t a, int32_t b) {
    return a > b ? a - b : b - a;
}

// The child order (apex to left end, then right end to apex, the midpoint becoming the new apex)
// must match TessellateNode, which looks up the finished bytes by the same i. In the left tree
// node 1 runs from (0, 16) to (16, 0) with midpoint (8, 8), node 2 from (0, 0) to (0, 16) and node
// 3 from (16, 0) to (0, 0).
constexpr void FillVarianceTree(SVarianceTree& tree, int32_t lx, int32_t lz, int32_t rx, int32_t rz,
                                int32_t ax, int32_t az, int32_t i) {
    const int32_t cx = (lx + rx) >> 1, cz = (lz + rz) >> 1;
    tree[i] =
        SVarianceNode{static_cast<int8_t>(lx), static_cast<int8_t>(lz), static_cast<int8_t>(rx),
                      static_cast<int8_t>(rz), static_cast<int8_t>(cx), static_cast<int8_t>(cz)};
    // The longer axis span goes 16, 16, 8, 8, 4 from level to level, so entries 16 to 31 are the
    // last ones written.
    if (Distance(lx, rx) > 4 || Distance(lz, rz) > 4) {
        FillVarianceTree(tree, ax, az, lx, lz, cx, cz, 2 * i);
        FillVarianceTree(tree, rx, rz, ax, az, cx, cz, 2 * i + 1);
    }
}

// The corners are those of baseLeft and baseRight relative to the patch's first sample; changing
// them here means changing TessellatePatch and ForEachPatchLeaf too.
constexpr SVarianceTree MakeVarianceTree(bool right) {
    constexpr int32_t c = kPatchCells;
    SVarianceTree tree{};
    if (right) {
        FillVarianceTree(tree, c, 0, 0, c, c, c, 1);
    } else {
        FillVarianceTree(tree, 0, c, c, 0, 0, 0, 1);
    }
    return tree;
}

constexpr SVarianceTree kVarianceTrees[2] = {MakeVarianceTree(false), MakeVarianceTree(true)};

// A triangle's own roughness: how far the hypotenuse midpoint lies from the mean of its ends,
// halved and scaled. The byte wraps for very steep ground; the tree keeps that value.
inline uint8_t OwnVariance(int32_t lh, int32_t rh, int32_t ch) {
    // Ends of 10000 and 10400 have the mean 10200; a midpoint of 11040 is 840 away, halved 420,
    // times 0.02 is 8.4, stored as 8.
    return static_cast<uint8_t>(
        static_cast<int32_t>(static_cast<float>(std::abs(ch - ((lh + rh) >> 1)) >> 1) * 0.02f));
}

// Where the samples of every variance-tree triangle lie for one grid stride: the ends of its
// hypotenuse and their midpoint, as offsets from a patch's first sample.
struct SVarianceOffsets {
    struct Node {
        int32_t l = 0, r = 0, c = 0;
    };
    struct Tree {
        Node nodes[kVarianceTreeSize];
    };

    // Entry 0 stays zero because the trees count from 1. With a stride of 100, patch sample (8, 8)
    // becomes offset 808.
    explicit SVarianceOffsets(int32_t stride) : stride(stride) {
        for (int32_t t = 0; t < 2; ++t) {
            for (int32_t i = 1; i < kVarianceTreeSize; ++i) {
                const SVarianceNode& n = kVarianceTrees[t][i];
                Node& o = (t == 0 ? left : right).nodes[i];
                o.l = n.lz * stride + n.lx;
                o.r = n.rz * stride + n.rx;
                o.c = n.cz * stride + n.cx;
            }
        }
    }

    int32_t stride;
    Tree left, right;
};

// Each entry is the largest roughness in its triangle's subtree, plus one; filled from the
// smallest triangles up, so every sample is read once per tree node.
void FillVariances(const uint16_t* heights, const SVarianceOffsets::Tree& tree, uint8_t* out) {
    // The values here lack the added one, so it is not counted again at each level. Because of
    // that one, flat ground gets the entry 1 and still has a small error that grows near the
    // camera.
    uint8_t v[kVarianceTreeSize];
    // Counting down finishes the children 2i and 2i + 1 before their parent i reads them.
    for (int32_t i = kVarianceTreeSize - 1; i >= 1; --i) {
        const SVarianceOffsets::Node& n = tree.nodes[i];
        uint8_t own = OwnVariance(heights[n.l], heights[n.r], heights[n.c]);
        if (i < kVarianceTreeSize / 2) {
            own = std::max({own, v[2 * i], v[2 * i + 1]});
        }
        v[i] = own;
        out[i] = static_cast<uint8_t>(own + 1);
    }
}

// Gives back the whole subtree, deepest nodes first, since the child pointers are needed to reach
// them. Links that neighbours hold into the subtree are not mended, so this suits a full relink,
// not a merge during play.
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

// Removes t's two children and hands their outer links back to t. The children must be leaves, and
// the diamond partner has to be merged in the same step, because its children link to the ones
// given back here.
void MergeNode(STriTreeNode* t) {
    STriTreeNode* children[2] = {t->leftChild, t->rightChild};
    STriTreeNode** sides[2] = {&t->leftNeighbour, &t->rightNeighbour};
    for (int s = 0; s < 2; ++s) {
        // A child's hypotenuse is one of t's legs, so its base neighbour is what now lies across
        // that leg: the left child stands for t's left side, the right child for its right side.
        STriTreeNode* n = children[s]->baseNeighbour;
        if (n == nullptr) {
            continue;
        }
        // If the neighbour across the leg was split after t was, t's own link can still name that
        // neighbour's parent. A result of 1 shows that n is the finer triangle, so t is moved on
        // to it.
        if (Repoint(n, children[s], t) == 1 && *sides[s] == n->parent && n->parent != nullptr) {
            *sides[s] = n;
        }
        // The split parent of n may also name the vanishing child. It has to be corrected now, or
        // the parent would be left with a link to a pooled node when it becomes a leaf again.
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
    // The distance is measured on the ground plane from the hypotenuse midpoint, so both partners
    // of a diamond get the same value. The added 1 keeps the division below away from zero.
    const int32_t mx = (lx + rx) >> 1, mz = (lz + rz) >> 1;
    const float fx = static_cast<float>(mx) - cx, fz = static_cast<float>(mz) - cz;
    const float dist = std::sqrt(fx * fx + fz * fz) + 1.0f;
    t->distance = dist;
    // Roughness counts for less with distance: doubling dist halves the error. From a base
    // triangle with i = 1 the walk reaches at most i = 31, the last variance entry.
    const float error = i < kVarianceTreeSize ? static_cast<float>(tree[i]) *
                                                    g_TerrainParams.errorScale / (dist * 0.7f)
                                              : 0.0f;
    // Sets a least depth that falls off with distance. With maxForcedDepth 4, splitDistance 50 and
    // dist 80, band is 50, k is (160 - 100) / 50 = 1 and forced is 3, so depths 1 and 2 split even
    // on flat ground. Beyond the last band forced is 0.
    const int32_t maxDepth = g_TerrainGrid.maxForcedDepth;
    const int32_t band = 200 / std::max(maxDepth, 1);
    const auto k = static_cast<int32_t>((dist * 2 - g_TerrainParams.splitDistance * 2) /
                                        static_cast<float>(band));
    const int32_t forced = k >= 0 && k <= maxDepth ? maxDepth - k : 0;
    // A triangle stays whole only if it passes all three tests; closer than splitDistance it
    // splits whatever its roughness.
    if (error <= g_TerrainParams.errorThreshold && dist >= g_TerrainParams.splitDistance &&
        d >= forced) {
        // Without force, a diamond whose partner is still split finer is left as it is.
        MergeTree(t);
        return;
    }
    SplitNode(t);
    // The pool may be empty, or the base neighbour could not split. The triangle then stays a leaf
    // and there is nothing below to visit.
    if (!t->IsSplit()) {
        return;
    }
    // Children of the smallest visited triangles get no visit of their own, so they keep this
    // distance; deeper visits overwrite it.
    t->leftChild->distance = t->rightChild->distance = dist;
    // Hypotenuses spanning less than 8 have just been split for the last time, which leaves leaves
    // around the centres of 4 x 4 squares.
    if (std::abs(lx - rx) < 8 && std::abs(lz - rz) < 8) {
        return;
    }
    ++d;
    TessellateNode(t->leftChild, ax, az, lx, lz, mx, mz, 2 * i, d, tree, cx, cz);
    TessellateNode(t->rightChild, rx, rz, ax, az, mx, mz, 2 * i + 1, d, tree, cx, cz);
}

void ResetBase(STriTreeNode& n) {
    // The nodes must go back before Clear drops the child pointers, or the pool would lose them.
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
            // Neighbouring patches share their border samples, so a block of 32 patches reads 32 *
            // 16 + 1 = 513 height samples per row and column.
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
            // The two base triangles meet at the patch diagonal. Left legs pair across vertical
            // patch edges and right legs across horizontal ones, which keeps each link mutual.
            // Edges of the block get null, so splits do not carry over into another block.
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
    // Eight lanes at a time over the first 16 samples of each row, the 17th apart.
    U16x8 lo[2] = {U16x8{} - 1, U16x8{} - 1}, hi[2] = {};
    uint16_t loLast = 0xFFFF, hiLast = 0;
    for (int32_t z = 0; z <= kPatchCells; ++z) {
        const uint16_t* row = patch.heights + static_cast<ptrdiff_t>(z) * patch.stride;
        for (int32_t h = 0; h < 2; ++h) {
            U16x8 v;
            // Copied because a row need not start at an address aligned for the vector type.
            std::memcpy(&v, row + 8 * h, sizeof v);
            lo[h] = LaneMin(lo[h], v);
            hi[h] = LaneMax(hi[h], v);
        }
        loLast = std::min(loLast, row[kPatchCells]);
        hiLast = std::max(hiLast, row[kPatchCells]);
    }
    const U16x8 lo8 = LaneMin(lo[0], lo[1]), hi8 = LaneMax(hi[0], hi[1]);
    int32_t low = loLast, high = hiLast;
    for (int32_t x = 0; x < 8; ++x) {
        low = std::min<int32_t>(low, lo8[x]);
        high = std::max<int32_t>(high, hi8[x]);
    }
    const STerrainParams& tp = g_TerrainParams;
    // Only the height range is set here; x and z of the box are left alone.
    patch.boxMin.y = static_cast<float>(low) * tp.heightScale + tp.heightOffset;
    patch.boxMax.y = static_cast<float>(high) * tp.heightScale + tp.heightOffset;
}

void ComputePatchVariance(STerrainPatch& p) {
    // Every patch of a grid has one stride: the offsets are worked out again only when it
    // changes (per thread, as a loading thread may link a field).
    thread_local SVarianceOffsets offsets(0);
    // The starting stride of 0 makes the first real patch fill the offsets.
    if (offsets.stride != p.stride) {
        offsets = SVarianceOffsets(p.stride);
    }
    FillVariances(p.heights, offsets.left, p.varianceLeft);
    FillVariances(p.heights, offsets.right, p.varianceRight);
    // This looks into neighbouring patches, so the whole block has to be linked before the first
    // patch gets here.
    ComputePatchLayers(p);
}

void ComputePatchLayers(STerrainPatch& p) {
    // One bit per drawn ground kind: the patch's own samples, then its neighbours' samples
    // along the shared borders.
    const auto bits = [](const STerrainPatch* n, int32_t x0, int32_t x1, int32_t z0, int32_t z1) {
        uint32_t found = 0;
        if (n == nullptr || n->kinds == nullptr) {
            return found;
        }
        // Kinds are read at every second row and column, so a patch gives 8 x 8 samples at 0, 2 up
        // to 14.
        for (int32_t z = z0; z <= z1; z += 2) {
            const uint8_t* row = n->kinds + static_cast<ptrdiff_t>(z) * n->stride;
            for (int32_t x = x0; x <= x1; x += 2) {
                found |= kKindBits[row[x]];
            }
        }
        return found;
    };
    const uint32_t own = bits(&p, 0, kPatchCells - 2, 0, kPatchCells - 2);
    // Two sampled rows or columns are taken from each side, and the diagonal patches are reached
    // through two links. At the edge of the block the links are null and add nothing.
    const uint32_t border = bits(p.left, 12, 14, 0, 14) | bits(p.up, 0, 14, 12, 14) |
                            bits(p.right, 0, 2, 0, 14) | bits(p.down, 0, 14, 0, 2) |
                            bits(p.left ? p.left->up : nullptr, 12, 14, 12, 14) |
                            bits(p.up ? p.up->right : nullptr, 0, 2, 12, 14) |
                            bits(p.right ? p.right->down : nullptr, 0, 2, 0, 2) |
                            bits(p.down ? p.down->left : nullptr, 12, 14, 0, 2);
    for (int32_t k = 0; k < kTerrainLayers; ++k) {
        // The patch's own samples win: kind 3 found both inside and in the left patch gives 1,
        // found only in the left patch's column 14 it gives 2.
        p.layers[k] = (own >> k & 1) != 0 ? 1 : (border >> k & 1) != 0 ? 2 : 0;
    }
}

void ResetPatchTrees(STerrainPatch& patch) {
    FreeBelow(&patch.baseLeft);
    FreeBelow(&patch.baseRight);
}

// Splits t at its hypotenuse midpoint together with the triangle on the other side, so that no
// vertex lies on an unsplit edge. Does nothing if t is split already; callers must check IsSplit
// afterwards.
void SplitNode(STriTreeNode* t) {
    if (t->IsSplit()) {
        return;
    }
    // The base neighbour is coarser and meets t with a leg. Splitting it first puts a triangle of
    // t's size there and re-points t's base link to it; the recursion climbs to coarser triangles,
    // so it ends.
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

    // The legs of t become the hypotenuses of its children, so t's outer neighbours become their
    // base neighbours. The halves meet along the new edge from apex to midpoint.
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
        // The first call finds b whole and splits it; that nested call finds t already split and
        // comes through here to join all four children crosswise. The child pointers of t must
        // therefore be set before it.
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
    // Something below could not merge, so this level has to stay too.
    if (!HasLeafChildren(t)) {
        return;
    }
    STriTreeNode* b = t->baseNeighbour;
    if (b != nullptr && force && b->IsSplit()) {
        // Each step goes one level finer, so this ends.
        MergeTree(b->leftChild, true);
        MergeTree(b->rightChild, true);
    }
    // The partner must be ready as well: merging only one half would leave a midpoint vertex on
    // the other's unsplit edge.
    if (b != nullptr) {
        if (!HasLeafChildren(b)) {
            return;
        }
        MergeNode(b);
    }
    MergeNode(t);
}

void MergePatch(STerrainPatch& p) {
    // Force also merges partner subtrees in adjoining patches; a visible one is refined again when
    // it is next tessellated.
    MergeTree(&p.baseLeft, true);
    MergeTree(&p.baseRight, true);
}

void TessellatePatch(STerrainPatch& p, float cx, float cz) {
    // The visible flag must already be set for this camera.
    if (!p.visible) {
        MergePatch(p);
        return;
    }
    const int32_t x = p.x0, z = p.z0, c = kPatchCells;
    // Depth and tree index both start at 1, and each base triangle takes its own variance table.
    TessellateNode(&p.baseLeft, x, z + c, x + c, z, x, z, 1, 1, p.varianceLeft, cx, cz);
    TessellateNode(&p.baseRight, x + c, z, x, z + c, x + c, z + c, 1, 1, p.varianceRight, cx, cz);
}

void IntersectPatchTrees(const STerrainPatch& p, const SRay& ray, float& best) {
    const auto corner = [&p](int32_t x, int32_t z) {
        // Heights are raw grid steps, so the ray must use the same vertical scale. Step takes
        // patch coordinates, hence the subtraction.
        return plat::math::Vec3{static_cast<float>(x),
                                static_cast<float>(p.Step(x - p.x0, z - p.z0)),
                                static_cast<float>(z)};
    };
    ForEachPatchLeaf(p, [&](const STriTreeNode&, int32_t lx, int32_t lz, int32_t rx, int32_t rz,
                            int32_t ax, int32_t az) {
        float t = 0, u = 0, v = 0;
        // The leaves are those of the current tessellation, so the hit follows the ground as last
        // split. best carries over from patch to patch and a tie keeps the earlier hit.
        if (IntersectRayTriangle(corner(lx, lz), corner(rx, rz), corner(ax, az), ray, t, u, v) &&
            t < best) {
            best = t;
        }
    });
}
