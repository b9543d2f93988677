/*
 * Checks the geometry questions a loaded dungeon mesh answers: floor height, segment pick, ray hit
 * and ellipsoid collision. Each test builds a small spec, and Load writes it into an archive and
 * reads it back into mesh_, so the queries run on what the loader produced. The queries differ in
 * how far node boxes limit them, which is why some tests set region and geometry and others leave
 * them alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/scene/dungeon/dungeon_fixture.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::CeilingChunk;
using velmor::test::DungeonChunkSpec;
using velmor::test::DungeonNodeSpec;
using velmor::test::DungeonSpec;
using velmor::test::FloorChunk;

class DungeonQueryTest : public DungeonTest {
protected:
    void Load(const DungeonSpec& spec) {
        MountDungeon("q", spec);
        ASSERT_TRUE(mesh_.Load("q"));
    }
    static DungeonSpec WithRoot(std::vector<DungeonChunkSpec> chunks) {
        DungeonSpec spec;
        spec.root = DungeonNodeSpec{};
        spec.root->batches.push_back({0, std::move(chunks), {}});
        return spec;
    }
};

TEST_F(DungeonQueryTest, FloorHeightUnderAPoint) {
    struct Case {
        const char* what;
        DungeonChunkSpec chunk;
        float x, z;
        float expected;
    };
    const std::vector<Case> cases = {
        {"floor at 50", FloorChunk(0, 0, 10, 10, 50), 5, 5, 50},
        {"over a hole", FloorChunk(0, 0, 10, 10, 50), 25, 25, 0},
        {"a ceiling is never hit", CeilingChunk(0, 0, 10, 10, 50), 5, 5, 0},
        // The ray starts at 200: a floor above it is hit behind the origin at |t|.
        {"floor above the ray's start", FloorChunk(0, 0, 10, 10, 250), 5, 5, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Load mounts a new archive for each case, so the previous mesh and archive go first and
        // the fixture's flag is cleared by hand.
        mesh_.Free();
        UnmountDataArchive();
        mounted_ = false;
        Load(WithRoot({c.chunk}));
        // For the floor at 250 the distance is |200 - 250| = 50 and the answer 200 - 50 = 150.
        EXPECT_FLOAT_EQ(mesh_.GetFloorHeight(c.x, c.z), c.expected);
    }
}

TEST_F(DungeonQueryTest, TheNearestFloorOfEveryNodeWinsAndBelowStartsAtTheGivenHeight) {
    DungeonSpec spec = WithRoot({FloorChunk(0, 0, 10, 10, 20)});
    // The child's box ends at 1, yet its floor at 80 answers for (5, 5): the height walk does not
    // prune by node boxes.
    spec.root->children[5] = NodeAt({0, 0, 0, 1, 1, 1}, {{0, {FloorChunk(0, 0, 10, 10, 80)}, {}}});
    Load(spec);
    EXPECT_FLOAT_EQ(mesh_.GetFloorHeight(5, 5), 80.0f);
    EXPECT_FLOAT_EQ(mesh_.GetFloorHeightBelow(5, 100, 5), 80.0f);
}

TEST_F(DungeonQueryTest, PickSegmentFindsTheNearestHitAndMissesLeaveTheDistanceOpen) {
    DungeonSpec spec = WithRoot({FloorChunk(0, 0, 10, 10, 5), FloorChunk(0, 0, 10, 10, 2)});
    spec.root->region = spec.root->geometry = {0, 0, 0, 10, 10, 10};
    Load(spec);
    float distance = 0;
    Vec3 point;
    // From y 9 the floors at 5 and 2 are 4 and 7 away, so the pick must report 4.
    ASSERT_TRUE(mesh_.PickSegment({5, 9, 5}, {5, 0, 5}, distance, point, 1000));
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_EQ(point, (Vec3{5, 5, 5}));

    // Inside the node's region but past every triangle.
    EXPECT_FALSE(mesh_.PickSegment({1, 9, 1}, {9, 9, 9}, distance, point, 1000));
    // The earlier pick left 4 here, so the open value comes from PickSegment itself, not from the
    // caller.
    EXPECT_EQ(distance, 999999.0f);
    // A segment whose box misses the region.
    EXPECT_FALSE(mesh_.PickSegment({50, 9, 50}, {50, 0, 50}, distance, point, 1000));
}

TEST_F(DungeonQueryTest, HitRayNeedsTheMeshBoxAndATriangle) {
    DungeonSpec spec = WithRoot({FloorChunk(0, 0, 10, 10, 5)});
    spec.box = {0, 0, 0, 10, 10, 10};
    spec.root->region = spec.root->geometry = {0, 0, 0, 10, 10, 10};
    Load(spec);
    EXPECT_TRUE(mesh_.HitRay({{5, 20, 5}, {0, -1, 0}}));
    EXPECT_FALSE(mesh_.HitRay({{15, 20, 5}, {0, -1, 0}}));
}

TEST_F(DungeonQueryTest, TheEllipsoidSkipsNodesMoreThanOneUnitAway) {
    DungeonSpec spec;
    spec.root = DungeonNodeSpec{};
    spec.root->region = {0, 0, 0, 100, 100, 100};
    spec.root->children[0] =
        NodeAt({0, 0, 0, 10, 10, 10}, {{0, {FloorChunk(0, 0, 10, 10, 0)}, {}}});
    Load(spec);
    SCollisionQuery query;
    query.radii = {1, 1, 1};
    query.basePoint = query.worldPosition = {5, 11.5f, 5};
    // A long velocity straight down into the floor does not matter: the node is too far.
    query.velocity = query.worldVelocity = {0, -20, 0};
    query.normalizedVelocity = {0, -1, 0};
    EXPECT_FALSE(mesh_.CollideEllipsoid(query));
    EXPECT_EQ(query.found, 0);

    // The node's top is at 10: 11.5 was 1.5 above it, 10.5 is only 0.5 above. The hit shows in
    // query.found, while the return value stays false.
    query.basePoint = query.worldPosition = {5, 10.5f, 5};
    query.nearestDistance = 0;
    EXPECT_FALSE(mesh_.CollideEllipsoid(query));
    EXPECT_EQ(query.found, 1);
}

}  // namespace
}  // namespace scene_test
