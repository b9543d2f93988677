/*
 * Tests the glow and the screen distortion through the calls they leave on the recording device.
 * CreateTargets makes the half-size textures and quads, Apply copies the screen and blurs it into
 * the second texture, and Blend adds that blur over the screen. The distortion draws a swaying
 * grid textured with the same blur, borrowing the glow object through a global pointer. Level
 * constants, scene state and distortion are globals shared by these steps, so the fixture sets
 * them back around a test. Targets need a device, and draws need a scene that has begun.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/frame_time.h"
#include "app/render/glow_effect.h"
#include "app/render/render_hooks.h"
#include "tests/app/render/render_fixture.h"

namespace render_test {
namespace {

// Kept outside the fixture because the scene hook is a plain function without access to its
// members.
uint8_t g_scene = 0;
uint8_t Scene() {
    return g_scene;
}

class GlowTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        g_scene = 0;
        GetRenderHooks().sceneState = &Scene;
        g_GlowConstants = {};
    }
    void TearDown() override {
        // The targets belong to the device, so they are let go before the base class takes it
        // down.
        glow_.ReleaseTargets();
        // One test points this at glow_, which dies with the fixture.
        g_pGlowEffect = nullptr;
        GetRenderHooks().sceneState = {};
        g_ScreenDistortion = {};
        RenderDeviceTest::TearDown();
    }

    // The device ready, the glow's objects made, a scene begun.
    void Ready() {
        CreateDevice();
        ASSERT_EQ(glow_.CreateTargets(), 1);
        ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    }

    std::vector<std::string> Lines(size_t mark, EventKind kind) {
        return Device()->Lines(kind, mark);
    }

    CGlowEffect glow_;
};

struct LevelCase {
    int32_t level;
    bool effect;
    GlowConstants constants;
    float strength;
    uint8_t blend;
};

TEST_F(GlowTest, LevelsSetTheirConstantsStrengthAndBlend) {
    // Levels 3 and 4 have constants of their own only when the effect exists; without it they take
    // those of level 2. Their strength of 0.15 or 0.2 does not depend on the effect.
    const LevelCase cases[] = {
        {0, false, {0, 0, 0}, 0.0f, 0},     {1, false, {22, 25, 17}, 0.0f, 1},
        {2, false, {44, 50, 35}, 0.0f, 1},  {3, true, {26, 30, 21}, 0.15f, 1},
        {3, false, {44, 50, 35}, 0.15f, 1}, {4, true, {33, 37, 26}, 0.2f, 1},
        {4, false, {44, 50, 35}, 0.2f, 1},
    };
    CreateDevice();
    for (const LevelCase& c : cases) {
        CGlowEffect glow;
        if (c.effect) {
            // The contents do not matter here: SetLevel is tested for whether an effect object is
            // present.
            const uint8_t source[] = {'f', 'x'};
            glow.m_pEffect = Device()->CreateEffect(source, nullptr);
        }
        // Cleared first, so that a 1 afterwards must come from SetLevel.
        glow.m_bOn = 0;
        glow.SetLevel(c.level);
        EXPECT_EQ(g_GlowConstants.tapAlpha, c.constants.tapAlpha) << c.level;
        EXPECT_EQ(g_GlowConstants.blendAlpha, c.constants.blendAlpha) << c.level;
        EXPECT_EQ(g_GlowConstants.centreAlpha, c.constants.centreAlpha) << c.level;
        EXPECT_FLOAT_EQ(glow.m_fStrength, c.strength) << c.level;
        EXPECT_EQ(glow.m_bBlend, c.blend) << c.level;
        EXPECT_EQ(glow.m_nLevel, c.level);
        EXPECT_EQ(glow.m_bOn, c.level == 0 ? 0 : 1) << c.level;
    }
    // Unknown levels keep the constants but still switch on.
    CGlowEffect glow;
    // Level 1 leaves a tap alpha of 22, and finding it again after level 7 shows that the
    // constants were not touched.
    glow.SetLevel(1);
    glow.SetLevel(7);
    EXPECT_EQ(g_GlowConstants.tapAlpha, 22);
    EXPECT_EQ(glow.m_nLevel, 7);
    EXPECT_EQ(glow.m_bBlend, 1);
}

TEST_F(GlowTest, CreateTargetsMakesHalfSizeTargetsAndFallsBackWithoutTheEffect) {
    g_Settings.VIDEO.GLOW_LEVEL = 3;
    CreateDevice();
    // The effect cannot be made: level 3 takes level 2's constants.
    Device()->FailNextCreates(ResourceType::Effect, 1);
    const size_t mark = Device()->Mark();
    ASSERT_EQ(glow_.CreateTargets(), 1);
    EXPECT_EQ(glow_.m_bValid, 1);
    EXPECT_FALSE(glow_.m_pEffect);
    EXPECT_EQ(g_GlowConstants.tapAlpha, 44);
    EXPECT_FLOAT_EQ(glow_.m_fStrength, 0.15f);
    EXPECT_EQ(glow_.m_bLinearCopy, 1);
    size_t targets = 0, buffers = 0;
    for (const std::string& line : Lines(mark, EventKind::Create)) {
        // The comparison adds 1 for a matching line. 500 x 400 is half of the 1000 x 800 screen in
        // both directions.
        targets += line.find("500x400 levels=1 A8R8G8B8 Default RenderTarget") != line.npos;
        // 112 bytes hold four vertices of 28 bytes, one quad in each buffer: one for the blur taps
        // and one for the screen.
        buffers += line.find(" 112 WriteOnly XyzRhw|Diffuse|Tex1 Default") != line.npos;
    }
    EXPECT_EQ(targets, 2u);
    EXPECT_EQ(buffers, 2u);
}

TEST_F(GlowTest, CreateTargetsFailsWithoutSystemMemoryDrawsOrWithoutATarget) {
    CreateDevice();
    // The device reports that it cannot draw from system memory, and CreateTargets refuses before
    // the glow becomes valid.
    Device()->MutableCaps().devCaps &= ~dev_caps::ExecuteSystemMemory;
    EXPECT_EQ(glow_.CreateTargets(), 0);
    EXPECT_EQ(glow_.m_bValid, 0);

    Device()->MutableCaps().devCaps |= dev_caps::ExecuteSystemMemory;
    Device()->FailNextCreates(ResourceType::Texture, 1);
    CGlowEffect second;
    EXPECT_EQ(second.CreateTargets(), 0);
    EXPECT_EQ(second.m_bValid, 0);
    // A scene is begun so that the missing draws are due to m_bValid being 0 and not to a device
    // that would refuse them.
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    const size_t mark = Device()->Mark();
    second.Apply();
    second.Blend();
    EXPECT_TRUE(Device()->Draws(mark).empty());
}

TEST_F(GlowTest, ApplyCopiesTheScreenAndAddsFiveOffsetTapsIntoTheBlurTarget) {
    Ready();
    const size_t mark = Device()->Mark();
    glow_.Apply();
    const std::vector<std::string> copies = Lines(mark, EventKind::Copy);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].find("backbuffer(0,0,1000,800) -> "), copies[0].npos) << copies[0];
    EXPECT_NE(copies[0].find("(0,0,500,400) Linear"), copies[0].npos) << copies[0];

    const auto draws = Device()->Draws(mark);
    ASSERT_EQ(draws.size(), 5u);
    // Four taps two pixels to the sides, then the centre. Added up, they spread a bright spot over
    // its neighbours.
    const float offsets[5][2] = {{-2, 0}, {2, 0}, {0, 2}, {0, -2}, {0, 0}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(draws[i].type, PrimitiveType::TriangleStrip);
        // Corners: bottom-left, top-left, bottom-right, top-right of a half-screen quad.
        EXPECT_EQ(draws[i].Position(1).x, offsets[i][0] - 0.5f) << i;
        EXPECT_EQ(draws[i].Position(1).y, offsets[i][1] - 0.5f) << i;
        EXPECT_EQ(draws[i].Position(2).x, offsets[i][0] + 500 - 0.5f) << i;
        EXPECT_EQ(draws[i].Position(2).y, offsets[i][1] + 400 - 0.5f) << i;
        EXPECT_EQ(draws[i].textures[0], glow_.m_pCopyTexture->Id());
    }
    // Additive blending into the cleared blur target, one alpha per tap, the centre's last.
    const auto story = Story(mark, {EventKind::RenderState, EventKind::Target, EventKind::Clear});
    // Gives the position of the first matching line, so two positions can be compared to check the
    // order of the calls.
    auto at = [&](const std::string& line) {
        return std::find(story.begin(), story.end(), line) - story.begin();
    };
    EXPECT_LT(at("rs SrcBlend=SrcAlpha"), at("rs DestBlend=One"));
    // The blur target is bound before the clear, which would otherwise wipe the target bound
    // before it. Additive blending needs this black start, or the last frame's glow would pile up.
    EXPECT_LT(at("rendertarget 0 surf:tex/0"), at("clear Target FF000000 z=1 stencil=0"));
    std::vector<std::string> factors;
    for (const std::string& line : story) {
        if (line.rfind("rs TextureFactor=", 0) == 0) {
            factors.push_back(line);
        }
    }
    // The alpha sits in the top byte: 2C is 44, the tap alpha of level 2, and 23 is 35, its centre
    // alpha.
    EXPECT_EQ(factors,
              (std::vector<std::string>{"rs TextureFactor=2C000000", "rs TextureFactor=2C000000",
                                        "rs TextureFactor=2C000000", "rs TextureFactor=2C000000",
                                        "rs TextureFactor=23000000"}));
    EXPECT_EQ(story.back(), "rs ZWriteEnable=false");
}

TEST_F(GlowTest, BlendAddsTheBlurOverTheScreenExceptAtLevelZeroAndInCharacterScenes) {
    Ready();
    size_t mark = Device()->Mark();
    glow_.Blend();
    auto draws = Device()->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[0], glow_.m_pBlurTexture->Id());
    // Corner 0 is bottom-left and corner 3 top-right, so these two values show that the quad
    // covers the whole screen, less the half-pixel shift.
    EXPECT_EQ(draws[0].Position(0).y, 800 - 0.5f);
    EXPECT_EQ(draws[0].Position(3).x, 1000 - 0.5f);
    const auto states = Lines(mark, EventKind::RenderState);
    // 32 is 50, the blend alpha of level 2, over white.
    EXPECT_NE(std::find(states.begin(), states.end(), "rs TextureFactor=32FFFFFF"), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "rs SrcBlend=SrcColor"), states.end());

    for (uint8_t scene : {3, 4}) {
        g_scene = scene;
        mark = Device()->Mark();
        glow_.Blend();
        EXPECT_TRUE(Device()->Draws(mark).empty()) << int(scene);
    }
    // Back to a scene that allows the glow, so that level 0 alone is what stops the blend.
    g_scene = 2;
    glow_.SetLevel(0);
    mark = Device()->Mark();
    glow_.Apply();
    glow_.Blend();
    // Level 0 still copies and blurs (with zero alphas) but adds nothing.
    EXPECT_EQ(Device()->Draws(mark).size(), 5u);
    EXPECT_EQ(Lines(mark, EventKind::Copy).size(), 1u);
}

TEST_F(GlowTest, ApplyFallsBackToPointCopiesAndTurnsOffWhenCopiesFail) {
    Ready();
    glow_.m_bLinearCopy = 0;
    size_t mark = Device()->Mark();
    glow_.Apply();
    ASSERT_EQ(Lines(mark, EventKind::Copy).size(), 1u);
    EXPECT_NE(Lines(mark, EventKind::Copy)[0].find(" Point"), std::string::npos);

    // A copy target that is not a render target makes every copy fail.
    glow_.m_pCopySurface =
        Device()->CreateOffscreenPlainSurface(500, 400, Format::A8R8G8B8, Pool::Default);
    glow_.Apply();
    EXPECT_EQ(glow_.m_bValid, 0);
    mark = Device()->Mark();
    glow_.Apply();
    glow_.Blend();
    EXPECT_TRUE(Device()->Draws(mark).empty());
}

TEST_F(GlowTest, DistortionFadesAndSwaysOnlyItsInnerPoints) {
    Ready();
    // The generator is put back to its start so that the grid's motion is the same in every run.
    plat::ResetRand();
    InitScreenDistortion();
    ScreenDistortion& d = g_ScreenDistortion;
    // A cell is two triangles, (0, 1, 27) and (28, 27, 1), as a row has 27 points. The last cell
    // starts at column 25 of row 18, so its final index is 26 + 27 x 18 = 512.
    EXPECT_EQ(d.indices[0], 0);
    EXPECT_EQ(d.indices[1], 1);
    EXPECT_EQ(d.indices[2], 27);
    EXPECT_EQ(d.indices[3], 28);
    EXPECT_EQ(d.indices[4], 27);
    EXPECT_EQ(d.indices[5], 1);
    EXPECT_EQ(d.indices[kDistortionTriangles * 3 - 1], 26 + 27 * 18);

    g_fFrameElapsedTime = 0.5f;
    d.fadeIn = 1;
    UpdateScreenDistortion();
    // Half a second brings 0.15, a rate of 0.3 per second.
    EXPECT_FLOAT_EQ(d.alpha, 0.15f);
    // A copy of the whole state, to compare the texture coordinates of two successive frames.
    const ScreenDistortion first = d;
    UpdateScreenDistortion();
    for (int i = 0; i < kDistortionRows; ++i) {
        for (int j = 0; j < kDistortionColumns; ++j) {
            const DistortionVertex& a = first.vertices[i * kDistortionColumns + j];
            const DistortionVertex& b = d.vertices[i * kDistortionColumns + j];
            EXPECT_FLOAT_EQ(b.x, 1000.0f * static_cast<float>(j) / 26.0f);
            EXPECT_FLOAT_EQ(b.y, 800.0f * static_cast<float>(i) / 19.0f);
            // Border points keep their exact coordinates, so the picture stays fixed to the screen
            // edges and nothing outside the texture is sampled.
            const bool border = i == 0 || i == 19 || j == 0 || j == 26;
            if (border) {
                EXPECT_NEAR(b.u, j / 26.0f, 1e-6);
                EXPECT_NEAR(b.v, i / 19.0f, 1e-6);
            } else {
                EXPECT_TRUE(a.u != b.u || a.v != b.v) << i << "," << j;
                // Neighbouring points are 1/26 = 0.038 apart across and 1/19 = 0.053 down, so
                // sways of at most 0.00926 and 0.0125 cannot make them cross and fold the picture.
                EXPECT_LE(std::fabs(b.u - j / 26.0f), 0.00926f);
                EXPECT_LE(std::fabs(b.v - i / 19.0f), 0.0125f);
            }
        }
    }
    // Fading out past zero stops at zero.
    d.fadeIn = 0;
    g_fFrameElapsedTime = 10.0f;
    UpdateScreenDistortion();
    EXPECT_EQ(d.alpha, 0.0f);
}

TEST_F(GlowTest, DistortionDrawsTheGridOverABlurAtLevelTwoAndKeepsTheLevel) {
    Ready();
    // DrawScreenDistortion finds the glow through this pointer, so it must be set before the call.
    g_pGlowEffect = &glow_;
    // Starting at level 0 makes both the switch to level 2 and the return from it visible.
    glow_.SetLevel(0);
    InitScreenDistortion();
    const size_t mark = Device()->Mark();
    DrawScreenDistortion();
    const auto draws = Device()->Draws(mark);
    // The blur at level 2 (five taps), then the grid.
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_TRUE(draws[5].indexed);
    // 27 x 20 points make 540 vertices, and 26 x 19 cells of two triangles make 988.
    EXPECT_EQ(draws[5].vertexCount, 540u);
    EXPECT_EQ(draws[5].primCount, 988u);
    EXPECT_EQ(draws[5].textures[0], glow_.m_pBlurTexture->Id());
    const auto states = Lines(mark, EventKind::RenderState);
    // 2C is the tap alpha of level 2; at level 0 the taps would have carried zero.
    EXPECT_NE(std::find(states.begin(), states.end(), "rs TextureFactor=2C000000"), states.end());
    // Alpha 0: a fully transparent grid.
    EXPECT_EQ(states.back(), "rs TextureFactor=00FFFFFF");
    // The level and the global constants must both be back, or the next ordinary frame would glow
    // at level 2.
    EXPECT_EQ(glow_.m_nLevel, 0);
    EXPECT_EQ(g_GlowConstants.tapAlpha, 0);
}

}  // namespace
}  // namespace render_test
