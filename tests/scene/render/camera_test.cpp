/*
 * Checks the matrices a camera hands to the device and the planes and far corners of its view
 * frustum. Tests set the eye, target and up fields, call ApplyView and then UpdateFrustum, whose
 * argument sets where the far plane stands. Plane normals point outwards, so a point inside gives
 * a negative value for all six planes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/math/vector.h"
#include "scene/render/camera.h"
#include "tests/scene/scene_device_fixture.h"
#include "tests/support/vector_near.h"

namespace scene_test {
namespace {

using plat::math::Matrix;
using plat::math::Plane;
using plat::math::Vec3;
using velmor::test::ExpectNear;

class CameraTest : public SceneDeviceTest {
protected:
    SCamera camera_;
};

// Puts the point into the plane equation. As the normals have length 1, the result is the signed
// distance, positive on the outer side.
float Value(const Plane& p, const Vec3& q) {
    return p.a * q.x + p.b * q.y + p.c * q.z + p.d;
}

TEST_F(CameraTest, DefaultViewIsTheIdentityOnTheDevice) {
    // Puts a matrix other than the identity on the device first, so the identity read back must
    // come from ApplyView.
    device_->SetTransform(TransformType::View, plat::math::Matrix{{{2, 0, 0, 0}}});
    EXPECT_EQ(camera_.ApplyView(), Result::Ok);
    EXPECT_EQ(device_->GetTransform(TransformType::View), Matrix{});
    // Looking along +z with y up, the side vector is -x, so it points to the viewer's left.
    EXPECT_EQ(camera_.m_vSide, (Vec3{-1, 0, 0}));
    EXPECT_EQ(camera_.m_vViewDir, (Vec3{0, 0, 1}));
    EXPECT_EQ(camera_.m_vViewDirUnit, (Vec3{0, 0, 1}));
}

TEST_F(CameraTest, ViewStaysFiniteForAnUpAlongTheViewOrNoDirection) {
    // In order: up parallel to the view, eye and target in one place, and an up vector of zero.
    // Normalizing a zero cross product or direction would put NaN into the matrix.
    const struct {
        Vec3 eye, lookAt, up;
    } cases[] = {
        {{0, 0, 0}, {0, 5, 0}, {0, 1, 0}},
        {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 3}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        camera_.m_vEye = c.eye;
        camera_.m_vLookAt = c.lookAt;
        camera_.m_vUp = c.up;
        camera_.ApplyView();
        camera_.UpdateFrustum(100.0f);
        EXPECT_NEAR(plat::math::Length(camera_.m_vSide), 1.0f, 1e-6f);
        for (const auto& row : camera_.m_matView.m) {
            for (float v : row) {
                EXPECT_TRUE(std::isfinite(v));
            }
        }
        for (const Plane& p : camera_.m_Planes) {
            EXPECT_TRUE(std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.c) &&
                        std::isfinite(p.d));
        }
    }
}

TEST_F(CameraTest, ProjectionGoesToTheDevice) {
    camera_.SetProjection(std::numbers::pi_v<float> / 4, 1.25f, 0.1f, 400.0f);
    camera_.ApplyProjection();
    const Matrix p = device_->GetTransform(TransformType::Projection);
    // The vertical angle is pi / 4, so its half is pi / 8 and the cotangent about 2.414. Dividing
    // by the aspect of 1.25 gives about 1.931 for x.
    const double cot = 1.0 / std::tan(std::numbers::pi / 8);
    EXPECT_FLOAT_EQ(p.m[0][0], static_cast<float>(cot / 1.25));
    EXPECT_FLOAT_EQ(p.m[1][1], static_cast<float>(cot));
    // Far / (far - near), with -near * far / (far - near) in row 3, maps depth 0.1 to 0 and depth
    // 400 to 1.
    EXPECT_FLOAT_EQ(p.m[2][2], 400.0f / 399.9f);
    EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(p.m[3][2], -40.0f / 399.9f);
    EXPECT_EQ(p.m[3][3], 0.0f);
    EXPECT_EQ(p.m[0][1], 0.0f);
    EXPECT_EQ(p.m[3][0], 0.0f);
}

TEST_F(CameraTest, FrustumPlanesPointOutAndReachTheDistance) {
    camera_.m_vEye = {10, 5, -3};
    camera_.m_vLookAt = {20, 5, -3};  // looking along +x
    // The projection's far distance of 1000 differs from the 300 given below, which shows that the
    // far plane follows UpdateFrustum.
    camera_.SetProjection(std::numbers::pi_v<float> / 4, 1.25f, 1.0f, 1000.0f);
    camera_.ApplyView();
    camera_.UpdateFrustum(300.0f);
    EXPECT_EQ(camera_.m_fFrustumDist, 300.0f);

    for (const Plane& p : camera_.m_Planes) {
        EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1.0f, 1e-6f);
    }
    const Vec3 eye = camera_.m_vEye;
    const Plane& nearP = camera_.m_Planes[SCamera::kNear];
    const Plane& farP = camera_.m_Planes[SCamera::kFar];
    ExpectNear({farP.a, farP.b, farP.c}, {1, 0, 0}, "far normal");
    // The plane is perpendicular to x, so the y and z of the test point can be arbitrary.
    EXPECT_NEAR(Value(farP, {eye.x + 300, 40, 17}), 0.0f, 1e-3f) << "far plane at the distance";
    ExpectNear({nearP.a, nearP.b, nearP.c}, {-1, 0, 0}, "near normal");
    EXPECT_NEAR(Value(nearP, {eye.x + 1, 0, 0}), 0.0f, 1e-4f);

    // A point straight ahead is inside every plane; points beyond each face are outside it.
    const Vec3 ahead{eye.x + 100, eye.y, eye.z};
    for (const Plane& p : camera_.m_Planes) {
        EXPECT_LT(Value(p, ahead), 0.0f);
    }
    // Half the frustum's height 100 units ahead, about 41.4; half the width is 1.25 times that.
    // The points below lie one unit beyond each face.
    const double t = std::tan(std::numbers::pi / 8) * 100;
    EXPECT_GT(Value(camera_.m_Planes[SCamera::kTop], {eye.x + 100, eye.y + float(t) + 1, eye.z}),
              0.0f);
    EXPECT_GT(Value(camera_.m_Planes[SCamera::kBottom], {eye.x + 100, eye.y - float(t) - 1, eye.z}),
              0.0f);
    // Looking along +x with y up, the left side lies toward +z.
    EXPECT_GT(
        Value(camera_.m_Planes[SCamera::kLeft], {eye.x + 100, eye.y, eye.z + 1.25f * float(t) + 1}),
        0.0f);
    EXPECT_GT(Value(camera_.m_Planes[SCamera::kRight],
                    {eye.x + 100, eye.y, eye.z - 1.25f * float(t) - 1}),
              0.0f);

    // Corners top-left, bottom-left, top-right, bottom-right at the distance.
    const float hh = static_cast<float>(std::tan(std::numbers::pi / 8) * 300);
    const float hw = 1.25f * hh;
    ExpectNear(camera_.m_FarCorners[SCamera::kTopLeft], {eye.x + 300, eye.y + hh, eye.z + hw},
               "top-left");
    ExpectNear(camera_.m_FarCorners[SCamera::kBottomLeft], {eye.x + 300, eye.y - hh, eye.z + hw},
               "bottom-left");
    ExpectNear(camera_.m_FarCorners[SCamera::kTopRight], {eye.x + 300, eye.y + hh, eye.z - hw},
               "top-right");
    ExpectNear(camera_.m_FarCorners[SCamera::kBottomRight], {eye.x + 300, eye.y - hh, eye.z - hw},
               "bottom-right");
}

TEST_F(CameraTest, SidePlanesDoNotDependOnTheDistance) {
    camera_.m_vEye = {1, 2, 3};
    camera_.m_vLookAt = {4, 1, 9};
    camera_.ApplyView();
    camera_.UpdateFrustum(50.0f);
    // Kept as a copy, because the next update overwrites the planes.
    const auto near50 = camera_.m_Planes;
    camera_.UpdateFrustum(900.0f);
    // Relies on the four side planes having consecutive indices from kLeft to kBottom.
    for (int i = SCamera::kLeft; i <= SCamera::kBottom; ++i) {
        const Plane& a = near50[static_cast<size_t>(i)];
        const Plane& b = camera_.m_Planes[static_cast<size_t>(i)];
        EXPECT_NEAR(a.a, b.a, 1e-5f);
        EXPECT_NEAR(a.b, b.b, 1e-5f);
        EXPECT_NEAR(a.c, b.c, 1e-5f);
        EXPECT_NEAR(a.d, b.d, 1e-4f);
    }
    // Shows that the second update took effect, as the loop above would also pass if it had done
    // nothing.
    EXPECT_NE(near50[SCamera::kFar].d, camera_.m_Planes[SCamera::kFar].d);
}

TEST_F(CameraTest, ASphereOnTheEyeIsInsideTheSidesButOutsideNear) {
    camera_.m_vEye = {-4, 7, 2};
    camera_.m_vLookAt = {0, 7, 6};
    camera_.ApplyView();
    camera_.UpdateFrustum(200.0f);
    for (int i = SCamera::kLeft; i <= SCamera::kBottom; ++i) {
        // The side planes meet in the eye, so the value there is 0 up to rounding.
        EXPECT_LE(Value(camera_.m_Planes[static_cast<size_t>(i)], camera_.m_vEye), 1e-5f)
            << "plane " << i << " is not above 0 at radius 0";
    }
    // The near plane lies m_fNear ahead with its normal pointing back, so the eye is outside it by
    // exactly that distance.
    EXPECT_NEAR(Value(camera_.m_Planes[SCamera::kNear], camera_.m_vEye), camera_.m_fNear, 1e-5f);
}

TEST_F(CameraTest, SideNormalsMatchTheDefaultFrustumsSidePlanes) {
    camera_.SetProjection(0.9f, 1.5f, 1.0f, 700.0f);
    // The default view is the identity, so a normal reads the same in camera and world space and
    // the two sets can be compared directly.
    camera_.ApplyView();
    camera_.UpdateFrustum(700.0f);
    for (int i = 0; i < 4; ++i) {
        const Plane& p = camera_.m_Planes[static_cast<size_t>(SCamera::kLeft + i)];
        ExpectNear(camera_.m_SideNormals[static_cast<size_t>(i)], {p.a, p.b, p.c}, "side normal",
                   1e-5f);
    }
}

}  // namespace
}  // namespace scene_test
