/*
 * Renders loaded worlds on a recording device and compares the recorded draws with the leaves of
 * the tessellation and with the counters in g_TerrainDraw. A frame first checks whether the camera
 * has left the enlarged frustum of the last tessellation; if so, the batches are emptied and
 * filled again, otherwise the old triangles are drawn once more. Devices with enough texture
 * stages use one batch of 36-byte vertices, two-stage devices use two others. Layer lists, their
 * vertex caches and the generation counter outlive a frame and even a load, which the last tests
 * rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "tests/scene/terrain/terrain_world_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::TerrainSection;

// Tests call World first, since it also mounts the textures its layers name, then may change the
// section, load it, place the camera and render. Vertices are compared by position because their
// numbers in a batch depend on the order of appending.
class TerrainRender : public TerrainWorldTest {
protected:
    // World 12 with the given layer count (all textured) and kind 0 everywhere.
    TerrainSection World(int layers) {
        TerrainSection s = velmor::test::FlatTerrainSection(2048, 10100, 0);
        std::vector<std::string> details;
        for (int k = 0; k < layers; ++k) {
            const std::string name = "layer" + std::to_string(k);
            s.layers.push_back({name + ".tga", 8.0f, "step" + std::to_string(k)});
            details.push_back(name + ".dds");
        }
        Mount(details);
        return s;
    }

    // Spreads the steps over 10000 to 10000 + amplitude - 1, so 600 gives hills of up to 12 world
    // units and 6000 up to 120. The seed is fixed, which keeps leaf counts the same from run to
    // run. The amplitude must be above zero, as it is a divisor.
    void Roughen(TerrainSection& s, int32_t amplitude) {
        uint32_t state = 11;
        for (uint16_t& step : s.steps) {
            state = state * 1664525u + 1013904223u;
            step = static_cast<uint16_t>(10000 + (state >> 8) % amplitude);
        }
    }

    // One frame: the terrain drawn inside a scene.
    void RenderFrame() {
        const Result begun = device_->BeginScene();
        ASSERT_EQ(begun, Result::Ok);
        Chunk().Render();
        device_->EndScene();
    }

    static std::array<float, 3> Key(const RecordedDraw& d, uint32_t index) {
        const plat::math::Vec4 p = d.Position(d.indices[index]);
        return {p.x, p.y, p.z};
    }
};

TEST_F(TerrainRender, TessellatesOnlyWhenTheCameraLeavesTheEnlargedFrustum) {
    ASSERT_TRUE(LoadSection(World(1)));
    // Whatever the camera did before, the first pass after a load tessellates. The camera
    // reaches 300 units: a 5 degree turn keeps its far corners inside the enlarged frustum.
    PlaceCamera({300, 40, 300}, {400, 0, 380}, 300);
    // Marks the frustum as current by hand, so that the frame below has triangles only if the load
    // resets the flag.
    g_TerrainFrustum.valid = true;
    ASSERT_TRUE(LoadSection(World(1)));
    RenderFrame();
    const int32_t uploaded = g_TerrainDraw.buffer36.vertexCount;
    EXPECT_GT(uploaded, 0);
    EXPECT_GT(g_TerrainNodePool.inUse, 0);

    // Turning 5 degrees in place keeps the triangles and uploads nothing, but draws them.
    const float turn = 0.0872665f;
    const Vec3 dir{100, -40, 80};
    // Turns the view about the vertical axis and leaves y alone, so the pitch and the eye stay the
    // same and the turn is the only change.
    const Vec3 turned{dir.x * std::cos(turn) - dir.z * std::sin(turn), dir.y,
                      dir.x * std::sin(turn) + dir.z * std::cos(turn)};
    PlaceCamera({300, 40, 300}, Vec3{300, 40, 300} + turned, 300);
    const size_t mark = device_->Mark();
    RenderFrame();
    // The batch keeps its count between frames, so an unchanged number shows that nothing was
    // appended, while the draws below prove that the old content was used.
    EXPECT_EQ(g_TerrainDraw.buffer36.vertexCount, uploaded);
    EXPECT_FALSE(device_->Draws(mark).empty());
    EXPECT_GT(g_TerrainDraw.drawnTriangles, 0);

    // Moving 30 units does, and empties the batch of the three-stage path first.
    PlaceCamera({330, 40, 300}, Vec3{330, 40, 300} + turned, 300);
    EXPECT_TRUE(UpdateTerrainFrustum());
    EXPECT_EQ(g_TerrainDraw.buffer36.vertexCount, 0);
    // The first call took the new frustum over, so asking again with the same camera finds nothing
    // to do.
    EXPECT_FALSE(UpdateTerrainFrustum());
}

TEST_F(TerrainRender, TwoStageDevicesEmptyBothOfTheirBatches) {
    UseStages(2);
    ASSERT_TRUE(LoadSection(World(1)));
    PlaceCamera({300, 40, 300}, {400, 0, 380});
    RenderFrame();
    EXPECT_GT(g_TerrainDraw.buffer20.vertexCount, 0);
    EXPECT_GT(g_TerrainDraw.buffer28.vertexCount, 0);
    PlaceCamera({300, 40, 340}, {400, 0, 420});
    EXPECT_TRUE(UpdateTerrainFrustum());
    EXPECT_EQ(g_TerrainDraw.buffer20.vertexCount, 0);
    EXPECT_EQ(g_TerrainDraw.buffer28.vertexCount, 0);
}

TEST_F(TerrainRender, EveryLeafIsDrawnOnceWithSharedVertices) {
    // Runs the same checks on the three-stage path and then on the two-stage one, whose layer
    // triangles sit in vertices of 28 bytes instead of 36.
    for (uint32_t stages : {8u, 2u}) {
        SCOPED_TRACE(stages);
        if (stages == 2) {
            UnmountDataArchive();
            UseStages(2);
        }
        // With a single layer a leaf gives one layer triangle, which is what lets the sum of drawn
        // triangles equal the number of leaves.
        TerrainSection s = World(1);
        Roughen(s, 600);
        ASSERT_TRUE(LoadSection(s));
        // The eye stands close to (1024, 1024), where the four blocks meet, so the view reaches
        // across block borders.
        PlaceCamera({1000, 60, 1000}, {1100, 0, 1080});
        const size_t mark = device_->Mark();
        RenderFrame();
        size_t leaves = Leaves(true).size();
        size_t drawn = 0;
        const uint32_t layerStride = stages == 8 ? 36 : 28;
        for (const RecordedDraw& d : device_->Draws(mark)) {
            // Draws with another vertex size are not layer draws and would count leaves a second
            // time.
            if (d.stride != layerStride) {
                continue;
            }
            std::set<std::array<float, 3>> vertices;
            for (uint32_t v = 0; v < d.vertexCount; ++v) {
                const plat::math::Vec4 p = d.Position(v);
                vertices.insert({p.x, p.y, p.z});
            }
            EXPECT_EQ(vertices.size(), d.vertexCount) << "a vertex appended twice";
            std::set<std::array<std::array<float, 3>, 3>> triangles;
            for (uint32_t t = 0; t < d.primCount; ++t) {
                std::array<std::array<float, 3>, 3> tri = {Key(d, 3 * t), Key(d, 3 * t + 1),
                                                           Key(d, 3 * t + 2)};
                // Sorting the corners makes a triangle equal to itself whichever corner it starts
                // from or way it winds.
                std::sort(tri.begin(), tri.end());
                triangles.insert(tri);
            }
            EXPECT_EQ(triangles.size(), d.primCount) << "a triangle appended twice";
            drawn += d.primCount;
        }
        EXPECT_EQ(drawn, leaves);
        EXPECT_EQ(g_TerrainDraw.drawnTriangles, static_cast<int32_t>(leaves));
    }
}

TEST_F(TerrainRender, BorderOnlyLayersAreDrawnNearTheCameraOnly) {
    TerrainSection s = World(2);
    // Kind 1 in column 14 of every even patch column: the odd columns see it along their
    // left border only.
    for (int32_t z = 0; z < s.gridWidth; z += 2) {
        // Patches are 16 samples wide, so a step of 32 hits columns 14, 46, 78 and so on, each two
        // samples before an odd patch begins.
        for (int32_t x = 14; x < s.gridWidth; x += 32) {
            s.kinds[static_cast<size_t>(z) * s.gridWidth + x] = 1;
        }
    }
    ASSERT_TRUE(LoadSection(s));
    PlaceCamera({500, 120, 500}, {900, 0, 700}, 1400);
    const size_t mark = device_->Mark();
    RenderFrame();
    size_t expected = 0, farBorder = 0;
    for (const auto& leaf : Leaves(true)) {
        // The smallest corner decides, because a leaf's right edge may lie on the first column of
        // the next patch: corners at 12, 16 and 16 belong to patch 0.
        const int32_t patchColumn = std::min({leaf.lx, leaf.rx, leaf.ax}) / 16;
        const bool border = patchColumn % 2 == 1;
        // Patches that hold kind 1 themselves count at any distance, those that merely border on
        // it below a distance of 200.
        if (!border || leaf.node->distance < 200) {
            ++expected;
        } else {
            ++farBorder;
        }
    }
    // Without a far border leaf the comparison below would pass even if the distance rule were
    // gone.
    EXPECT_GT(farBorder, 0u);
    size_t drawn = 0;
    for (const RecordedDraw& d : device_->Draws(mark)) {
        if (d.textures[1] == g_TerrainDraw.layers[1].detail.m_pTexture.Get()->Id()) {
            drawn += d.primCount;
        }
    }
    EXPECT_EQ(drawn, expected);
}

TEST_F(TerrainRender, FullListsDropTheirRestAndRangesStayConsistent) {
    TerrainSection s = World(1);
    // Steep ground and a view of 1500 units give more leaves than the lists can hold.
    Roughen(s, 6000);
    ASSERT_TRUE(LoadSection(s));
    PlaceCamera({100, 150, 100}, {600, 0, 600}, 1500);
    const size_t mark = device_->Mark();
    RenderFrame();
    EXPECT_TRUE(device_->Lines(EventKind::Refused, mark).empty());
    size_t drawn = 0;
    for (int b = 0; b < 4; ++b) {
        const SBlockRange& r = Chunk().Block(b).layerRanges[0];
        EXPECT_LE(r.vertexCount, kTerrainListVertices);
        EXPECT_LE(r.triangles * 3, kTerrainListIndices);
        EXPECT_LE(r.firstVertex + r.vertexCount, kTerrainBatchVertices);
        // A negative triangle count is taken as none, since the cast to size_t would turn it into
        // a huge number.
        drawn += static_cast<size_t>(std::max(r.triangles, 0));
    }
    EXPECT_LT(drawn, Leaves(true).size());
    // The nearest block filled its list to one of the caps.
    const SBlockRange& near = Chunk().Block(0).layerRanges[0];
    // A triangle needs three indices and up to three new vertices, so a list is full once fewer
    // than three places are left under either cap.
    EXPECT_TRUE(near.vertexCount > kTerrainListVertices - 3 ||
                near.triangles * 3 > kTerrainListIndices - 3);
    EXPECT_LE(g_TerrainDraw.buffer36.vertexCount, kTerrainBatchVertices);
    for (const RecordedDraw& d : device_->Draws(mark)) {
        // Dropping triangles must not leave an index that points past the vertices of its draw.
        for (uint32_t i : d.indices) {
            ASSERT_LT(i, d.vertexCount);
        }
    }
}

TEST_F(TerrainRender, ANewLayerTableTakesTheListsOfTheLastAndDrawsTheSame) {
    TerrainSection s = World(2);
    Roughen(s, 600);
    for (size_t i = 0; i < s.kinds.size(); i += 7) {
        s.kinds[i] = 1;
    }
    ASSERT_TRUE(LoadSection(s));
    PlaceCamera({1000, 60, 1000}, {1100, 0, 1080});
    size_t mark = device_->Mark();
    RenderFrame();
    const std::vector<RecordedDraw> first = device_->Draws(mark);
    // The addresses are kept as a set, because the two lists may come back to the layers in the
    // other order.
    const std::set<const Vec3*> storage = {g_TerrainDraw.layers[0].list.positions.data(),
                                           g_TerrainDraw.layers[1].list.positions.data()};

    // The same field again: its lists come back from the spares, holding the last frame's
    // tags, and must not mistake them for this frame's.
    ASSERT_TRUE(LoadSection(s));
    EXPECT_TRUE(g_TerrainDraw.spareLists.empty());
    EXPECT_EQ(storage, (std::set<const Vec3*>{g_TerrainDraw.layers[0].list.positions.data(),
                                              g_TerrainDraw.layers[1].list.positions.data()}));
    mark = device_->Mark();
    RenderFrame();
    const std::vector<RecordedDraw> second = device_->Draws(mark);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // A tag left over from the earlier frame and taken as current would change the vertices or
        // indices, so both must match exactly.
        EXPECT_EQ(first[i].vertices, second[i].vertices) << i;
        EXPECT_EQ(first[i].indices, second[i].indices) << i;
    }
}

TEST_F(TerrainRender, WrappedTagsAreForgottenBySpareListsAndSparesGoWithTheBatches) {
    TerrainSection two = World(2);
    ASSERT_TRUE(LoadSection(two));
    PlaceCamera({1000, 60, 1000}, {1100, 0, 1080});
    RenderFrame();
    // One layer fewer: the first layer's list, full of tags, stays spare.
    TerrainSection one = two;
    one.layers.resize(1);
    ASSERT_TRUE(LoadSection(one));
    ASSERT_EQ(g_TerrainDraw.spareLists.size(), 1u);
    // This reference points into the spare list itself, so it holds until FreeTerrainBatches
    // empties the vector and must not be read after that.
    const std::vector<uint32_t>& cache = g_TerrainDraw.spareLists[0].cache;
    EXPECT_TRUE(std::any_of(cache.begin(), cache.end(), [](uint32_t e) { return e != 0; }));

    // Puts the counter at its last value, so that the next block drawn makes it wrap. The load
    // before has already made sure that this frame tessellates.
    g_TerrainDraw.generation = 0xFFFF;
    RenderFrame();
    EXPECT_LE(g_TerrainDraw.generation, 4u) << "one generation per block drawn after the wrap";
    // The spare list was not drawn in this frame, yet its tags must go too, or they could match
    // when the counter reaches their numbers again.
    EXPECT_TRUE(std::all_of(cache.begin(), cache.end(), [](uint32_t e) { return e == 0; }));

    FreeTerrainBatches();
    EXPECT_TRUE(g_TerrainDraw.spareLists.empty());
}

}  // namespace
}  // namespace scene_test
