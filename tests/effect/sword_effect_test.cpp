// The weapon swing trail on the record backend: when it attaches, which frames it samples and
// through which matrices, the ribbon's vertices and states, and the lengths that draw nothing. The
// check that a render allocates nothing is a program of its own (allocation/).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "effect/sword_effect.h"
#include "model/animation.h"
#include "platform/math/matrix.h"
#include "tests/model/model_fixture.h"

namespace effect_test {
namespace {

namespace fvf = plat::gfx::fvf;
using model_test::ModelTest;
using plat::gfx::PrimitiveType;
using plat::gfx::RecordedDraw;
using plat::gfx::TransformType;
using plat::math::Matrix;

constexpr int32_t kLastFrame = 20;

// One bone that moves along x by half a unit a frame (keys at 0 and 20, so negative frames
// continue the line); the blade is scaled by 2 from the bone and the weapon stands at z 100.
// A sample of frame f gives the bottom point (f / 2, 1, 99.5) and the top point (f / 2, 3, 100).
class SwordEffectTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice();
        animation_.m_nEndFrame = kLastFrame;
        animation_.m_Bones.resize(1);
        SAniBone& bone = animation_.m_Bones[0];
        bone.positionKeys = {{0, {0, 0, 0}}, {kLastFrame, {10, 0, 0}}};
        bone.positionKeyCount = 2;
        bone.hasKeys = 1;
        trail_.m_fBottomHeight = 0.5f;
        trail_.m_fTopHeight = 1.5f;
        trail_.m_fBottomDepth = 0.25f;
        trail_.m_fTopDepth = 0.0f;
        trail_.m_matOffset = plat::math::MatrixScaling(2, 2, 2);
        trail_.m_byRed = 10;
        trail_.m_byGreen = 20;
        trail_.m_byBlue = 30;
    }

    // Attaches at a frame and renders; the draws of the render.
    std::vector<RecordedDraw> RenderAt(float frame) {
        trail_.m_fFrame = frame;
        trail_.SetAnimation(&animation_, world_);
        mark_ = device_->Mark();
        trail_.Render();
        return device_->Draws(mark_);
    }

    CAniData animation_;
    CSwordEffect trail_;
    Matrix world_ = plat::math::MatrixTranslation(0, 0, 100);
    size_t mark_ = 0;
};

TEST_F(SwordEffectTest, NewTrailHasItsDefaults) {
    const CSwordEffect fresh;
    EXPECT_EQ(fresh.m_nTrailLength, 5);
    EXPECT_EQ(fresh.m_fBottomHeight, 0.0f);
    EXPECT_EQ(fresh.m_fTopHeight, 1.0f);
    EXPECT_EQ(fresh.m_byAlpha, 255);
    EXPECT_EQ(fresh.m_byBlue, 255);
    EXPECT_EQ(fresh.m_nBone, 0);
    EXPECT_EQ(fresh.m_pAnimation, nullptr);
    EXPECT_EQ(fresh.m_matOffset, Matrix{});
    EXPECT_EQ(fresh.m_matWorld, Matrix{});
}

TEST_F(SwordEffectTest, AttachesOnlyFromFrameFourToTheLastFrame) {
    struct Case {
        float frame;
        bool attached;
    };
    const Case cases[] = {{0.0f, false}, {3.0f, false}, {3.99f, false},  {4.0f, true},
                          {12.5f, true}, {20.0f, true}, {20.01f, false}, {-5.0f, false}};
    for (const Case& c : cases) {
        trail_.m_fFrame = 10.0f;
        trail_.SetAnimation(&animation_, Matrix{});  // attached before
        trail_.m_fFrame = c.frame;
        trail_.SetAnimation(&animation_, world_);
        EXPECT_EQ(trail_.m_pAnimation != nullptr, c.attached) << "frame " << c.frame;
        EXPECT_EQ(trail_.m_matWorld, c.attached ? world_ : Matrix{}) << "frame " << c.frame;
        const size_t mark = device_->Mark();
        trail_.Render();
        EXPECT_EQ(device_->Draws(mark).size(), c.attached ? 1u : 0u) << "frame " << c.frame;
    }
    trail_.SetAnimation(nullptr, world_);
    EXPECT_EQ(trail_.m_pAnimation, nullptr);
}

