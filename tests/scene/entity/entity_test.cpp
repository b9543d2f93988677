/*
 * Checks how entities are placed, bounded, hit and drawn. A bare SEntity is enough for the frame
 * and base-class tests; the fixture instead writes a one-wall model to bytes, reads it back and
 * puts an entity with it at (100, 0, 100). UpdateBounds runs after the placement is set, and the
 * tests then work in world space, so an expected point is a model point plus that offset. Distance
 * and point are in-out arguments, seeded with marker values to show whether a miss left them
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/vector.h"
#include "scene/entity/entity.h"
#include "scene/entity/section_reader.h"
#include "scene/entity/static_model.h"
#include "tests/scene/entity/entity_fixture.h"
#include "tests/support/vector_near.h"

namespace scene_test {
namespace {

using plat::math::Matrix;
using plat::math::Vec3;
using velmor::test::CollisionSpec;
using velmor::test::ExpectNear;
using velmor::test::StaticModelSpec;
using velmor::test::WriteStaticModel;

TEST(EntityFrameTest, FacingLengthDoesNotMatterAndDegenerateFramesStayUnrotated) {
    const struct {
        Vec3 facing, up;
    } cases[] = {
        {{0, 0, 2}, {0, 1, 0}},  // plain
        {{0, 0, 0}, {0, 1, 0}},  // no facing
        {{0, 0, 1}, {0, 0, 0}},  // no up
        {{0, 1, 0}, {0, 3, 0}},  // parallel
    };
    for (const auto& c : cases) {
        const Matrix m = PlacementFrame({5, 6, 7}, c.facing, c.up);
        // Rows 0 to 2 must equal the identity down to their fourth column. The translation sits in
        // row 3, as these matrices multiply row vectors from the right.
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 4; ++col) {
                EXPECT_FLOAT_EQ(m.m[r][col], r == col ? 1.0f : 0.0f) << r << "," << col;
            }
        }
        EXPECT_EQ(m.m[3][0], 5);
        EXPECT_EQ(m.m[3][1], 6);
        EXPECT_EQ(m.m[3][2], 7);
    }
}

TEST(EntityFrameTest, BoundsMoveTheCentreKeepTheRadiusAndListCornersInOrder) {
    SEntity e;
    e.position = {10, 0, 0};
    e.facing = {1, 0, 0};  // model +z turns to world +x
    e.up = {0, 1, 0};
    const float box[6] = {0, 0, 0, 1, 2, 3};
    e.SetBounds(e.PlacementMatrix(), {0.5f, 1, 1.5f}, 4.0f, box);
    // The model centre (0.5, 1, 1.5) turns by the same rule as the corners: x' = 10 + 1.5, y' = 1,
    // z' = -0.5.
    ExpectNear(e.sphereCentre, {11.5f, 1, -0.5f});
    EXPECT_EQ(e.sphereRadius, 4.0f);
    // Corner 4 is (max x, max y, max z) = (1, 2, 3): x' = 10 + z, z' = -x.
    ExpectNear(e.corners[0], {10, 0, 0});
    ExpectNear(e.corners[4], {13, 2, -1});
    ExpectNear(e.corners[6], {13, 0, 0});
}

TEST(EntityFrameTest, APlainEntityAnswersOnlyTheBoxRay) {
    SEntity e;
    const float box[6] = {-1, -1, -1, 1, 1, 1};
    e.SetBounds(Matrix{}, {}, 2, box);
    float distance = 5;
    Vec3 point{9, 9, 9};
    SCollisionQuery query;
    // Both lines pass through the middle of the box, so false shows that the base class does not
    // consult its bounds here.
    EXPECT_FALSE(e.IntersectRay({0, 0, -5}, {0, 0, 5}, distance, point, 0));
    EXPECT_FALSE(e.IntersectSegment({0, 0, -5}, {0, 0, 10}, distance, point));
    EXPECT_FALSE(e.CollideEllipsoid(query));
    EXPECT_EQ(distance, 5);
    EXPECT_EQ(point, (Vec3{9, 9, 9}));
    EXPECT_TRUE(e.HitRay({{0, 0, -5}, {0, 0, 1}}));
    EXPECT_FALSE(e.HitRay({{5, 0, -5}, {0, 0, 1}}));
}

// A static entity on a model whose collision is a wall at z = 0 from (0,0) to (4,4).
class StaticEntityTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        StaticModelSpec spec;
        spec.box = {0, 0, -0.5f, 4, 4, 0.5f};
        spec.parts.push_back(QuadPart());
        // The last two triangles repeat the first two with opposite winding, so the wall has a
        // front towards both sides.
        spec.collision = CollisionSpec{{{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}},
                                       {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2},
                                       std::nullopt};
        const std::vector<uint8_t> bytes = WriteStaticModel(spec);
        qzByteReader source(bytes);
        ASSERT_TRUE(model_.Read(source));
        entity_.model = &model_;
        entity_.position = {100, 0, 100};
        entity_.facing = {0, 0, 1};
        entity_.up = {0, 1, 0};
        entity_.UpdateBounds();
    }
    void TearDown() override {
        // The model holds buffers made through the fixture's device, so it goes before the base
        // class tears down.
        model_.Free();
        EntityTest::TearDown();
    }

    // Declared before the entity that points to it, so it is destroyed after it.
    SStaticModel model_;
    SEntStatic entity_;
};

TEST_F(StaticEntityTest, RayHitsOnlyNearerThanTheDistanceGiven) {
    const Vec3 start{102, 2, 88};
    const Vec3 end{102, 2, 112};
    // The wall is 12 units from the start (100 - 88). A limit of 10 therefore rejects the hit and
    // must leave both outputs untouched.
    float distance = 10;
    Vec3 point{-1, -1, -1};
    EXPECT_FALSE(entity_.IntersectRay(start, end, distance, point, 0));
    EXPECT_EQ(distance, 10);
    EXPECT_EQ(point, (Vec3{-1, -1, -1}));

    distance = 999999.0f;
    ASSERT_TRUE(entity_.IntersectRay(start, end, distance, point, 0));
    EXPECT_NEAR(distance, 12, 1e-3);
    ExpectNear(point, {102, 2, 100}, 1e-3f);
}

TEST_F(StaticEntityTest, ALongSegmentFromFarAwayIsTested) {
    // The start lies 1000 units off, far beyond the sphere; the segment passes the wall.
    float distance = 999999.0f;
    Vec3 point;
    EXPECT_TRUE(entity_.IntersectRay({102, 2, -900}, {102, 2, 200}, distance, point, 0));
    ExpectNear(point, {102, 2, 100}, 1e-2f);
    // The hit above wrote its distance here. Resetting it means the next miss can come only from
    // the segment ending at z = 50, short of the wall.
    distance = 999999.0f;
    EXPECT_FALSE(entity_.IntersectRay({102, 2, -900}, {102, 2, 50}, distance, point, 0));
}

TEST_F(StaticEntityTest, HitRayNeedsTheBoxAndTheMesh) {
    EXPECT_TRUE(entity_.HitRay({{102, 2, 90}, {0, 0, 1}}));
    // World x 110 is model x 10, past the box edge at 4.
    EXPECT_FALSE(entity_.HitRay({{110, 2, 90}, {0, 0, 1}}));
}

TEST_F(StaticEntityTest, EllipsoidCollisionAnswersFalseButLeavesTheContact) {
    SCollisionQuery query;
    query.radii = {0.5f, 0.5f, 0.5f};
    query.worldPosition = {102, 2, 99};
    query.worldVelocity = {0, 0, 2};
    // Position and velocity are also given divided by the radii: 102 / 0.5 = 204, and a speed of 2
    // becomes 4.
    query.basePoint = {102 / 0.5f, 2 / 0.5f, 99 / 0.5f};
    query.velocity = {0, 0, 4};
    query.normalizedVelocity = {0, 0, 1};
    query.nearestDistance = 1e9;
    EXPECT_FALSE(entity_.CollideEllipsoid(query));
    // The contact is reported through the query, so a caller cannot rely on the return value.
    EXPECT_EQ(query.found, 1);

    SCollisionQuery far = query;
    // The copy carries found = 1 from the first call and has to be reset to prove anything.
    far.found = 0;
    far.worldPosition = {200, 2, 99};
    far.basePoint = {400, 4, 198};
    EXPECT_FALSE(entity_.CollideEllipsoid(far));
    EXPECT_EQ(far.found, 0);
}

TEST_F(StaticEntityTest, RenderPlacesTheModelAndBindsEachPartsTexture) {
    device_->BeginScene();
    device_->ClearEvents();
    entity_.Render();
    const std::vector<std::string> lines = device_->Lines();
    const std::vector<std::string> expected = {
        "transform World [1,0,0,0|0,1,0,0|0,0,1,0|100,0,100,1]",
        "texture 0 none",
        "fvf Xyz|Normal|Diffuse|Tex1",
        "stream 0 vb#3 offset=0 stride=36",
        "indices ib#4",
    };
    // Guards the indexing of lines[5] below.
    ASSERT_GE(lines.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
    // rfind from position 0 tests for a prefix; the rest of the draw line is left open.
    EXPECT_EQ(lines[5].rfind("draw TriangleList 2 Xyz|Normal|Diffuse|Tex1 from vb#3+ib#4 "
                             "idx[0,1,2,0,2,3]",
                             0),
              0u)
        << lines[5];
}

}  // namespace
}  // namespace scene_test
