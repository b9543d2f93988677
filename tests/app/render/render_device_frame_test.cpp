/*
 * Checks what the render device sends once it exists: gamma ramps, transforms, state sets,
 * filtering and the text drawn over a frame. Many tests take a mark on the recorded device, make a
 * call and compare the lines logged since; others read the state back. Expected matrices and ramps
 * are worked out in the tests themselves. Time comes from the fake clock, which the tests advance
 * by hand, so frame rates come out as exact numbers.
 */
#include <cmath>
#include <numbers>

#include "platform/math/matrix.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/fake_clock.h"

namespace render_test {
namespace {

using plat::math::Matrix;

// The window-mode ramp at gamma 1.0: the index times 255/256, raised by 10, limited to 255, cut to
// an integer and put in the high byte. Entry 100 gives 99.609375 + 10, cut to 109, so 109 << 8 =
// 27904. From entry 246 on the sum passes 255 and the ramp stays at 65280.
uint16_t WindowRampEntry(size_t i) {
    return static_cast<uint16_t>(
        static_cast<int>(std::floor(std::min(255.0, static_cast<double>(i) * 0.99609375 + 10.0)))
        << 8);
}

TEST_F(RenderDeviceTest, WindowModeGammaGoesToTheDesktop) {
    // Copied before Create, because creating the device in window mode sets a new desktop ramp.
    const plat::GammaRamp desktop = display_.ramp;
    CreateDevice();  // GAMMA 2 gives 1.0
    ASSERT_EQ(Rd().m_bDesktopRampSaved, 1);
    ASSERT_FALSE(display_.rampsSet.empty());
    const plat::GammaRamp& set = display_.rampsSet.back();
    EXPECT_EQ(set.red[0], 10 << 8);
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(set.red[i], WindowRampEntry(i)) << i;
        ASSERT_EQ(set.green[i], set.red[i]);
        ASSERT_EQ(set.blue[i], set.red[i]);
    }
    EXPECT_EQ(set.red[255], 255 << 8);
    // The device's own ramp is left alone.
    EXPECT_TRUE(Device()->Lines(EventKind::Gamma).empty());

    // A second round of default states (a zone change) must not take the game's ramp for the
    // desktop's, or the desktop would keep it after exit.
    Rd().InitRenderStates();
    Rd().Shutdown();
    EXPECT_EQ(display_.rampsSet.back(), desktop);
    EXPECT_EQ(Rd().m_bDesktopRampSaved, 0);
}

// The settings below fit a gamma of 0.7 + 0.15 x setting: 4 gives 1.3 and -10 gives -0.8. An entry
// is i x 255 x gamma, held within 0 to 65535; 255 x 255 x 1.3 is 84532.5 and so ends at 65535.
TEST_F(RenderDeviceTest, FullScreenGammaGoesToTheDevice) {
    struct Case {
        int32_t setting;
        size_t i;
        uint16_t expected;
    } cases[] = {
        {2, 255, 65025},                   // gamma 1.0: i x 255
        {2, 1, 255},     {4, 100, 33150},  // gamma 1.3: the integer part of 100 x 255 x 1.3
        {4, 255, 65535},                   // limited to 65535
        {0, 200, 35700},                   // gamma 0.7
        {-10, 200, 0},                     // gamma -0.8 gives nothing below 0
    };
    g_Settings.VIDEO.FULLSCREEN = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.setting);
        Rd().ResetForTests();
        g_Settings.VIDEO.GAMMA = k.setting;
        CreateDevice();
        EXPECT_EQ(Rd().m_bDesktopRampSaved, 0);
        EXPECT_EQ(Device()->GetGammaRamp(0).red[k.i], k.expected);
        EXPECT_EQ(Device()->GetGammaRamp(0).blue[k.i], k.expected);
        // The member keeps the unscaled i x 255 whatever the setting; the gamma shows in the ramp
        // the device holds.
        EXPECT_EQ(Rd().m_DeviceGammaRamp.green[k.i], k.i * 255);
    }
    EXPECT_TRUE(display_.calls.empty());
}

