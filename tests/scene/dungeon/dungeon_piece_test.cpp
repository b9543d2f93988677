#include <gtest/gtest.h>

#include <vector>

#include "scene/entity/dungeon_manager.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/render/camera.h"
#include "tests/scene/dungeon/dungeon_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::DungeonNodeSpec;
using velmor::test::DungeonSpec;
using velmor::test::FloorChunk;
using velmor::test::WriteDungeon;
using velmor::test::WriteEntitySection;

// A dungeon piece of one node over [0, 10]^3 with a floor at y 5, placed twice: at (100, 0,
// 100) turned so that its +z runs along world +x, and unturned at (300, 0, 300).
class DungeonPieceTest : public DungeonTest {
protected:
    void SetUp() override {
        DungeonTest::SetUp();
        DungeonSpec spec;
        spec.box = {0, 0, 0, 10, 10, 10};
        spec.root = DungeonNodeSpec{};
        spec.root->region = spec.root->geometry = {0, 0, 0, 10, 10, 10};
        spec.root->batches.push_back({0, {FloorChunk(0, 0, 10, 10, 5)}, {}});
        Mount({{"world/dungeon/piece", WriteDungeon(spec)}});
        tree_.Configure(1024);
        manager_.quadtree = &tree_;
        ASSERT_TRUE(LoadSection(WriteEntitySection(
            {"piece"}, {{0, {100, 0, 100}, {1, 0, 0}}, {0, {300, 0, 300}}, {1, {}}})));
        ASSERT_EQ(manager_.entityCount, 2);
        turned_ = manager_.entityList.At(0);
        plain_ = manager_.entityList.At(1);
    }
    void TearDown() override {
        manager_.Clear();
        tree_.Clear();
        DungeonTest::TearDown();
    }
    bool LoadSection(const std::vector<uint8_t>& bytes) {
        qzByteReader source(bytes);
        return manager_.Load(source);
    }

    SEntityQuadTree tree_;
    SEntDungeonManager manager_;
    SEntDungeon* turned_ = nullptr;
    SEntDungeon* plain_ = nullptr;
};

TEST_F(DungeonPieceTest, PlacementsShareOneMeshAndClearGivesItBackOnce) {
    EXPECT_EQ(manager_.modelCount, 1);
    EXPECT_EQ(turned_->model, plain_->model);
    EXPECT_EQ(plain_->sphereCentre, (Vec3{305, 5, 305}));
    const size_t freeModels = manager_.modelPool.FreeObjects();
    const size_t freeEntities = manager_.entityPool.FreeObjects();
    manager_.Clear();
    EXPECT_EQ(manager_.modelCount, 0);
    EXPECT_EQ(manager_.modelPool.FreeObjects(), freeModels + 1);
    EXPECT_EQ(manager_.entityPool.FreeObjects(), freeEntities + 2);
    EXPECT_EQ(turned_->model->loadedTriangles, 0);
}

TEST_F(DungeonPieceTest, SegmentHitsComeBackInWorldSpaceAndOnlyWhenNearer) {
    // Model point (5, 5, 2) lies at world (102, 5, 95) under the turned placement.
    float distance = 999999.0f;
    Vec3 point;
    ASSERT_TRUE(turned_->IntersectRay({102, 10, 95}, {102, -10, 95}, distance, point, 1000));
    EXPECT_NEAR(distance, 5.0f, 1e-4f);
    EXPECT_NEAR(point.x, 102.0f, 1e-4f);
    EXPECT_NEAR(point.y, 5.0f, 1e-4f);
    EXPECT_NEAR(point.z, 95.0f, 1e-4f);

    // A walk already holding a nearer hit (10) keeps it over this one (25 away).
    float held = 10.0f;
    Vec3 heldPoint{1, 2, 3};
    EXPECT_FALSE(plain_->IntersectRay({305, 30, 305}, {305, 0, 305}, held, heldPoint, 1000));
    EXPECT_EQ(held, 10.0f);
    EXPECT_EQ(heldPoint, (Vec3{1, 2, 3}));
    float open = 999999.0f;
    ASSERT_TRUE(plain_->IntersectRay({305, 30, 305}, {305, 0, 305}, open, heldPoint, 1000));
    EXPECT_NEAR(open, 25.0f, 1e-4f);
}

TEST_F(DungeonPieceTest, ASegmentThroughTheFloorWithBothEndsOutsideTheSphereHits) {
    float distance = 999999.0f;
    Vec3 point;
    // Both ends lie 45 from the centre, far outside the bounding sphere, yet the segment
    // passes straight through the floor.
    ASSERT_TRUE(plain_->IntersectRay({305, 50, 305}, {305, -50, 305}, distance, point, 1000));
    EXPECT_NEAR(distance, 45.0f, 1e-3f);
    EXPECT_NEAR(point.y, 5.0f, 1e-4f);

    // The turned piece, picked on a slant from far off: model (5, 5, 2) is world (102, 5, 95).
    distance = 999999.0f;
    ASSERT_TRUE(turned_->IntersectRay({82, 45, 95}, {122, -35, 95}, distance, point, 1000));
    EXPECT_NEAR(point.x, 102.0f, 1e-3f);
    EXPECT_NEAR(point.y, 5.0f, 1e-3f);
    EXPECT_NEAR(point.z, 95.0f, 1e-3f);

    // A segment passing beside the piece, or stopping short of it, still misses.
    distance = 999999.0f;
    EXPECT_FALSE(plain_->IntersectRay({325, 50, 305}, {325, -50, 305}, distance, point, 1000));
    EXPECT_FALSE(plain_->IntersectRay({305, 50, 305}, {305, 20, 305}, distance, point, 1000));
    EXPECT_EQ(distance, 999999.0f);
}

TEST_F(DungeonPieceTest, RaysAndTheEllipsoidWorkInModelSpace) {
    EXPECT_TRUE(turned_->HitRay({{102, 20, 95}, {0, -1, 0}}));
    EXPECT_FALSE(turned_->HitRay({{102, 20, 105}, {0, -1, 0}}));

    SCollisionQuery query;
    query.radii = {1, 1, 1};
    query.basePoint = query.worldPosition = {102, 5.5f, 95};
    query.velocity = query.worldVelocity = {0, -1, 0};
    query.normalizedVelocity = {0, -1, 0};
    EXPECT_FALSE(turned_->CollideEllipsoid(query));
    EXPECT_EQ(query.found, 1);

    SCollisionQuery far = query;
    far.found = 0;
    far.basePoint = far.worldPosition = {150, 5.5f, 95};
    EXPECT_FALSE(turned_->CollideEllipsoid(far));
    EXPECT_EQ(far.found, 0);
}

TEST_F(DungeonPieceTest, EachPlacementDrawsTheSharedMeshUnderItsOwnMatrix) {
    g_Camera.m_Planes = BoxPlanes(-1000, -1000, -1000, 1000, 1000, 1000);
    device_->BeginScene();
    device_->ClearEvents();
    turned_->Render();
    plain_->Render();
    EXPECT_EQ(device_->Draws().size(), 2u);
    EXPECT_EQ(LinesStarting("transform World").size(), 2u);
    EXPECT_EQ(plain_->model->drawnTriangles, 2);

    // Out of view: nothing of the piece is drawn.
    device_->ClearEvents();
    g_Camera.m_Planes = BoxPlanes(-50, -50, -50, 50, 50, 50);
    plain_->Render();
    EXPECT_TRUE(device_->Draws().empty());
}

}  // namespace
}  // namespace scene_test
