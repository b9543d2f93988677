#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/scene/terrain/terrain_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;

using RoamTree = TerrainTest;

int32_t Hypotenuse(int32_t lx, int32_t lz, int32_t rx, int32_t rz) {
    return std::max(std::abs(lx - rx), std::abs(lz - rz));
}

// Grid distance from (cx, cz) to the nearest point of the patch square.
float PatchDistance(const STerrainPatch& p, float cx, float cz) {
    const float dx = std::max({static_cast<float>(p.x0) - cx, 0.0f, cx - (p.x0 + 16.0f)});
    const float dz = std::max({static_cast<float>(p.z0) - cz, 0.0f, cz - (p.z0 + 16.0f)});
    return std::sqrt(dx * dx + dz * dz);
}

TEST_F(RoamTree, FlatGroundSplitsFullyNearTheCameraAndStaysCoarseFarAway) {
    ASSERT_TRUE(Chunk().PrepareFlat(1024));
    PlaceCamera({512, 1200, 500}, {512, 0, 512}, 2000);
    Chunk().Render();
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
        if (p.visible && d + 24 < 75) {
            ++near;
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
    EXPECT_LT(finest, 60);

    // With the cap lifted the next tessellation goes on splitting.
    g_TerrainNodePool.limit = -1;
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

}  // namespace
}  // namespace scene_test
