#include <gtest/gtest.h>

#include "tests/scene/terrain/terrain_fixture.h"

namespace scene_test {
namespace {

TEST(TerrainGrid, ConstantsFollowTheWorldSize) {
    struct Case {
        float size;
        int32_t gridWidth;
    };
    for (const Case& c : {Case{1024, 513}, Case{2048, 1025}}) {
        SetupTerrainGrid(c.size, 2.0f);
        const STerrainGrid& g = g_TerrainGrid;
        EXPECT_EQ(g.gridWidth, c.gridWidth);
        EXPECT_EQ(g.samplesPerBlock, 513);
        EXPECT_EQ(g.cellsPerPatch, 16);
        EXPECT_EQ(g.maxForcedDepth, 7);
        EXPECT_EQ(g.varianceTreeSize, 32);
        EXPECT_FLOAT_EQ(g.textureStep, 1.0f / 512);
    }
}

using TerrainFlat = TerrainTest;

TEST_F(TerrainFlat, PreparedFieldIsFlatAtHeightTwoWithUnsetKinds) {
    for (int32_t size : {1024, 2048}) {
        SRoamSceneChunk& c = Chunk();
        ASSERT_TRUE(c.PrepareFlat(size));
        EXPECT_EQ(c.BlocksPerSide(), size / 1024);
        const int32_t g = c.GridWidth();
        ASSERT_EQ(g, size / 2 + 1);
        for (int32_t i = 0; i < g * g; ++i) {
            ASSERT_EQ(c.Steps()[i], 10100);
            ASSERT_EQ(c.Kinds()[i], 255);
        }
        for (float x : {0.0f, 3.0f, 101.25f, static_cast<float>(g) - 1.5f}) {
            EXPECT_FLOAT_EQ(GetTerrainHeight(c.Steps(), g, x, 7.5f) * 0.02f - 200, 2.0f);
            plat::math::Vec3 n;
            GetTerrainNormal(n, c.Steps(), g, x, 7.5f, x + 1, 7.5f, x, 8.5f);
            EXPECT_FLOAT_EQ(std::fabs(n.y), 1.0f);
            EXPECT_EQ(n.x, 0);
            EXPECT_EQ(n.z, 0);
        }
        // A flat patch has variance 0: every tree entry holds 1.
        const STerrainPatch& p = c.Block(0).Patch(5, 7);
        for (int i = 1; i < 32; ++i) {
            EXPECT_EQ(p.varianceLeft[i], 1);
            EXPECT_EQ(p.varianceRight[i], 1);
        }
    }
}

TEST_F(TerrainFlat, SizesBeyondTheFourBlockRecordsAreRefused) {
    SRoamSceneChunk& c = Chunk();
    for (int32_t size : {0, -1024, 3072, 4096, 1 << 30}) {
        EXPECT_FALSE(c.PrepareFlat(size)) << size;
        EXPECT_EQ(c.Steps(), nullptr);
        EXPECT_EQ(c.BlocksPerSide(), 0);
    }
    // A size between block multiples keeps the samples past the last block, undrawn.
    ASSERT_TRUE(c.PrepareFlat(3070));
    EXPECT_EQ(c.BlocksPerSide(), 2);
    EXPECT_EQ(c.GridWidth(), 1536);
}

TEST_F(TerrainFlat, BlocksAreLinkedAcrossTheirSharedEdges) {
    SRoamSceneChunk& c = Chunk();
    ASSERT_TRUE(c.PrepareFlat(2048));
    STerrainPatch& lastOfLeft = c.Block(0).Patch(4, 31);
    STerrainPatch& firstOfRight = c.Block(1).Patch(4, 0);
    EXPECT_EQ(lastOfLeft.right, &firstOfRight);
    EXPECT_EQ(firstOfRight.left, &lastOfLeft);
    EXPECT_EQ(firstOfRight.baseLeft.leftNeighbour, &lastOfLeft.baseRight);
    EXPECT_EQ(c.Block(2).Patch(0, 9).up, &c.Block(0).Patch(31, 9));
    EXPECT_EQ(c.Block(0).Patch(31, 9).baseRight.rightNeighbour, &c.Block(2).Patch(0, 9).baseLeft);
    EXPECT_EQ(c.Block(0).Patch(0, 0).left, nullptr);
    EXPECT_EQ(c.Block(3).Patch(31, 31).down, nullptr);
    // Block 1 starts at world x 1024 and reads the field's column 512.
    EXPECT_FLOAT_EQ(c.Block(1).originX, 1024);
    EXPECT_FLOAT_EQ(c.Block(2).originZ, 1024);
    EXPECT_EQ(firstOfRight.heights, c.Steps() + 4 * 16 * c.GridWidth() + 512);

    // A split at the block edge splits the triangle across it.
    SplitNode(&firstOfRight.baseLeft);
    EXPECT_TRUE(firstOfRight.baseLeft.IsSplit());
    EXPECT_FALSE(lastOfLeft.baseRight.IsSplit());
    SplitNode(firstOfRight.baseLeft.leftChild);
    EXPECT_TRUE(lastOfLeft.baseRight.IsSplit());
    ExpectConformingMesh();
}

TEST_F(TerrainFlat, LayerBytesSeeKindsInsideAndAlongTheBorders) {
    SRoamSceneChunk& c = Chunk();
    ASSERT_TRUE(c.PrepareFlat(1024));
    const int32_t g = c.GridWidth();
    auto kind = [&](int32_t x, int32_t z) -> uint8_t& { return c.Kinds()[z * g + x]; };
    // Patch (row 1, column 1) covers samples 16..32. Kind 3 inside, kind 4 in the left
    // patch's column 14, kind 5 in the right patch's column 4 (too far), kind 6 at the up-left
    // diagonal's nearest samples, kind 9 beyond the layer range.
    kind(20, 20) = 3;
    kind(14, 22) = 4;
    kind(36, 22) = 5;
    kind(14, 14) = 6;
    kind(18, 18) = 9;
    c.LinkAll();
    const STerrainPatch& p = c.Block(0).Patch(1, 1);
    const uint8_t expected[8] = {0, 0, 0, 1, 2, 0, 2, 0};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(p.layers[k], expected[k]) << k;
    }
}

}  // namespace
}  // namespace scene_test