TEST_F(RenderDeviceTest, UnreadableDesktopRampIsNeverWrittenBack) {
    // With no desktop ramp read there is nothing to restore, so the saved flag stays 0 and
    // Shutdown must not write one.
    display_.gammaWorks = false;
    CreateDevice();
    EXPECT_EQ(Rd().m_bDesktopRampSaved, 0);
    EXPECT_FALSE(Device()->Lines(EventKind::Gamma).empty());  // the device ramp instead
    Rd().Shutdown();
    EXPECT_TRUE(display_.rampsSet.empty());
}

TEST_F(RenderDeviceTest, DefaultProjectionAndOrientedWorld) {
    CreateDevice();
    // The vertical field of view is 45 degrees, so y is the cotangent of half of it, about 2.4142,
    // and y / 1.25 is about 1.9314. With near 0.1 and far 400, m[2][2] is far / (far - near) and
    // m[3][2] is -near x far / (far - near).
    const float y = 1.0f / std::tan(std::numbers::pi_v<float> / 8);
    const Matrix proj = Device()->GetTransform(TransformType::Projection);
    EXPECT_NEAR(proj.m[0][0], y / 1.25f, 1e-5f);
    EXPECT_NEAR(proj.m[1][1], y, 1e-5f);
    EXPECT_NEAR(proj.m[2][2], 400.0f / 399.9f, 1e-6f);
    EXPECT_EQ(proj.m[2][3], 1.0f);
    EXPECT_NEAR(proj.m[3][2], -40.0f / 399.9f, 1e-6f);
    EXPECT_EQ(proj.m[3][3], 0.0f);
    EXPECT_EQ(Rd().m_matProjection, proj);

    // Facing +z: a half turn about y, with the position as translation.
    Rd().SetWorldOriented({0, 0, 1}, {0, 1, 0}, {1, 2, 3});
    // Relies on a new Matrix being the identity, so just the entries changed by the turn and the
    // move are filled in.
    Matrix expected;
    expected.m[0][0] = -1;
    expected.m[2][2] = -1;
    expected.m[3][0] = 1;
    expected.m[3][1] = 2;
    expected.m[3][2] = 3;
    EXPECT_EQ(Device()->GetTransform(TransformType::World), expected);

    // Facing +x turns the model's -z toward +x; the scale is applied in model space.
    Rd().m_matModelScale = plat::math::MatrixScaling(2, 2, 2);
    Rd().SetWorldOriented({1, 0, 0}, {0, 1, 0}, {0, 0, 0});
    const Matrix world = Rd().m_matWorld;
    // With row vectors, row 2 is where the model's +z goes: -2 along x, so -z points along +x. Row
    // 0 sends +x to +2 along z. The 2s are the scale.
    EXPECT_NEAR(world.m[0][0], 0, 1e-6f);
    EXPECT_NEAR(world.m[2][0], -2, 1e-6f);
    EXPECT_NEAR(world.m[0][2], 2, 1e-6f);
    EXPECT_NEAR(world.m[1][1], 2, 1e-6f);
}