TEST_F(SwordEffectTest, DefaultTrailDrawsTwentyOnePairsFromTheLastFiveFrames) {
    // Frame 6.7 samples frames 6, 5, 4, 3, 2; evenly spaced points on a line stay on it.
    const std::vector<RecordedDraw> draws = RenderAt(6.7f);
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    EXPECT_EQ(d.type, PrimitiveType::TriangleStrip);
    EXPECT_EQ(d.primCount, 40u);
    EXPECT_TRUE(d.userMemory);
    EXPECT_EQ(d.fvf, fvf::Xyz | fvf::Diffuse | fvf::Tex1);
    ASSERT_EQ(d.vertexCount, 42u);
    EXPECT_EQ(trail_.m_nSampleCount, 5);
    for (uint32_t k = 0; k < 21; ++k) {
        const float x = 1.0f + 0.1f * static_cast<float>(k);  // frame 2 at k 0, frame 6 at k 20
        const plat::math::Vec4 bottom = d.Position(k * 2);
        const plat::math::Vec4 top = d.Position(k * 2 + 1);
        EXPECT_NEAR(bottom.x, x, 1e-4f) << k;
        EXPECT_NEAR(bottom.y, 1.0f, 1e-4f) << k;
        EXPECT_NEAR(bottom.z, 99.5f, 1e-4f) << k;
        EXPECT_NEAR(top.x, x, 1e-4f) << k;
        EXPECT_NEAR(top.y, 3.0f, 1e-4f) << k;
        EXPECT_NEAR(top.z, 100.0f, 1e-4f) << k;
        EXPECT_EQ(d.Diffuse(k * 2), 0x0A0A141Eu) << k;
        EXPECT_EQ(d.Diffuse(k * 2 + 1), (12u * k) << 24 | 0x0A141Eu) << k;  // 255 / 21 = 12
        const float u = static_cast<float>(k) / 21.0f;
        EXPECT_FLOAT_EQ(d.TexCoord(k * 2).x, u);
        EXPECT_FLOAT_EQ(d.TexCoord(k * 2).y, 0.0f);
        EXPECT_FLOAT_EQ(d.TexCoord(k * 2 + 1).x, u);
        EXPECT_FLOAT_EQ(d.TexCoord(k * 2 + 1).y, 1.0f);
    }
}

TEST_F(SwordEffectTest, LongTrailSamplesWholeFramesBelowZeroAsTheAnimationGivesThem) {
    // Frame 4.5 with seven samples: trunc gives 4, 3, 2, 1, 0, 0 (from -0.5) and -1.
    trail_.m_nTrailLength = 7;
    const std::vector<RecordedDraw> draws = RenderAt(4.5f);
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    EXPECT_EQ(d.primCount, 60u);
    ASSERT_EQ(d.vertexCount, 62u);
    const float frames[] = {4, 3, 2, 1, 0, 0, -1};
    for (uint32_t j = 0; j < 7; ++j) {
        const uint32_t k = 30 - 5 * j;  // the newest sample is the last pair
        EXPECT_NEAR(d.Position(k * 2).x, frames[j] / 2, 1e-4f) << "sample " << j;
        EXPECT_NEAR(d.Position(k * 2 + 1).y, 3.0f, 1e-4f) << "sample " << j;
    }
    EXPECT_EQ(d.Diffuse(61) >> 24, 8u * 30) << "255 / 31 = 8 a step";
}

TEST_F(SwordEffectTest, RibbonStatesAndTheIdentityWorldThenDepthWritesBackOn) {
    device_->SetTransform(TransformType::World, world_);
    RenderAt(8.0f);
    const std::vector<std::string> lines = device_->Lines(mark_);
    const std::vector<std::string> expected = {
        "rs CullMode=None",        "rs Lighting=false",      "rs ZEnable=true",
        "rs ZWriteEnable=false",   "rs SrcBlend=SrcAlpha",   "rs DestBlend=InvSrcAlpha",
        "tss0 ColorOp=SelectArg1", "tss0 ColorArg1=Diffuse", "tss0 AlphaOp=SelectArg1",
        "tss0 AlphaArg1=Diffuse",  "texture 0 none",         "fvf Xyz|Diffuse|Tex1",
    };
    ASSERT_GE(lines.size(), expected.size() + 3);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << i;
    }
    EXPECT_EQ(lines[expected.size()].rfind("transform World", 0), 0u) << lines[expected.size()];
    EXPECT_EQ(lines[expected.size() + 1].rfind("draw TriangleStrip 40", 0), 0u);
    EXPECT_EQ(lines[expected.size() + 2], "rs ZWriteEnable=true");
    EXPECT_EQ(lines.size(), expected.size() + 3);
    EXPECT_EQ(device_->GetTransform(TransformType::World), Matrix{});
}

TEST_F(SwordEffectTest, TrailsThatCannotFormARibbonDrawNothing) {
    struct Case {
        const char* what;
        int32_t length;
        int32_t bone;
    };
    const Case cases[] = {
        {"one sample", 1, 0},
        {"no samples", 0, 0},
        {"negative length", -3, 0},
        {"points past 999", 201, 0},
        {"the largest length", INT32_MAX, 0},
        {"a bone past the last", 5, 1},
        {"a negative bone", 5, -1},
    };
    for (const Case& c : cases) {
        trail_.m_nTrailLength = c.length;
        trail_.m_nBone = c.bone;
        EXPECT_TRUE(RenderAt(10.0f).empty()) << c.what;
        EXPECT_TRUE(device_->Lines(mark_).empty()) << c.what;
        EXPECT_EQ(trail_.m_nSampleCount, 0) << c.what;
    }
    trail_.m_nBone = 0;
    trail_.m_nTrailLength = 200;  // 996 points: the longest that fits
    const std::vector<RecordedDraw> draws = RenderAt(10.0f);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primCount, 1990u);
}

TEST_F(SwordEffectTest, DetachedTrailDrawsNothing) {
    trail_.m_fFrame = 8.0f;
    trail_.Render();
    const size_t mark = device_->Mark();
    trail_.Render();
    EXPECT_TRUE(device_->Lines(mark).empty());
}

}  // namespace
}  // namespace effect_test
