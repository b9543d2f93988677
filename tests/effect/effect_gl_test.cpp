// One frame through the OpenGL backend: a swing trail between two frames of a turning bone and
// the number 12, seen by a fixed camera, with probes on the ribbon, beyond the blade and on the
// two digits.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/hit_render.h"
#include "effect/sword_effect.h"
#include "model/animation.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "tests/effect/hit_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"

namespace effect_test {
namespace {

namespace clear = plat::gfx::clear;
using model_test::ModelTest;
using plat::gfx::IDevice;
using plat::gfx::ISurface;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::gfx::TransformType;
using plat::math::Matrix;
using plat::math::Vec3;
using velmor::test::ChannelDistance;
using velmor::test::Picture;
using velmor::test::ReadSurface;

constexpr float kDegree = 3.14159265f / 180.0f;

// A rotation about z (row vectors: +y turns toward -x for a positive angle) as a key.
SRotationKey TurnKey(int32_t frame, float degrees) {
    const float half = 0.5f * degrees * kDegree;
    return {frame, {0, 0, std::sin(half), std::cos(half)}};
}

// The blade's top (height 2 along the bone's y) turned by an angle about z.
Vec3 BladeTop(float degrees, float height = 2.0f) {
    return {-height * std::sin(degrees * kDegree), height * std::cos(degrees * kDegree), 0};
}

class EffectGlTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 128;
    static constexpr uint32_t kClear = 0xFF303030;

    void SetUp() override {
        ModelTest::SetUp();
        CreateGlDevice(kSize);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        AddFile(kDigitsArchivePath, velmor::test::WriteDigitTexture(512, 64));
        Mount();
        ASSERT_TRUE(CHitRender::LoadDigits());
    }
    void TearDown() override {
        CHitRender::ReleaseDigits();
        ModelTest::TearDown();
    }

    // The pixel a world point lands on.
    uint32_t At(const Picture& p, Vec3 world) const {
        const Vec3 ndc =
            plat::math::TransformCoord(world, plat::math::MatrixMultiply(view_, proj_));
        const auto x = static_cast<uint32_t>((ndc.x + 1) * 0.5f * kSize);
        const auto y = static_cast<uint32_t>((1 - ndc.y) * 0.5f * kSize);
        return p[y * kSize + x];
    }

    Matrix view_ = plat::math::MatrixLookAtLH({0, 0, -8}, {0, 0, 0}, {0, 1, 0});
    Matrix proj_ = plat::math::MatrixPerspectiveFovLH(45 * kDegree, 1, 0.1f, 100);
};

TEST_F(EffectGlTest, TrailAndNumberShowWhereTheCameraSeesThem) {
    // The bone turns from -20 degrees at frame 4 to -60 at frame 5: a trail of two samples at
    // frame 5.5 is the triangle from the bone's origin to the chord between the two blade tops.
    CAniData animation;
    animation.m_nEndFrame = 6;
    animation.m_Bones.resize(1);
    SAniBone& bone = animation.m_Bones[0];
    bone.rotationKeys = {TurnKey(0, 0), TurnKey(4, -20), TurnKey(5, -60), TurnKey(6, -60)};
    bone.rotationKeyCount = 4;
    bone.hasKeys = 1;
    CSwordEffect trail;
    trail.m_nTrailLength = 2;
    trail.m_fTopHeight = 2.0f;
    trail.m_byRed = 0;
    trail.m_byGreen = 255;
    trail.m_byBlue = 0;
    trail.m_fFrame = 5.5f;
    trail.SetAnimation(&animation, Matrix{});
    ASSERT_EQ(trail.m_pAnimation, &animation);

    // "12" at size 0.5 with its base centre at (-1.2, -1.5): digit 1 spans x -2.2..-1.2,
    // digit 2 -1.2..-0.2, both y -1.5..-0.3125.
    CHitRender number;
    number.m_fSize = 0.5f;
    number.m_wValue = 12;
    number.m_vPosition = {-1.2f, -1.5f, 0};
    CRenderDevice::Get().m_matInvView = Matrix{};  // the camera looks along +z unturned

    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear({}, clear::Target | clear::ZBuffer, kClear, 1.0f, 0);
    d.SetTransform(TransformType::View, view_);
    d.SetTransform(TransformType::Projection, proj_);
    d.SetRenderState(RenderState::AlphaBlendEnable, true);
    trail.Render();
    number.Draw();
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Ref<ISurface> back = d.GetBackBuffer(0, 0);
    const Picture picture = ReadSurface(d, *back);
    ASSERT_EQ(picture.size(), kSize * kSize);

    // Inside the ribbon next to its newest edge the top alpha is near 210 of 255: green over
    // the grey clear.
    const Vec3 newest = BladeTop(-60);
    const Vec3 fourFifths = BladeTop(-20) + (newest - BladeTop(-20)) * 0.8f;
    const Vec3 inside = newest * 0.6f + fourFifths * 0.1f;
    const uint32_t ribbon = At(picture, inside);
    EXPECT_GE((ribbon >> 8) & 0xFF, 120u) << std::hex << ribbon;
    EXPECT_LT((ribbon >> 16) & 0xFF, 0x30u) << std::hex << ribbon;
    EXPECT_LT(ribbon & 0xFF, 0x30u) << std::hex << ribbon;

    EXPECT_LE(ChannelDistance(At(picture, BladeTop(-60, 2.6f)), kClear), 2u)
        << "beyond the blade's top " << std::hex << At(picture, BladeTop(-60, 2.6f));
    EXPECT_LE(ChannelDistance(At(picture, BladeTop(-40, 2.6f)), kClear), 2u)
        << "beyond the swept arc " << std::hex << At(picture, BladeTop(-40, 2.6f));

    const uint32_t one = At(picture, {-1.7f, -0.906f, 0});
    const uint32_t two = At(picture, {-0.7f, -0.906f, 0});
    EXPECT_LE(ChannelDistance(one, velmor::test::DigitBandColour(1)), 3u) << std::hex << one;
    EXPECT_LE(ChannelDistance(two, velmor::test::DigitBandColour(2)), 3u) << std::hex << two;
}

}  // namespace
}  // namespace effect_test