TEST_F(RenderDeviceTest, ViewKeepsItsInverseAndProjectsToPixels) {
    CreateDevice();
    Rd().SetView({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(Rd().m_vEyePt, (Vec3{0, 0, -10}));
    // View times inverse should be the identity. The eye sits 10 units back, so the view alone has
    // 10 in m[3][2]; a 0 here shows the translation undone.
    const Matrix both = plat::math::MatrixMultiply(Rd().m_matView, Rd().m_matInvView);
    EXPECT_NEAR(both.m[3][2], 0, 1e-5f);
    EXPECT_NEAR(both.m[2][2], 1, 1e-5f);

    // The look-at point lands in the middle of the 1000 x 800 viewport, at the depth of a
    // point 10 units away.
    const Vec3 centre = Rd().ProjectToScreen({0, 0, 0});
    EXPECT_NEAR(centre.x, 500, 1e-3f);
    EXPECT_NEAR(centre.y, 400, 1e-3f);
    // Depth after the divide is far / (far - near) x (1 - near / z); at z = 10 that is 1.00025 x
    // 0.99, about 0.99025.
    EXPECT_NEAR(centre.z, 400.0f / 399.9f * (1.0f - 0.1f / 10.0f), 1e-6f);
    // A point at the top of the field of view reaches row 0; right is right.
    const float top = 10.0f * std::tan(std::numbers::pi_v<float> / 8);
    EXPECT_NEAR(Rd().ProjectToScreen({0, top, 0}).y, 0, 1e-2f);
    EXPECT_GT(Rd().ProjectToScreen({1, 0, 0}).x, 500);
}

TEST_F(RenderDeviceTest, StateSetsForScenesAndScreens) {
    CreateDevice();
    size_t mark = Device()->Mark();
    Rd().SetRenderStates3D();
    EXPECT_EQ(Device()->Lines(mark),
              (std::vector<std::string>{
                  "rs SrcBlend=SrcAlpha", "rs DestBlend=InvSrcAlpha", "tss0 ColorOp=Modulate",
                  "tss0 ColorArg1=Texture", "tss0 ColorArg2=Diffuse", "rs CullMode=CCW",
                  "rs Lighting=true", "rs ZEnable=true", "rs ZWriteEnable=true",
                  "rs AlphaBlendEnable=true", "rs AlphaTestEnable=true", "rs DitherEnable=false",
                  "samp0 MagFilter=Linear", "samp0 MinFilter=Linear", "samp0 MipFilter=Linear",
                  "fvf Xyz|Normal|Tex1"}));
    mark = Device()->Mark();
    // Unlike the 3D set, this one writes no blend factors and no texture stage arguments, so those
    // stay as earlier calls left them. XyzRhw vertices are already in screen space, so the
    // transforms do not touch them.
    Rd().SetRenderStates2D();
    EXPECT_EQ(Device()->Lines(mark),
              (std::vector<std::string>{"rs CullMode=CCW", "rs Lighting=false", "rs ZEnable=false",
                                        "rs ZWriteEnable=false", "rs AlphaBlendEnable=true",
                                        "rs AlphaTestEnable=false", "rs DitherEnable=false",
                                        "samp0 MagFilter=None", "samp0 MinFilter=None",
                                        "samp0 MipFilter=None", "fvf XyzRhw|Diffuse|Tex1"}));
}

TEST_F(RenderDeviceTest, AnisotropicFilteringByLevel) {
    backend_->Options().caps.maxAnisotropy = 8;
    CreateDevice();
    // Levels 3 and 5 are turned away without a single write. Switching on logs nine lines, three
    // for each of three samplers; switching off logs six, two for each.
    struct Case {
        int level;
        bool on;
        size_t lines;
    } cases[] = {{3, true, 0}, {5, true, 0}, {4, true, 9}, {2, true, 9}, {0, false, 6}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        const size_t mark = Device()->Mark();
        Rd().SetAnisotropicFiltering(k.level, k.on);
        EXPECT_EQ(Device()->Lines(mark).size(), k.lines);
    }
    Rd().SetAnisotropicFiltering(4, true);
    for (uint32_t s = 0; s < 3; ++s) {
        // The value is 8, equal to the cap given above, and not the level 4 asked for.
        EXPECT_EQ(Device()->GetSamplerState(s, SamplerState::MaxAnisotropy), 8u);
        EXPECT_EQ(Device()->GetSamplerState(s, SamplerState::MipFilter),
                  static_cast<uint32_t>(Filter::Anisotropic));
    }
    Rd().SetAnisotropicFiltering(1, false);
    EXPECT_EQ(Device()->GetSamplerState(2, SamplerState::MaxAnisotropy), 1u);
    // The bias is a float carried bit for bit in an integer state, so it is cast back before
    // comparing.
    EXPECT_EQ(std::bit_cast<float>(Device()->GetSamplerState(1, SamplerState::MipMapLodBias)),
              0.0f);
    // The mip filter stays as it was.
    EXPECT_EQ(Device()->GetSamplerState(0, SamplerState::MipFilter),
              static_cast<uint32_t>(Filter::Anisotropic));
}

// Frames at t = 0, then one more after `seconds`: the measured rate is frames / seconds.
void RunFrames(CRenderDevice& rd, plat::FakeClock& clock, int frames, uint64_t ms) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves just before the last frame, so that frame sees the whole interval at
        // once. With a single frame it moves straight away, and with ms 0 it stands still.
        if (i == frames - 1) {
            clock.Advance(ms);
        }
        ASSERT_EQ(rd.BeginScene(), 1);
        rd.EndScene();
    }
}

