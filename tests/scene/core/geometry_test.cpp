/*
 * Checks the collision and visibility geometry against small shapes whose answers can be worked
 * out by hand: boxes against planes, rays and segments against triangles, moving spheres and
 * ellipsoids, and matrix inverses. Small builders make the meshes, queries and sloped triangles,
 * and most tests run a table of named cases through one function. Output arguments often start
 * with values no result would give, so that a write on a miss shows. Some functions also read what
 * they are given: a segment test takes the best distance so far, and a collision query keeps its
 * nearest contact from one triangle to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/core/geometry.h"
#include "tests/support/vector_near.h"

namespace {

using plat::math::Matrix;
using plat::math::Plane;
using plat::math::Vec3;
using velmor::test::ExpectNear;

// Used to show that degenerate input leaves no NaN or infinity in a contact point.
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Takes the counts from the vectors, so that they agree with the data. Tests that need a mismatch
// change a field afterwards. The triangle count rounds down, so 7 indices would give 2.
SCollisionMesh Mesh(std::vector<Vec3> positions, std::vector<uint32_t> indices) {
    SCollisionMesh m;
    m.positions = std::move(positions);
    m.indices = std::move(indices);
    m.vertexCount = static_cast<int32_t>(m.positions.size());
    m.indexCount = static_cast<int32_t>(m.indices.size());
    m.triangleCount = m.indexCount / 3;
    return m;
}

// A triangle in the plane z = z0 that rays along +z see from the front.
SCollisionMesh FacingTriangleAt(float z0) {
    // Both edges from the first corner are 4 long, and the point x = y = 0 lies 1 along each,
    // which is why hits on the z axis have u = v = 1 / 4 = 0.25.
    return Mesh({{-1, -1, z0}, {-1, 3, z0}, {3, -1, z0}}, {0, 1, 2});
}

// The cube [-10, 10]^3 as six outward planes.
const Plane kCube[6] = {{0, 0, -1, -10}, {0, 0, 1, -10}, {-1, 0, 0, -10},
                        {1, 0, 0, -10},  {0, 1, 0, -10}, {0, -1, 0, -10}};

// The planes are negative inside: {1, 0, 0, -10} gives -5 at x = 5 and 5 at x = 15. The result is
// 1 for inside, 0 for outside and 2 for crossing. Corners within a thin band of a plane count for
// neither side, so a box from x = 10 to 12 is outside, one from 0 to 10 is inside, and one lying
// flat in the face is crossing.
TEST(GeometryTest, BoxInFrustumCases) {
    const struct {
        const char* what;
        Vec3 min, max;
        int expected;
    } cases[] = {
        {"inside", {-1, -1, -1}, {1, 1, 1}, 1},
        {"outside", {20, -1, -1}, {30, 1, 1}, 0},
        {"crossing a face", {5, -1, -1}, {15, 1, 1}, 2},
        {"lying in a face", {10, -1, -1}, {10, 1, 1}, 2},
        {"lying within the band of a face", {10.0005f, -1, -1}, {10.0005f, 1, 1}, 2},
        {"touching a face from inside", {0, -1, -1}, {10, 1, 1}, 1},
        {"touching a face from outside", {10, -1, -1}, {12, 1, 1}, 0},
        {"enclosing the frustum", {-20, -20, -20}, {20, 20, 20}, 2},
    };
    for (const auto& c : cases) {
        Vec3 corners[8];
        MakeBoxCorners(c.min, c.max, corners);
        EXPECT_EQ(BoxInFrustum(kCube, corners), c.expected) << c.what;
    }
}

TEST(GeometryTest, RayTriangleCases) {
    const SCollisionMesh tri = FacingTriangleAt(0);
    // References into the mesh's own vector, which must stay unchanged while the cases run.
    const Vec3 &p0 = tri.positions[0], &p1 = tri.positions[1], &p2 = tri.positions[2];
    const struct {
        const char* what;
        SRay ray;
        bool hit;
        float t;
    } cases[] = {
        {"front face", {{0, 0, -5}, {0, 0, 1}}, true, 5},
        {"t in units of the direction", {{0, 0, -5}, {0, 0, 2}}, true, 2.5f},
        {"behind the origin: hit at |t|", {{0, 0, 5}, {0, 0, 1}}, true, 5},
        {"back face", {{0, 0, 5}, {0, 0, -1}}, false, 0},
        {"beside", {{4, 4, -5}, {0, 0, 1}}, false, 0},
        {"in the plane", {{-5, 0, 0}, {1, 0, 0}}, false, 0},
        {"zero direction", {{0, 0, -5}, {0, 0, 0}}, false, 0},
        {"not a number", {{std::nanf(""), 0, -5}, {0, 0, 1}}, false, 0},
    };
    // The distance is in multiples of the direction: 5 units at a direction of length 2 give 2.5.
    // Facing depends on the direction alone, so a plane 5 behind the origin still hits with a
    // positive 5, and t does not tell a caller on which side the hit lies.
    for (const auto& c : cases) {
        float t = -1, u = -1, v = -1;
        EXPECT_EQ(IntersectRayTriangle(p0, p1, p2, c.ray, t, u, v), c.hit) << c.what;
        if (c.hit) {
            EXPECT_NEAR(t, c.t, 1e-5f) << c.what;
            EXPECT_NEAR(u, 0.25f, 1e-5f) << c.what;
            EXPECT_NEAR(v, 0.25f, 1e-5f) << c.what;
        }
    }
}

TEST(GeometryTest, SegmentTestFindsWhatTheRayMissesFromBehind) {
    const SCollisionMesh tri = FacingTriangleAt(0);
    const SRay fromBehind{{0, 0, 5}, {0, 0, -1}};
    EXPECT_FALSE(RayHitsMesh(tri, fromBehind));
    // Both limit and result: a hit must be nearer than this value and then replaces it. The large
    // start accepts the first hit.
    float best = 1e9f;
    Vec3 point{9, 9, 9};
    ASSERT_TRUE(IntersectSegmentMesh({0, 0, 5}, {0, 0, -5}, tri, best, point));
    // A distance from the start, not a fraction of the segment, which is 10 long.
    EXPECT_NEAR(best, 5.0f, 1e-5f);
    ExpectNear(point, {0, 0, 0});

    const struct {
        const char* what;
        Vec3 start, end;
        float best;
    } misses[] = {
        {"too short", {0, 0, 5}, {0, 0, 1}, 1e9f},
        {"a nearer hit is known", {0, 0, 5}, {0, 0, -5}, 4.0f},
        {"zero length", {0, 0, 0}, {0, 0, 0}, 1e9f},
        {"beside", {5, 5, 5}, {5, 5, -5}, 1e9f},
    };
    for (const auto& m : misses) {
        // A copy, so that the table's value remains to compare with. A miss must leave both the
        // distance and the point as they were.
        float b = m.best;
        Vec3 p{9, 9, 9};
        EXPECT_FALSE(IntersectSegmentMesh(m.start, m.end, tri, b, p)) << m.what;
        EXPECT_EQ(b, m.best) << m.what;
        EXPECT_EQ(p, (Vec3{9, 9, 9})) << m.what;
    }
}

TEST(GeometryTest, RayMeshTakesTheNearestHitBelowTheLimit) {
    // The farther triangle, at z = 3, comes first in the indices. Stopping at the first hit would
    // give 8 from z = -5, while the nearest, at z = 1, gives 6.
    SCollisionMesh two =
        Mesh({{-1, -1, 3}, {-1, 3, 3}, {3, -1, 3}, {-1, -1, 1}, {-1, 3, 1}, {3, -1, 1}},
             {0, 1, 2, 3, 4, 5});
    // Output only, unlike the segment test's distance: starting at 0 does not keep the hit at 6
    // from being found.
    float distance = 0;
    ASSERT_TRUE(IntersectRayMesh(two, {{0, 0, -5}, {0, 0, 1}}, distance));
    EXPECT_NEAR(distance, 6.0f, 1e-5f);

    const SCollisionMesh far = FacingTriangleAt(0);
    distance = -1;
    // A hit 900000 away is refused and one 899000 away is accepted, so the reach is limited even
    // for a ray that points straight at the triangle.
    EXPECT_FALSE(IntersectRayMesh(far, {{0, 0, -900000}, {0, 0, 1}}, distance));
    EXPECT_EQ(distance, -1) << "untouched";
    EXPECT_TRUE(IntersectRayMesh(far, {{0, 0, -899000}, {0, 0, 1}}, distance));
    EXPECT_FALSE(IntersectRayMesh(SCollisionMesh{}, {{0, 0, -5}, {0, 0, 1}}, distance));
}

TEST(GeometryTest, MeshTestsSkipTrianglesThatPointOutsideTheMesh) {
    // Index 7 is past the three positions, so the first triangle must be skipped without ending
    // the search: the second is whole and gives the hit at 2.
    SCollisionMesh bad = Mesh({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}}, {0, 1, 7, 0, 1, 2});
    bad.triangleCount = 50;  // more than the indices hold
    float distance = 0;
    EXPECT_TRUE(IntersectRayMesh(bad, {{0, 0, -2}, {0, 0, 1}}, distance));
    EXPECT_NEAR(distance, 2.0f, 1e-5f);
    // Only one triangle is left and it is broken. The counts still have their old, larger values,
    // so the loop must also be bounded by the real size of the index vector.
    bad.indices = {0, 1, 9};
    EXPECT_FALSE(RayHitsMesh(bad, {{0, 0, -2}, {0, 0, 1}}));
}

TEST(GeometryTest, RayAgainstBoxCorners) {
    Vec3 corners[8];
    MakeBoxCorners({0, 0, 0}, {1, 1, 1}, corners);
    EXPECT_TRUE(RayHitsCornerBox({{0.5f, 0.5f, -5}, {0, 0, 1}}, corners));
    EXPECT_TRUE(RayHitsCornerBox({{-5, 0.5f, 0.5f}, {1, 0, 0}}, corners));
    EXPECT_FALSE(RayHitsCornerBox({{2, 2, -5}, {0, 0, 1}}, corners));
    // The start is in line with the box, but without a direction there is no hit.
    EXPECT_FALSE(RayHitsCornerBox({{0.5f, 0.5f, -5}, {0, 0, 0}}, corners));
}

TEST(GeometryTest, ClosestPointOnSegmentCases) {
    const Vec3 a{0, 0, 0}, b{10, 0, 0};
    const struct {
        Vec3 p, expected;
    } cases[] = {
        {{-5, 1, 0}, a},
        {{15, 0, 0}, b},
        {{10, 3, 0}, {10, 0, 0}},
        {{4, 2, 0}, {4, 0, 0}},
    };
    for (const auto& c : cases) {
        // The point is the middle argument, between the two ends. Projections beyond an end are
        // clamped to it: x = -5 gives a and x = 15 gives b.
        ExpectNear(ClosestPointOnSegment(a, c.p, b), c.expected);
    }
    // With equal ends the squared length is 0, so the projection cannot be divided by it. The end
    // itself must come back exactly.
    EXPECT_EQ(ClosestPointOnSegment(a, {3, 3, 3}, a), a) << "a point segment";
    // The point (5, 1) projects onto the sloping edge x + y = 4 at (4, 0), which is also the
    // clamped end of the bottom edge.
    ExpectNear(ClosestPointOnTriangleEdges({0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {5, 1, 0}), {4, 0, 0});
}

// The sphere spans 8 to 12 in x and z and 3 to 7 in y. Touching counts, so a segment at y = 7
// reaches it and one at 7.01 does not. A segment that ends at x = 7 points at the sphere but stops
// 1 short of its surface.
TEST(GeometryTest, SegmentReachesSphereCases) {
    const Vec3 centre{10, 5, 10};
    const float radius = 2;
    const struct {
        Vec3 start, end;
        bool reaches;
        const char* name;
    } cases[] = {
        {{10, 50, 10}, {10, -50, 10}, true, "through the centre, both ends outside"},
        {{5, 6, 10}, {15, 6, 10}, true, "through off centre, both ends outside"},
        {{10, 50, 13}, {10, -50, 13}, false, "passing beside"},
        {{0, 5, 10}, {7, 5, 10}, false, "pointing at the sphere but stopping short"},
        {{20, 5, 10}, {13, 5, 10}, false, "stopping short from the other side"},
        {{10, 5, 10}, {100, 5, 10}, true, "start inside"},
        {{100, 5, 10}, {11, 5, 10}, true, "end inside"},
        {{10.5f, 5, 10}, {9.5f, 5, 10}, true, "wholly inside"},
        {{11, 5, 10}, {11, 5, 10}, true, "no length, inside"},
        {{20, 5, 10}, {20, 5, 10}, false, "no length, outside"},
        {{0, 7, 10}, {20, 7, 10}, true, "tangent"},
        {{12, 5, 0}, {12, 5, 20}, true, "tangent along z"},
        {{0, 7.01f, 10}, {20, 7.01f, 10}, false, "just past the tangent"},
        {{10, 5, 12}, {10, 5, 30}, true, "starting on the surface"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SegmentReachesSphere(c.start, c.end, centre, radius), c.reaches) << c.name;
        // The answer must not depend on which end is called the start.
        EXPECT_EQ(SegmentReachesSphere(c.end, c.start, centre, radius), c.reaches)
            << c.name << ", reversed";
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(SegmentReachesSphere({nan, 0, 0}, {10, 5, 10}, centre, radius));
    // The segment sits on the centre, yet a negative radius reaches nothing.
    EXPECT_FALSE(SegmentReachesSphere({10, 5, 10}, {10, 5, 10}, centre, -1));
}

TEST(GeometryTest, PointInTriangleTests) {
    const Vec3 a{0, 0, 0}, b{4, 0, 0}, c{0, 4, 0};
    // The long edge is x + y = 4, so (1, 1) with sum 2 is inside and (3, 3) with sum 6 is beyond
    // it. Both ways of testing must agree on these points.
    EXPECT_TRUE(PointInTriangle({1, 1, 0}, a, b, c));
    EXPECT_FALSE(PointInTriangle({3, 3, 0}, a, b, c));
    EXPECT_TRUE(PointInTriangleByAngles({1, 1, 0}, a, b, c));
    EXPECT_FALSE(PointInTriangleByAngles({3, 3, 0}, a, b, c));
    EXPECT_FALSE(PointInTriangleByAngles({-1, 1, 0}, a, b, c));
}

// Finds the smallest root above 0 and strictly below the limit. For 1, 1, -2 the roots are -2 and
// 1, and the negative one is passed over. With a = -1 the usual formula yields 2 before 1, so the
// roots have to be ordered. With a = 0 it would divide by zero, and the root 0.5 of the linear
// rest is not looked for.
TEST(GeometryTest, LowestRootCases) {
    const struct {
        float a, b, c, limit;
        bool found;
        float root;
    } cases[] = {
        {1, -3, 2, 10, true, 1},   // roots 1 and 2
        {1, -3, 2, 1, false, 0},   // 1 is not below the limit
        {1, 1, -2, 10, true, 1},   // roots -2 and 1
        {1, 0, 1, 10, false, 0},   // no real root
        {-1, 3, -2, 10, true, 1},  // a negative a sorts the roots
        {0, 2, -1, 10, false, 0},  // no quadratic term
    };
    for (const auto& c : cases) {
        float root = -7;
        EXPECT_EQ(GetLowestRoot(c.a, c.b, c.c, c.limit, root), c.found)
            << c.a << " " << c.b << " " << c.c << " < " << c.limit;
        if (c.found) {
            EXPECT_NEAR(root, c.root, 1e-6f);
        }
    }
}

// A query moving a unit sphere from base by velocity (ellipsoid space).
SCollisionQuery Query(Vec3 base, Vec3 velocity) {
    // Unit radii make ellipsoid space the same as world space, so base and velocity can be read as
    // plain coordinates unless a test changes the radii.
    SCollisionQuery q;
    q.basePoint = base;
    q.velocity = velocity;
    q.normalizedVelocity = plat::math::Normalize(velocity);
    q.radii = {1, 1, 1};
    return q;
}

// A large floor at y = 0 facing up.
const Vec3 kFloor[3] = {{-10, 0, -10}, {-10, 0, 30}, {30, 0, -10}};

TEST(GeometryTest, EllipsoidMeetsTheFaceOfATriangle) {
    SCollisionQuery q = Query({0, 3, 0}, {0, -4, 0});
    CollideEllipsoidTriangle(q, kFloor[0], kFloor[1], kFloor[2]);
    ASSERT_TRUE(q.found);
    // The unit sphere touches the floor when its centre is at y = 1, so it travels 3 - 1 = 2 of
    // its 4. The distance is a length, not a fraction of the velocity.
    EXPECT_NEAR(q.nearestDistance, 2.0, 1e-6);
    ExpectNear(q.contactPoint, {0, 0, 0});

    SCollisionQuery up = Query({0, -3, 0}, {0, 4, 0});
    CollideEllipsoidTriangle(up, kFloor[0], kFloor[1], kFloor[2]);
    EXPECT_FALSE(up.found) << "the back of the floor";

    SCollisionQuery short_ = Query({0, 3, 0}, {0, -1, 0});
    CollideEllipsoidTriangle(short_, kFloor[0], kFloor[1], kFloor[2]);
    EXPECT_FALSE(short_.found) << "stops 1 above the contact";
}

TEST(GeometryTest, ParallelMotionTestsEdgesFromTheStart) {
    const Vec3 p1{0, 0, 0}, p2{0, 0, 1}, p3{1, 0, 0};
    // The motion runs along the triangle's plane at height 0.5, so there is no moment of reaching
    // the face and only edges and corners can be met. Contact comes when the centre is sqrt(1 -
    // 0.25) = 0.866 before the corner, after about 1.134 of travel.
    SCollisionQuery q = Query({-2, 0.5f, 0}, {2, 0, 0});
    CollideEllipsoidTriangle(q, p1, p2, p3);
    ASSERT_TRUE(q.found);
    ExpectNear(q.contactPoint, p1);
    EXPECT_NEAR(q.nearestDistance, 2.0 * (1.0 - std::sqrt(0.75) / 2.0), 1e-4);

    SCollisionQuery away = Query({-2, 1.0f, 0}, {2, 0, 0});
    CollideEllipsoidTriangle(away, p1, p2, p3);
    EXPECT_FALSE(away.found) << "a centre 1 from the plane records nothing";
}

TEST(GeometryTest, OnlyANearerContactReplacesTheQuerys) {
    SCollisionQuery q = Query({0, 3, 0}, {0, -4, 0});
    CollideEllipsoidTriangle(q, kFloor[0], kFloor[1], kFloor[2]);
    ASSERT_TRUE(q.found);
    const double distance = q.nearestDistance;
    const Vec3 marker{7, 7, 7};
    // Overwritten so that a second write of the same contact would be noticed.
    q.contactPoint = marker;
    CollideEllipsoidTriangle(q, kFloor[0], kFloor[1], kFloor[2]);
    EXPECT_EQ(q.contactPoint, marker) << "an equal distance does not replace";
    // Raising the stored distance slightly makes the same contact nearer again, and now it must
    // replace both the distance and the point.
    q.nearestDistance = distance + 0.001;
    CollideEllipsoidTriangle(q, kFloor[0], kFloor[1], kFloor[2]);
    EXPECT_EQ(q.nearestDistance, distance);
    ExpectNear(q.contactPoint, {0, 0, 0});
}

TEST(GeometryTest, DegenerateCollisionInputRecordsNothing) {
    const struct {
        const char* what;
        Vec3 base, velocity;
        Vec3 p1, p2, p3;
    } cases[] = {
        {"no motion", {0, 0.5f, 0}, {0, 0, 0}, kFloor[0], kFloor[1], kFloor[2]},
        {"a triangle without area", {0, 3, 0}, {0, -4, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {"a point triangle", {0, 3, 0}, {0, -4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCollisionQuery q = Query(c.base, c.velocity);
        // Set by hand for each case, so the result does not rest on what Normalize makes of a zero
        // velocity.
        q.normalizedVelocity = {0, 0, 0};
        CollideEllipsoidTriangle(q, c.p1, c.p2, c.p3);
        EXPECT_FALSE(q.found) << c.what;
        EXPECT_TRUE(std::isfinite(q.nearestDistance)) << c.what;
        EXPECT_TRUE(Finite(q.contactPoint)) << c.what;
    }
    SCollisionQuery q = Query({0, 3, 0}, {0, -4, 0});
    // Positions are divided by the radii to enter ellipsoid space, which a zero radius does not
    // allow.
    q.radii = {0, 1, 1};
    CollideEllipsoidMesh(q, Matrix{}, Mesh({kFloor[0], kFloor[1], kFloor[2]}, {0, 1, 2}));
    EXPECT_FALSE(q.found) << "no ellipsoid to scale into";
}

TEST(GeometryTest, EllipsoidMeshScalesIntoEllipsoidSpace) {
    const SCollisionMesh floor = Mesh({kFloor[0], kFloor[1], kFloor[2]}, {0, 1, 2});
    const Matrix placement = plat::math::MatrixTranslation(0, 1.8f, 0);
    SCollisionQuery viaMesh = Query({0, 3, 0}, {0, -4, 0});
    // Base and velocity are taken as already scaled; only the mesh is placed and then divided by
    // the radii, 1.8 / 0.9 = 2. Scaling before placing would leave the floor at 1.8. The contact
    // point stays in ellipsoid space.
    viaMesh.radii = {0.3f, 0.9f, 0.3f};
    CollideEllipsoidMesh(viaMesh, placement, floor);
    ASSERT_TRUE(viaMesh.found);
    // The floor at y 1.8 is at 2 in ellipsoid space: the sphere from 3 touches it at once.
    EXPECT_NEAR(viaMesh.contactPoint.y, 2.0f, 1e-5f);
    EXPECT_NEAR(viaMesh.nearestDistance, 0.0, 1e-5);
}

// A big triangle through the origin whose normal is n (n.z = 0), for rays along -n.
void TriangleWithNormal(const Vec3& n, Vec3 (&p)[3]) {
    // For a unit n, the edges along e1 and e2 are perpendicular and their cross product points
    // along n. Starting 10 back on edges 30 long puts the origin a third of the way along each,
    // well inside the triangle.
    const Vec3 e1{0, 0, 1};
    const Vec3 e2{n.y, -n.x, 0};  // n x e1
    p[0] = e1 * -10.0f + e2 * -10.0f;
    p[1] = p[0] + e1 * 30.0f;
    p[2] = p[0] + e2 * 30.0f;
}

TEST(GeometryTest, SweptSphereCases) {
    float t = -1;
    EXPECT_TRUE(SweepSphereTriangle(kFloor[0], kFloor[1], kFloor[2], {0, 2, 0}, {0, -5, 0}, t))
        << "the floor";
    // The radius is not an argument: the sphere stops 0.3 above the floor, 2 - 0.3 = 1.7. The
    // value is the distance moved, not the share of the move of 5.
    EXPECT_NEAR(t, 1.7f, 1e-5f);
    EXPECT_FALSE(SweepSphereTriangle(kFloor[0], kFloor[1], kFloor[2], {0, 2, 0}, {0, -1, 0}, t))
        << "the move ends before the floor";
    EXPECT_FALSE(SweepSphereTriangle(kFloor[0], kFloor[1], kFloor[2], {0, 2, 0}, {0, 0, 0}, t))
        << "no move";
    EXPECT_FALSE(SweepSphereTriangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, -5, 0}, t))
        << "no area";

    // Steep slopes: a normal of |y| 0.09 or less is a wall.
    Vec3 p[3];
    // Just above the bound of 0.09, so this slope still counts as ground and is hit at the same
    // 1.7 along its normal.
    const float slope = 0.1f;
    TriangleWithNormal({std::sqrt(1 - slope * slope), slope, 0}, p);
    const Vec3 normal = plat::math::Normalize(plat::math::Cross(p[1] - p[0], p[2] - p[0]));
    EXPECT_TRUE(SweepSphereTriangle(p[0], p[1], p[2], normal * 2.0f, normal * -5.0f, t));
    EXPECT_NEAR(t, 1.7f, 1e-4f);

    // Search for a triangle whose computed normal has y = 0.09 exactly.
    bool found = false;
    // Rounding in the cross product and Normalize shifts y, so a normal of exactly 0.09 cannot
    // simply be written down. The search moves nx one float at a time, first upwards and then
    // downwards, up to 5000 steps each way.
    for (float toward : {2.0f, 0.0f}) {
        float nx = std::sqrt(1 - 0.09f * 0.09f);
        for (int i = 0; i < 5000 && !found; ++i, nx = std::nextafter(nx, toward)) {
            TriangleWithNormal({nx, 0.09f, 0}, p);
            const Vec3 n = plat::math::Normalize(plat::math::Cross(p[1] - p[0], p[2] - p[0]));
            if (n.y == 0.09f) {
                found = true;
                // Exactly 0.09 must be refused, which fixes the bound as belonging to the walls.
                EXPECT_FALSE(SweepSphereTriangle(p[0], p[1], p[2], n * 2.0f, n * -5.0f, t));
            }
        }
    }
    // Without this check the boundary case could be skipped unnoticed when the search finds no
    // match.
    EXPECT_TRUE(found) << "no triangle with a normal y of exactly 0.09";
}

TEST(GeometryTest, SweptSphereMeshGivesTheNearestAndItsPush) {
    // Two floors facing up, at y 0 and y -1.
    const SCollisionMesh floors =
        Mesh({kFloor[0], kFloor[1], kFloor[2], {-10, -1, -10}, {-10, -1, 30}, {30, -1, -10}},
             {3, 4, 5, 0, 1, 2});
    float distance = 0;
    Vec3 push;
    ASSERT_TRUE(SweepSphereMesh({0, 2, 0}, {0, -5, 0}, floors, distance, push));
    EXPECT_NEAR(distance, 1.7f, 1e-5f);
    // The push is the whole move, not the part up to the contact.
    ExpectNear(push, {0, -5, 0});
    EXPECT_FALSE(SweepSphereMesh({0, 2, 0}, {0, -5, 0}, SCollisionMesh{}, distance, push));
}

TEST(GeometryTest, AffineInverseCases) {
    const Matrix rigid = plat::math::MatrixMultiply(plat::math::MatrixRotationY(0.7f),
                                                    plat::math::MatrixTranslation(3, -2, 5));
    // Uneven scaling makes the axes differ in length, so transposing the rotation part would
    // invert the rigid matrix but not this one.
    const Matrix scaled = plat::math::MatrixMultiply(plat::math::MatrixScaling(2, 3, 0.5f), rigid);
    for (const Matrix& m : {rigid, scaled}) {
        // AffineInverse works in place, so a copy is inverted and the original is kept for the
        // product, which must be the identity.
        Matrix inv = m;
        AffineInverse(inv);
        const Matrix product = plat::math::MatrixMultiply(m, inv);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
            }
        }
    }
    Matrix projective = plat::math::MatrixPerspectiveFovLH(0.8f, 1.0f, 1.0f, 100.0f);
    const Matrix before = projective;
    // A perspective matrix is not affine, so it must come back exactly as it was.
    AffineInverse(projective);
    EXPECT_EQ(projective, before);
    Matrix singular = plat::math::MatrixScaling(1, 0, 1);
    AffineInverse(singular);
    EXPECT_EQ(singular, plat::math::MatrixScaling(1, 0, 1)) << "no inverse, no NaN";
}

}  // namespace
