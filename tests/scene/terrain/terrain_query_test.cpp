/*
 * Asks the terrain for heights, ground kinds and ray hits, and draws the small ground patch, on
 * flat or generated fields written straight into the chunk's grids. Two coordinate systems meet
 * here: height queries take grid samples, while ground kinds, rays and the ground patch take world
 * units, two to a sample. Stored heights are steps in which 10000 means zero and 100 steps make 2
 * world units. The chunk's own height query sees grid edits after LinkAll, and rays depend on an
 * earlier Render.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "scene/core/geometry.h"
#include "tests/scene/terrain/terrain_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;

using TerrainQuery = TerrainTest;

// Finds the samples behind a height by experiment: on a flat field each of the square's five
// samples is raised alone, and those that change the answer are collected. The point (10.5, 4.5),
// for example, must react to (8,4), (12,4) and the centre (10,6), and to neither of the other two.
TEST_F(TerrainQuery, HeightUsesTheTriangleAroundTheSquareCentre) {
    ASSERT_TRUE(Chunk().PrepareFlat(1024));
    const int32_t g = Chunk().GridWidth();
    // Square (g, e) = (8, 4): which of its five samples move the height at a point.
    struct Sample {
        const char* name;
        int32_t x, z;
    };
    const Sample samples[] = {{"(g,e)", 8, 4},
                              {"(g+4,e)", 12, 4},
                              {"(g,e+4)", 8, 8},
                              {"(g+4,e+4)", 12, 8},
                              {"centre", 10, 6}};
    struct Case {
        float x, z;
        std::set<std::string> used;
    };
    const Case cases[] = {
        // Inside the triangles named for (3, 1) and (1, 3), off their edges so that every
        // corner weighs in.
        {8 + 2.5f, 4 + 0.5f, {"(g,e)", "centre", "(g+4,e)"}},
        {8 + 0.5f, 4 + 2.5f, {"(g,e)", "(g,e+4)", "centre"}},
        {8 + 1.5f, 4 + 3.5f, {"centre", "(g,e+4)", "(g+4,e+4)"}},
        {8 + 3.5f, 4 + 2.5f, {"centre", "(g+4,e+4)", "(g+4,e)"}},
    };
    for (const Case& c : cases) {
        const float base = GetTerrainHeight(Chunk().Steps(), g, c.x, c.z);
        EXPECT_FLOAT_EQ(base, 10100);
        std::set<std::string> used;
        for (const Sample& s : samples) {
            uint16_t& step = Chunk().Steps()[s.z * g + s.x];
            step = 20000;
            // An exact comparison is enough, because a sample outside the triangle does not enter
            // the sum at all.
            if (GetTerrainHeight(Chunk().Steps(), g, c.x, c.z) != base) {
                used.insert(s.name);
            }
            // The sample goes back to the flat height, so that the next one is again tested alone.
            step = 10100;
        }
        EXPECT_EQ(used, c.used) << c.x << "," << c.z;
    }
    // On the plane through the samples: halfway between (g,e) and the centre.
    Chunk().Steps()[6 * g + 10] = 10300;
    // The corner (8,4) holds 10100 and the centre (10,6) now 10300, so the midpoint (9,5) gives
    // 10200.
    EXPECT_FLOAT_EQ(GetTerrainHeight(Chunk().Steps(), g, 9, 5), 10200);
}

TEST_F(TerrainQuery, PointsOutsideTheGridAnswerHeightZeroAndKindZero) {
    ASSERT_TRUE(Chunk().PrepareFlat(1024));
    const int32_t g = Chunk().GridWidth();
    // Kind 2 everywhere and steps of 10100 make sure that the expected 0 and 10000 cannot have
    // been read from the grid.
    std::fill_n(Chunk().Kinds(), g * g, uint8_t{2});
    // The grid is 513 samples wide, so x = 513 is the first value past its end. The ground query
    // gets the same points doubled, in world units.
    for (auto [x, z] : {std::pair{-0.5f, 10.0f}, {10.0f, -0.5f}, {513.0f, 3.0f}, {3.0f, 600.0f}}) {
        EXPECT_EQ(GetTerrainHeight(Chunk().Steps(), g, x, z), 10000) << x << "," << z;
        int32_t kind = -1;
        EXPECT_EQ(Chunk().GetGroundKind(x * 2, z * 2, kind), nullptr);
        EXPECT_EQ(kind, 0);
    }
    // A sample on the far edge reads clamped neighbours.
    EXPECT_FLOAT_EQ(GetTerrainHeight(Chunk().Steps(), g, 512.5f, 512.5f), 10100);
}

TEST_F(TerrainQuery, TheTerrainsHeightQueryAnswersAsTheGridQuery) {
    SRoamSceneChunk& c = Chunk();
    EXPECT_EQ(c.GetTerrainHeight(10, 10), 10000);  // nothing prepared
    // A rough field 1004 samples wide: the last squares reach past the grid and read clamped
    // samples.
    ASSERT_TRUE(c.PrepareFlat(2006));
    const int32_t g = c.GridWidth();
    // A fixed seed gives the same field and points on every run. The shift drops the low bits,
    // which repeat after a short period in a generator that wraps at 32 bits.
    uint32_t state = 3;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int32_t i = 0; i < g * g; ++i) {
        c.Steps()[i] = static_cast<uint16_t>(next());
    }
    // The steps were written behind the chunk's back, so its own query needs this link before it
    // can agree with the grid.
    c.LinkAll();
    const auto gf = static_cast<float>(g);
    std::vector<std::pair<float, float>> points = {{0, 0},
                                                   {gf - 0.001f, gf - 0.001f},
                                                   {gf - 1.5f, 3.25f},
                                                   {-0.001f, 5},
                                                   {5, gf},
                                                   {gf, 5},
                                                   {2, 2},
                                                   {4, 0.5f},
                                                   {1.75f, 2.25f},
                                                   {999.99f, 996.01f}};
    for (int k = 0; k < 20000; ++k) {
        // With g = 1004 this spreads the points from -4 to just under 1008 in steps of 1/64, so
        // some fall outside the field on every side.
        points.emplace_back(static_cast<float>(next() % (g * 64 + 512)) / 64.0f - 4,
                            static_cast<float>(next() % (g * 64 + 512)) / 64.0f - 4);
    }
    for (const auto& [x, z] : points) {
        // The two queries must agree to the last bit, so no tolerance is given, and the first
        // difference ends the test.
        ASSERT_EQ(c.GetTerrainHeight(x, z), GetTerrainHeight(c.Steps(), g, x, z)) << x << "," << z;
    }
    // Grid edits take effect with the next link.
    c.Steps()[6 * g + 10] = 0;
    c.LinkAll();
    EXPECT_EQ(c.GetTerrainHeight(9, 5), GetTerrainHeight(c.Steps(), g, 9, 5));
    c.Unload();
    EXPECT_EQ(c.GetTerrainHeight(9, 5), 10000);
}

TEST_F(TerrainQuery, GroundKindBeyondTheLayersHasNoSoundName) {
    ASSERT_TRUE(Chunk().PrepareFlat(1024));
    const int32_t g = Chunk().GridWidth();
    Chunk().Kinds()[10 * g + 20] = 5;
    Chunk().Kinds()[10 * g + 21] = 1;
    g_TerrainDraw.layers.reset(new STerrainLayer[3]);
    g_TerrainDraw.layerCount = g_TerrainDraw.layerCapacity = 3;
    std::snprintf(g_TerrainDraw.layers[1].soundName, kTerrainNameSize, "%s", "sand");
    int32_t kind = -1;
    // World (41, 21) is grid (20.5, 10.5) and falls to sample (20, 10). Its kind 5 is past the
    // three layers: the kind is still handed out, but without a name.
    EXPECT_EQ(Chunk().GetGroundKind(41.0f, 21.0f, kind), nullptr);
    EXPECT_EQ(kind, 5);
    // 43.9 / 2 = 21.95 still belongs to sample 21: positions are cut down, not rounded.
    EXPECT_STREQ(Chunk().GetGroundKind(43.9f, 21.9f, kind), "sand");
    EXPECT_EQ(kind, 1);
}

TEST_F(TerrainQuery, RaysHitOnlyPatchesVisibleAtTheLastCulling) {
    ASSERT_TRUE(Chunk().PrepareFlat(1024));
    PlaceCamera({300, 60, 300}, {500, 0, 460});
    // This frame is drawn for its culling alone, which decides which patches the rays below can
    // hit.
    Chunk().Render();
    Vec3 hit;
    // Straight down onto a patch in view: the point comes back in world units.
    ASSERT_TRUE(Chunk().IntersectRay(SRay{{420.5f, 100, 401.25f}, {0, -1, 0}}, hit));
    EXPECT_NEAR(hit.x, 420.5f, 1e-3);
    EXPECT_NEAR(hit.y, 2.0f, 1e-3);
    EXPECT_NEAR(hit.z, 401.25f, 1e-3);
    // A slanted ray from the camera.
    ASSERT_TRUE(Chunk().IntersectRay(SRay{{300, 60, 300}, {100, -29, 80}}, hit));
    EXPECT_NEAR(hit.y, 2.0f, 1e-3);
    EXPECT_NEAR(hit.x, 500.0f, 0.05);
    // Behind the camera the patches were culled.
    EXPECT_FALSE(Chunk().IntersectRay(SRay{{100, 100, 100}, {0, -1, 0}}, hit));
    // Outside the field.
    EXPECT_FALSE(Chunk().IntersectRay(SRay{{-50, 100, 400}, {0, -1, 0}}, hit));
}

TEST_F(TerrainQuery, GroundPatchFollowsTheGridAndKeepsItsHeightsOutsideIt) {
    ASSERT_TRUE(Chunk().PrepareFlat(1024));
    const int32_t g = Chunk().GridWidth();
    for (int32_t i = 0; i < g * g; ++i) {
        // The different weights for column and row make a swap of x and z show up. The largest
        // step, 10000 + 512 + 1536, fits into 16 bits.
        Chunk().Steps()[i] = static_cast<uint16_t>(10000 + (i % g) + 3 * (i / g));
    }
    ASSERT_TRUE(device_->BeginScene() == Result::Ok);
    size_t mark = device_->Mark();
    // World (101, 57): grid (50.5, 28.5); c = 44, d = 24.
    Chunk().DrawGroundPatch(0.5f, 101, 57);
    std::vector<RecordedDraw> draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    // Sixteen corners come first, then nine square centres; nine squares of four triangles make
    // 36.
    EXPECT_EQ(d.vertexCount, 25u);
    EXPECT_EQ(d.primCount, 36u);
    EXPECT_EQ(d.indices.size(), 108u);
    const auto step = [](int32_t x, int32_t z) { return 10000.0f + x + 3.0f * z; };
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(d.Position(4 * r + k).y, step(44 + 4 * k, 24 + 4 * r));
            EXPECT_EQ(d.Position(4 * r + k).x, 4.0f * k);
        }
    }
    // Vertex 23 is the centre of the square in row 2, column 1, two samples in from its corner at
    // (48, 32).
    EXPECT_EQ(d.Position(16 + 3 * 2 + 1).y, step(44 + 6, 24 + 10));
    const plat::math::Matrix world = device_->GetTransform(TransformType::World);
    EXPECT_EQ(world.m[3][0], 96 - 8);
    // The vertices carry raw steps, so the matrix takes off the 200 units that step 10000 stands
    // for and adds the 0.5 passed in.
    EXPECT_EQ(world.m[3][1], -199.5f);
    EXPECT_EQ(world.m[3][2], 56 - 8);

    // Near the field's corner c is negative: the heights stay as they were.
    mark = device_->Mark();
    Chunk().DrawGroundPatch(0, 3, 3);
    draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Position(0).y, step(44, 24));
    device_->EndScene();
}

}  // namespace
}  // namespace scene_test
