/*
 * Checks quaternions against the matrix functions, and planes, rays and bounds against small cases
 * that can be solved by hand. Rotations are compared through ExpectSameRotation, which ignores the
 * sign of the quaternion. The geometry tests fix the conventions callers depend on: which winding
 * gives which normal, which matrix a plane is transformed by, in what unit a hit distance is
 * measured, and that rays reach forward only.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/geometry.h"
#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "tests/support/angles.h"

namespace plat::math {
namespace {

using velmor::test::kPi;

// q and -q are the same rotation.
void ExpectSameRotation(Quat a, Quat b) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so a magnitude of 1 means they agree. The tolerance lets through an angle of about 0.009
    // radians.
    EXPECT_NEAR(std::fabs(QuaternionDot(a, b)), 1.0f, 1e-5f)
        << a.x << " " << a.y << " " << a.z << " " << a.w;
}

TEST(QuaternionTest, ProductComposesLikeMatrices) {
    const Quat a = QuaternionRotationAxis({1, 0, 0}, 0.5f);
    const Quat b = QuaternionRotationAxis({0, 1, 0}, 1.0f);
    // The left operand acts first, as in MatrixMultiply. The axes differ, so swapping the operands
    // would give another matrix and fail.
    const Matrix fromQuat = MatrixRotationQuaternion(QuaternionMultiply(a, b));
    const Matrix fromMatrices = MatrixMultiply(MatrixRotationX(0.5f), MatrixRotationY(1.0f));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(fromQuat.m[r][c], fromMatrices.m[r][c], 1e-5f);
        }
    }
}

TEST(QuaternionTest, MatrixRoundTripAndInverse) {
    const Quat q = QuaternionRotationYawPitchRoll(0.3f, 1.1f, -0.4f);
    ExpectSameRotation(QuaternionRotationMatrix(MatrixRotationQuaternion(q)), q);
    ExpectSameRotation(QuaternionMultiply(q, QuaternionInverse(q)), QuaternionIdentity());
    ExpectSameRotation(QuaternionNormalize(Quat{0, 0, 0, 5}), QuaternionIdentity());
}

TEST(QuaternionTest, SlerpFollowsTheShorterArc) {
    const Quat from = QuaternionIdentity();
    const Quat to = QuaternionRotationAxis({0, 1, 0}, kPi / 2);
    const Quat half = QuaternionRotationAxis({0, 1, 0}, kPi / 4);
    ExpectSameRotation(QuaternionSlerp(from, to, 0.5f), half);
    // The same end rotation written with the opposite sign must not go the long way round.
    const Quat negated{-to.x, -to.y, -to.z, -to.w};
    ExpectSameRotation(QuaternionSlerp(from, negated, 0.5f), half);
    ExpectSameRotation(QuaternionSlerp(from, to, 0.0f), from);
    ExpectSameRotation(QuaternionSlerp(from, to, 1.0f), to);
}

TEST(PlaneTest, FromPointsFollowsTheWinding) {
    struct Case {
        // The normal is the cross product of b - a and c - a: (1,0,0) x (0,0,-1) = (0,1,0).
        // Swapping b and c flips it, as in the last case. d is minus the normal dotted with a,
        // hence 0.25 for points at y = -0.25.
        Vec3 a, b, c;
        Plane expected;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0, 0}},
        {{0, -0.25f, 0}, {1, -0.25f, 0}, {0, -0.25f, -1}, {0, 1, 0, 0.25f}},
        {{0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0, 0}},
    };
    for (const Case& k : cases) {
        const Plane p = PlaneFromPoints(k.a, k.b, k.c);
        EXPECT_NEAR(p.a, k.expected.a, 1e-6f);
        EXPECT_NEAR(p.b, k.expected.b, 1e-6f);
        EXPECT_NEAR(p.c, k.expected.c, 1e-6f);
        EXPECT_NEAR(p.d, k.expected.d, 1e-6f);
    }
    // With a unit normal this is the signed distance from the plane: 1 * 1 + 0.25.
    EXPECT_NEAR(PlaneDotCoord({0, 1, 0, 0.25f}, {5, 1, 5}), 1.25f, 1e-6f);
}

TEST(PlaneTest, LineIntersectionAndParallelLines) {
    const Plane ground{0, 1, 0, 0};
    // Both points lie above the ground and the hit lies beyond the second one, so the two points
    // define an endless line, not a segment.
    const auto hit = PlaneIntersectLine(ground, {1, 2, 3}, {1, 1, 3});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->x, 1, 1e-6f);
    EXPECT_NEAR(hit->y, 0, 1e-6f);
    EXPECT_NEAR(hit->z, 3, 1e-6f);
    EXPECT_FALSE(PlaneIntersectLine(ground, {0, 1, 0}, {5, 1, 0}).has_value());
}

TEST(PlaneTest, TransformMovesThePlaneWithItsPoints) {
    const Matrix move = MatrixTranslation(0, 3, 0);
    // PlaneTransform expects the inverse transpose of the matrix that moves the points, and the
    // caller has to prepare it. Here the second row becomes (0, 1, 0, -3), which turns y = 0 into
    // y = 3.
    const Matrix it = MatrixTranspose(*MatrixInverse(move));
    const Plane moved = PlaneTransform({0, 1, 0, 0}, it);
    EXPECT_NEAR(PlaneDotCoord(moved, {7, 3, -2}), 0.0f, 1e-6f);
}

TEST(RayTest, TriangleHitsFromBothSidesAndMisses) {
    const Vec3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
    // u weighs p1 and v weighs p2, and a hit needs u + v of at most 1, so 0.75 + 0.5 misses.
    // Distance counts in lengths of dir: the back side case is 2 units away with a dir of length
    // 2, giving 1.
    struct Case {
        const char* name;
        Vec3 origin, dir;
        bool hit;
        float distance, u, v;
    } cases[] = {
        {"front", {0.25f, 0.5f, -2}, {0, 0, 1}, true, 2, 0.25f, 0.5f},
        {"back side", {0.25f, 0.5f, 2}, {0, 0, -2}, true, 1, 0.25f, 0.5f},
        {"outside the edge", {0.75f, 0.5f, -2}, {0, 0, 1}, false, 0, 0, 0},
        {"behind the origin", {0.25f, 0.25f, 2}, {0, 0, 1}, false, 0, 0, 0},
        {"in the plane", {-1, 0.25f, 0}, {1, 0, 0}, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto hit = IntersectTriangle(p0, p1, p2, k.origin, k.dir);
        ASSERT_EQ(hit.has_value(), k.hit);
        if (hit) {
            EXPECT_NEAR(hit->distance, k.distance, 1e-5f);
            EXPECT_NEAR(hit->u, k.u, 1e-5f);
            EXPECT_NEAR(hit->v, k.v, 1e-5f);
        }
    }
}

TEST(RayTest, SphereAndBoxProbesLookForwardOnly) {
    // The grazing ray passes the centre at sqrt(0.81 + 0.81), about 1.27, which is outside the
    // unit sphere, while 0.9 on each axis is still inside the box. An origin inside the bound
    // counts as a hit.
    struct Case {
        const char* name;
        Vec3 origin, dir;
        bool sphere, box;
    } cases[] = {
        {"straight through", {0, 0, -10}, {0, 0, 1}, true, true},
        {"grazing the sphere, inside the box", {0.9f, 0.9f, -10}, {0, 0, 1}, false, true},
        {"pointing away", {0, 0, -10}, {0, 0, -1}, false, false},
        {"starting inside", {0.1f, 0, 0}, {0, 1, 0}, true, true},
        {"passing beside", {3, 0, -10}, {0, 0, 1}, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(SphereBoundProbe({0, 0, 0}, 1.0f, k.origin, k.dir), k.sphere);
        EXPECT_EQ(BoxBoundProbe({-1, -1, -1}, {1, 1, 1}, k.origin, k.dir), k.box);
    }
}

}  // namespace
}  // namespace plat::math
