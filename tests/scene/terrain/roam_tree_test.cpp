/*
 * Checks the terrain's triangle trees from outside: how far Render splits them, that they merge
 * back, that a capped node pool leaves no cracks, and that the figures stored with a patch agree
 * with a slow recomputation. The tree tests prepare a grid, place a camera, call Render and then
 * walk the leaves. The variance tests write samples straight into the grid and need LinkAll
 * afterwards, since the patch figures are worked out there and not on a write. PatchSums is the
 * reference that ExpectPatchSums compares with them, patch by patch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "tests/scene/terrain/terrain_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;

using RoamTree = TerrainTest;

// Hypotenuses here run along an axis or at 45 degrees, so the larger coordinate difference gives
// their length in grid cells either way: (0, 16) to (16, 0) gives 16, and so does (0, 0) to (0,
// 16).
int32_t Hypotenuse(int32_t lx, int32_t lz, int32_t rx, int32_t rz) {
    return std::max(std::abs(lx - rx), std::abs(lz - rz));
}

// Grid distance from (cx, cz) to the nearest point of the patch square.
float PatchDistance(const STerrainPatch& p, float cx, float cz) {
    // At most one of the outer terms is positive, and inside the span the 0 wins. With x0 = 16, a
    // cx of 10 gives 6, 20 gives 0 and 40 gives 8.
    const float dx = std::max({static_cast<float>(p.x0) - cx, 0.0f, cx - (p.x0 + 16.0f)});
    const float dz = std::max({static_cast<float>(p.z0) - cz, 0.0f, cz - (p.z0 + 16.0f)});
    return std::sqrt(dx * dx + dz * dz);
}

TEST_F(RoamTree, FlatGroundSplitsFullyNearTheCameraAndStaysCoarseFarAway) {
    ASSERT_TRUE(Chunk().PrepareFlat(1024));
    PlaceCamera({512, 1200, 500}, {512, 0, 512}, 2000);
    Chunk().Render();
    // The eye at world (512, 500), in grid cells 2 units wide.
    const float cx = 256, cz = 250;
    int near = 0, far = 0;
    for (int32_t i = 0; i < 32 * 32; ++i) {
        const STerrainPatch& p = Chunk().Block(0).patches[i];
        const float d = PatchDistance(p, cx, cz);
        int leaves = 0, finest = 0;
        ForEachPatchLeaf(p, [&](const STriTreeNode&, int32_t lx, int32_t lz, int32_t rx, int32_t rz,
                                int32_t, int32_t) {
            ++leaves;
            finest += Hypotenuse(lx, lz, rx, rz) == 4 ? 1 : 0;
        });
        // A patch's far corner is at most 16 * sqrt(2) = 22.6 cells beyond its nearest point, so
        // adding 24 keeps only patches lying wholly within 75 cells. Patches between the two bands
        // go unchecked.
        if (p.visible && d + 24 < 75) {
            ++near;
            // Two base triangles, each halved five times over: 2 * 32 = 64 leaves.
            EXPECT_EQ(leaves, 64) << "patch " << i;
            EXPECT_EQ(finest, leaves) << "patch " << i;
        } else if (p.visible && d > 260) {
            ++far;
            EXPECT_EQ(leaves, 2) << "patch " << i;
        }
    }
    EXPECT_GT(near, 4);
    EXPECT_GT(far, 4);
    ExpectConformingMesh();
}

TEST_F(RoamTree, CameraWalksKeepTheMeshConformingAndMergingReturnsEveryNode) {
    ASSERT_TRUE(Chunk().PrepareFlat(2048));
    Roughen(7, 4000);
    struct Pose {
        Vec3 eye, target;
    };
    // Nothing is reset between poses, so each Render starts from the trees the one before it left.
    // Several eyes stand near (1024, 1024), the corner where the four blocks meet.
    const Pose walk[] = {
        {{1000, 60, 1000}, {1100, 0, 1080}}, {{1030, 55, 1010}, {1000, 0, 1200}},
        {{1024, 80, 1024}, {900, 0, 900}},   {{500, 40, 1500}, {700, 0, 1300}},
        {{1500, 200, 600}, {1024, 0, 1024}}, {{1020, 30, 1030}, {1300, 0, 1028}},
        {{10, 20, 10}, {300, 0, 300}},       {{2040, 90, 2040}, {1800, 0, 1900}},
    };
    for (const Pose& pose : walk) {
        PlaceCamera(pose.eye, pose.target);
        Chunk().Render();
        SCOPED_TRACE(testing::Message() << pose.eye.x << "," << pose.eye.z);
        ExpectConformingMesh();
        EXPECT_GT(g_TerrainNodePool.inUse, 0);
    }
    // Looking at the sky culls every patch: every tree merges back to its base triangles.
    PlaceCamera({1024, 3000, 1024}, {1030, 6000, 1024}, 600);
    Chunk().Render();
    EXPECT_EQ(g_TerrainNodePool.inUse, 0);
    EXPECT_EQ(Leaves().size(), 4u * 32 * 32 * 2);
}

TEST_F(RoamTree, AnExhaustedPoolLeavesTrianglesWholeWithoutCracks) {
    ASSERT_TRUE(Chunk().PrepareFlat(1024));
    Roughen(3, 3000);
    FreeTerrainNodePool();
    g_TerrainNodePool.limit = 60;
    PlaceCamera({500, 40, 500}, {600, 0, 560});
    Chunk().Render();
    EXPECT_LE(g_TerrainNodePool.allocated, 60);
    EXPECT_GT(g_TerrainNodePool.inUse, 0);
    ExpectConformingMesh();
    int finest = 0;
    for (const auto& leaf : Leaves(true)) {
        finest += Hypotenuse(leaf.lx, leaf.lz, leaf.rx, leaf.rz) == 4 ? 1 : 0;
    }
    // A leaf this small lies at least four splits below its base triangle, so it and its parents
    // up to there come from the pool, and 60 nodes cannot yield 60 such leaves.
    EXPECT_LT(finest, 60);

    // With the cap lifted the next tessellation goes on splitting.
    g_TerrainNodePool.limit = -1;
    // The camera has not moved, so the stored frustum is marked invalid; the checks below need
    // this Render to tessellate again.
    g_TerrainFrustum.valid = false;
    Chunk().Render();
    EXPECT_GT(g_TerrainNodePool.inUse, 60);
    ExpectConformingMesh();
}

TEST_F(RoamTree, VarianceTracksTheRoughnessUnderEachTriangle) {
    ASSERT_TRUE(Chunk().PrepareFlat(1024));
    const int32_t g = Chunk().GridWidth();
    // A spike at the centre of patch (0, 0): the midpoint of both base hypotenuses.
    Chunk().Steps()[8 * g + 8] = 10100 + 1000;
    Chunk().LinkAll();
    const STerrainPatch& p = Chunk().Block(0).Patch(0, 0);
    // |1000| >> 1 = 500 steps, * 0.02 = 10, stored plus one.
    EXPECT_EQ(p.varianceLeft[1], 11);
    EXPECT_EQ(p.varianceRight[1], 11);
    // The neighbouring patch does not see it.
    EXPECT_EQ(Chunk().Block(0).Patch(0, 1).varianceLeft[1], 1);
    // A spike that wraps the byte (> 255 after scaling) is kept as the wrapped value.
    Chunk().Steps()[8 * g + 8] = 10100 + 30000;
    Chunk().LinkAll();
    // The root wraps 300 to 44; the deeper triangles touching the spike hold 150.
    EXPECT_EQ(p.varianceLeft[1], 151);
}

// The patch sums written out the plain way: every triangle's own roughness by recursion, the
// box over all 17 x 17 samples, the layer bytes sample by sample.
struct PatchSums {
    // Heap order from index 1: the children of i are 2i and 2i + 1, and entry 0 is unused.
    uint8_t left[kVarianceTreeSize] = {};
    uint8_t right[kVarianceTreeSize] = {};
    int32_t low = 0xFFFF, high = 0;
    uint8_t layers[kTerrainLayers] = {};

    static uint8_t Variance(const STerrainPatch& p, uint8_t* tree, int32_t lx, int32_t lz,
                            int32_t rx, int32_t rz, int32_t ax, int32_t az, int32_t i) {
        const int32_t cx = (lx + rx) >> 1, cz = (lz + rz) >> 1;
        const int32_t d = std::abs(p.Step(cx, cz) - ((p.Step(lx, lz) + p.Step(rx, rz)) >> 1));
        // The cast to a byte wraps before the children are compared, so a triangle's own 300
        // counts as 44 and a child's 150 wins.
        auto v = static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(d >> 1) * 0.02f));
        // Hypotenuses go 16, 16, 8, 8, 4 down the tree, so the recursion ends at indices 16 to 31,
        // the last of the 32 entries.
        if (Hypotenuse(lx, lz, rx, rz) > 4) {
            v = std::max({v, Variance(p, tree, ax, az, lx, lz, cx, cz, 2 * i),
                          Variance(p, tree, rx, rz, ax, az, cx, cz, 2 * i + 1)});
        }
        // Only the stored entry gets the plus one; the parent compares the bare value, otherwise
        // one would be added per level.
        tree[i] = static_cast<uint8_t>(v + 1);
        return v;
    }

    explicit PatchSums(const STerrainPatch& p) {
        Variance(p, left, 0, 16, 16, 0, 0, 0, 1);
        Variance(p, right, 16, 0, 0, 16, 16, 16, 1);
        for (int32_t z = 0; z <= 16; ++z) {
            for (int32_t x = 0; x <= 16; ++x) {
                low = std::min<int32_t>(low, p.Step(x, z));
                high = std::max<int32_t>(high, p.Step(x, z));
            }
        }
        const auto mark = [&](const STerrainPatch* n, int32_t x0, int32_t x1, int32_t z0,
                              int32_t z1, uint8_t value) {
            for (int32_t z = z0; n != nullptr && z <= z1; z += 2) {
                for (int32_t x = x0; x <= x1; x += 2) {
                    const uint8_t k = n->Kind(x, z);
                    // A 1 overwrites, while a 2 only fills an empty entry, so a kind found inside
                    // the patch stays 1 even if a neighbour has it too.
                    if (k < kTerrainLayers && (layers[k] == 0 || value == 1)) {
                        layers[k] = value;
                    }
                }
            }
        };
        mark(&p, 0, 14, 0, 14, 1);
        // Neighbours count only through the two sampled columns or rows nearest the shared border:
        // 12 and 14 of the left and upper ones, 0 and 2 of the right and lower ones. At the
        // field's edge the neighbour is null and adds nothing.
        mark(p.left, 12, 14, 0, 14, 2);
        mark(p.up, 0, 14, 12, 14, 2);
        mark(p.right, 0, 2, 0, 14, 2);
        mark(p.down, 0, 14, 0, 2, 2);
        mark(p.left ? p.left->up : nullptr, 12, 14, 12, 14, 2);
        mark(p.up ? p.up->right : nullptr, 0, 2, 12, 14, 2);
        mark(p.right ? p.right->down : nullptr, 0, 2, 0, 2, 2);
        mark(p.down ? p.down->left : nullptr, 12, 14, 0, 2, 2);
    }
};

void ExpectPatchSums(const SRoamSceneChunk& chunk) {
    for (int32_t b = 0; b < chunk.BlocksPerSide() * chunk.BlocksPerSide(); ++b) {
        for (int32_t i = 0; i < 32 * 32; ++i) {
            const STerrainPatch& p = chunk.Block(b).patches[i];
            const PatchSums want(p);
            SCOPED_TRACE(testing::Message() << "block " << b << " patch " << i);
            ASSERT_EQ(0, std::memcmp(p.varianceLeft + 1, want.left + 1, kVarianceTreeSize - 1));
            ASSERT_EQ(0, std::memcmp(p.varianceRight + 1, want.right + 1, kVarianceTreeSize - 1));
            ASSERT_EQ(0, std::memcmp(p.layers, want.layers, kTerrainLayers));
            ASSERT_FLOAT_EQ(p.boxMin.y, static_cast<float>(want.low) * 0.02f - 200.0f);
            ASSERT_FLOAT_EQ(p.boxMax.y, static_cast<float>(want.high) * 0.02f - 200.0f);
        }
    }
}

TEST_F(RoamTree, PatchSumsMatchThePlainDefinitionOnRoughGround) {
    // Gentle and steep ground (the steep one wraps the variance byte), with kinds inside and
    // beyond the layers, over one block and over two by two.
    struct Case {
        int32_t size;
        int32_t amplitude;
    };
    for (const Case& c : {Case{1024, 300}, Case{1024, 60000}, Case{2048, 5000}}) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.amplitude);
        ASSERT_TRUE(Chunk().PrepareFlat(c.size));
        const int32_t g = Chunk().GridWidth();
        std::mt19937 random(static_cast<uint32_t>(c.amplitude));
        std::uniform_int_distribution<int32_t> step(0, c.amplitude), kind(0, 11);
        for (int32_t i = 0; i < g * g; ++i) {
            Chunk().Steps()[i] = static_cast<uint16_t>(step(random));
            Chunk().Kinds()[i] = static_cast<uint8_t>(kind(random));
        }
        Chunk().LinkAll();
        ExpectPatchSums(Chunk());
    }
}

TEST_F(RoamTree, APreparedFieldHoldsWhatLinkingItsFlatGridGives) {
    // The prepared field copies its first patch to the others; linking the same grids again
    // works every patch out.
    for (int32_t size : {1024, 2048}) {
        ASSERT_TRUE(Chunk().PrepareFlat(size));
        ExpectPatchSums(Chunk());
        const STerrainBlock& last = Chunk().Block(Chunk().BlocksPerSide() - 1);
        // Copied by value, because LinkAll rewrites the patch in place and last still refers to
        // it.
        const STerrainPatch prepared = last.patches[1023];
        const Vec3 boxMin = last.boxMin, boxMax = last.boxMax;
        Chunk().LinkAll();
        const STerrainPatch& linked = last.patches[1023];
        EXPECT_EQ(0, std::memcmp(prepared.varianceLeft, linked.varianceLeft, kVarianceTreeSize));
        EXPECT_EQ(0, std::memcmp(prepared.layers, linked.layers, kTerrainLayers));
        EXPECT_EQ(prepared.boxMin.y, linked.boxMin.y);
        EXPECT_EQ(boxMin.y, last.boxMin.y);
        EXPECT_EQ(boxMax.y, last.boxMax.y);
    }
}

}  // namespace
}  // namespace scene_test