TEST_F(RenderDeviceTest, FpsLineShowsTheMeasuredRate) {
    struct Case {
        const char* name;
        int frames;
        uint64_t ms;
        const char* shown;
    } cases[] = {
        {"30 exactly is shown as it is", 6, 200, " 30 FPS"},
        {"a low rate is shown as measured", 12, 1000, " 12 FPS"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Rd().ResetForTests();
        plat::ResetRand();
        clock_ = plat::FakeClock();
        CreateDevice();
        // All but one of the frames run at time 0 with the line switched off; the single frame
        // after k.ms completes the measure. 6 frames in 0.2 s give 30, and 12 in 1 s give 12.
        RunFrames(Rd(), clock_, k.frames - 1, 0);
        Rd().m_bShowFPS = 1;
        const size_t mark = Device()->Mark();
        RunFrames(Rd(), clock_, 1, k.ms);
        const auto text = Story(mark, {EventKind::Text});
        const std::string q = std::string("\"") + k.shown + "\"";
        // The text is drawn four times in black, one pixel off to each side, and last in yellow at
        // (2,10), so the colour lies on top of its outline.
        EXPECT_EQ(text,
                  (std::vector<std::string>{"text font:default (2,11,0,0) NoClip FF000000 " + q,
                                            "text font:default (2,9,0,0) NoClip FF000000 " + q,
                                            "text font:default (1,10,0,0) NoClip FF000000 " + q,
                                            "text font:default (3,10,0,0) NoClip FF000000 " + q,
                                            "text font:default (2,10,0,0) NoClip FFFFFF00 " + q}));
    }
}

TEST_F(RenderDeviceTest, RateHoldsForShortIntervalsAndThePositionLineFollows) {
    CreateDevice();
    RunFrames(Rd(), clock_, 8, 200);  // 40 FPS
    EXPECT_FLOAT_EQ(Rd().m_fFps, 40.0f);
    clock_.Advance(100);  // under 0.16 s: no new measure
    RunFrames(Rd(), clock_, 1, 0);
    EXPECT_FLOAT_EQ(Rd().m_fFps, 40.0f);

    machine_.processors = 2;
    g_nCCValue = 4;
    Rd().m_bShowFPS = 1;
    client_.position = PlayerPositionLine{1.5f, 2.25f, -3.0f, 7, true};
    size_t mark = Device()->Mark();
    RunFrames(Rd(), clock_, 1, 0);
    client_.calls.clear();
    auto text = Story(mark, {EventKind::Text});
    // Five draws for the rate line and five for the position line, so index 5 is the position's
    // first outline draw and 9 its white text.
    ASSERT_EQ(text.size(), 10u);
    EXPECT_EQ(text[5],
              "text font:default (2,31,0,0) NoClip FF000000 "
              "\"x:1.500 y:2.250 z:-3.000, Map:7, CC:4\"");
    EXPECT_EQ(text[9],
              "text font:default (2,30,0,0) NoClip FFFFFFFF "
              "\"x:1.500 y:2.250 z:-3.000, Map:7, CC:4\"");

    // Without this flag the line keeps x and z and drops y, the map and CC.
    client_.position->detailed = false;
    mark = Device()->Mark();
    RunFrames(Rd(), clock_, 1, 0);
    text = Story(mark, {EventKind::Text});
    EXPECT_EQ(text.back(), "text font:default (2,30,0,0) NoClip FFFFFFFF \"x:1.500, z:-3.000\"");
}

TEST_F(RenderDeviceTest, PrintTextStopsAt255Characters) {
    CreateDevice();
    const std::string longText(400, 'a');
    const size_t mark = Device()->Mark();
    // Of the 400 characters 255 come through, and the colour 1, 2, 3 gains a full alpha to become
    // FF010203. Lines keeps the object id, which Story strips, so the expected text has to build
    // it in.
    Rd().PrintTextRGB(5, 6, 1, 2, 3, "%s", longText.c_str());
    EXPECT_EQ(Device()->Lines(mark),
              (std::vector<std::string>{"text font#" + std::to_string(Rd().m_pDefaultFont->Id()) +
                                        ":default (5,6,0,0) NoClip FF010203 \"" +
                                        std::string(255, 'a') + "\""}));
}

}  // namespace
}  // namespace render_test
