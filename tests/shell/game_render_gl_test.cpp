// One game frame through OpenGL (SDL's offscreen driver on Mesa): the in-game scene's frame over
// a flat green field, read back and probed above and below the horizon.

#include <gtest/gtest.h>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "shell/in_game_scene.h"
#include "asset/asset_hooks.h"
#include "scene/core/scene_texture.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"
#include "tests/model/model_fixture.h"
#include "tests/world/gl_field_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/world_builder.h"
#include "world/world_frame.h"
#include "world/world_mgr.h"

namespace {

using plat::gfx::Color;
using plat::gfx::IDevice;
using plat::gfx::Result;
using plat::math::Vec3;
using velmor::test::Picture;
using velmor::test::PixelProbe;
using velmor::test::ProbeMatches;
using velmor::test::WorldBuilder;

// Draws one in-game frame on a real GL device and checks its pixels. SetUp builds a flat field and
// puts the shared settings, fog and camera into a known state; the test then clears to the sky
// colour, draws the scene and reads the back buffer. Whatever the frame leaves undrawn keeps the
// clear colour, so the sky probe near the top expects exactly that colour. TearDown removes the
// field and resets the settings, which are globals.
constexpr uint32_t kSize = 64;
constexpr Color kSkyColour = 0xFF3060A0;
constexpr Color kGroundColour = 0xFF20C040;

class GameRenderGlTest : public world_test::GlFieldTest {
protected:
    void SetUp() override {
        SetUpGlField(g_WorldMgr, kSize, kGroundColour);
        // A skip or fatal failure inside the helper only leaves the helper, so SetUp has to check
        // for it before it touches the sky object.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The game's projection over the view table's far distance, the fog fully open.
        g_Settings.m_ViewDistance[kViewKindFar] = 1000.0f;
        g_Settings.m_fFogStart = g_Settings.m_ViewDistance[kViewKindFogStart];
        g_Settings.m_fFogEnd = g_Settings.m_ViewDistance[kViewKindFogEnd];
        g_fFrameElapsedTime = 0.0f;
        g_Camera.SetProjection(0.785398163f, 1.25f, 0.1f, 1000.0f);
        g_WorldMgr.sky->m_fBrightness = 1.0f;  // full light: the overlay adds nothing
    }
    void TearDown() override {
        TearDownGlField(g_WorldMgr);
        ResetSettings();
    }
};

TEST_F(GameRenderGlTest, TheFrameShowsTheSkyAboveTheHorizonAndTheGroundBelowIt) {
    if (IsSkipped()) {
        return;
    }
    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear({}, plat::gfx::clear::Target | plat::gfx::clear::ZBuffer, kSkyColour, 1.0f, 0);
    RenderGameScene();
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Picture picture = velmor::test::ReadSurface(d, *d.GetBackBuffer(0, 0));
    ASSERT_EQ(picture.size(), kSize * kSize);
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"sky above the horizon", 32, 2, kSkyColour}));
    for (const int x : {4, 32, 60}) {
        // Rows follow one another, so x = 4 in row 60 is element 3844. The margins reject the
        // clear colour, whose green 0x60 is below its blue 0xA0, yet leave room for shading of the
        // field's 0xC0 green.
        const uint32_t ground = picture[60 * kSize + x];
        const uint32_t r = ground >> 16 & 0xFF, g = ground >> 8 & 0xFF, b = ground & 0xFF;
        EXPECT_GT(g, r + 40) << "the ground at " << x << std::hex << ": " << ground;
        EXPECT_GT(g, b + 40) << "the ground at " << x << std::hex << ": " << ground;
    }
}

}  // namespace
