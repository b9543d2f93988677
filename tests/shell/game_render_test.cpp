// One game frame on the recording device: the fog opening toward the view range, the states the
// world is drawn with, the projection, and which windows draw over it.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "shell/in_game_scene.h"
#include "shell/main_loop.h"
#include "shell/preload_steps.h"
#include "shell/world_preload.h"
#include "effect/shadow.h"
#include "platform/gfx/names.h"
#include "platform/math/matrix.h"
#include "scene/render/camera.h"
#include "state/game_data.h"
#include "tests/app/render/render_fixture.h"
#include "ui/framework/window/game_windows.h"

namespace {

using plat::gfx::Filter;
using plat::gfx::Fog;
using plat::gfx::IDevice;
using plat::gfx::Light;
using plat::gfx::LightType;
using plat::gfx::Name;
using plat::gfx::RenderState;
using plat::gfx::RenderStateValueText;
using plat::gfx::Result;
using plat::gfx::SamplerState;
using plat::gfx::SamplerStateValueText;
using plat::gfx::TransformType;
using render_test::RenderDeviceTest;

struct RecordingWindows : IGameWindowManager {
    std::vector<std::string>* calls = nullptr;
    bool ProcessInput() override { return false; }
    void UpdateTimers() override { calls->push_back("timers"); }
    void Render() override { calls->push_back("windows"); }
    void RenderStatusInfoBar() override { calls->push_back("status bar"); }
};

class GameRenderTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        CreateDevice();
        g_Settings.m_ViewDistance[kViewKindFar] = 350.0f;
        g_Settings.m_ViewDistance[kViewKindFogStart] = 200.0f;
        g_Settings.m_ViewDistance[kViewKindFogEnd] = 300.0f;
        g_Settings.m_fNearPlane = 1.0f;
        g_fFrameElapsedTime = 0.5f;
        SetGameWindowManagerFactory([this] {
            auto windows = std::make_unique<RecordingWindows>();
            windows->calls = &m_windowCalls;
            return windows;
        });
        ASSERT_TRUE(RebuildGameWindowManager());
    }
    void TearDown() override {
        DeleteGameWindowManager();
        SetGameWindowManagerFactory({});
        g_GameData.m_IsGameMaster = 0;
        ResetInGamePartsForTests();
        InGameTransition = 0;
        ResetMainLoopForTests();
        RenderDeviceTest::TearDown();
    }

    float StateF(RenderState state) {
        return std::bit_cast<float>(Device()->GetRenderState(state));
    }
    // Where the first event holding `text` stands from `from` on; SIZE_MAX when none does.
    size_t Find(const std::string& text, size_t from = 0) {
        const auto events = Device()->Events();
        for (size_t i = from; i < events.size(); ++i) {
            if (events[i].text.find(text) != std::string::npos) {
                return i;
            }
        }
        return SIZE_MAX;
    }

    std::vector<std::string> m_windowCalls;
};

TEST_F(GameRenderTest, TheFogOpensAtTwentyUnitsASecondAndNeverCloses) {
    struct Case {
        float start, end;
        float startAfter, endAfter;
    };
    const Case cases[] = {
        {100.0f, 250.0f, 110.0f, 260.0f},  // both grow by 0.5 s x 20
        {195.0f, 295.0f, 200.0f, 300.0f},  // and stop at the view table's range
        {250.0f, 380.0f, 250.0f, 380.0f},  // a lowered range leaves the wider fog as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        g_Settings.m_fFogStart = c.start;
        g_Settings.m_fFogEnd = c.end;
        RenderGameScene();
        EXPECT_FLOAT_EQ(g_Settings.m_fFogStart, c.startAfter);
        EXPECT_FLOAT_EQ(g_Settings.m_fFogEnd, c.endAfter);
        EXPECT_FLOAT_EQ(StateF(RenderState::FogStart), c.startAfter);
        EXPECT_FLOAT_EQ(StateF(RenderState::FogEnd), c.endAfter);
    }
}

TEST_F(GameRenderTest, TheWorldIsDrawnWithVertexFogLinearFiltersAndTheGameProjection) {
    const size_t mark = Device()->Events().size();
    RenderGameScene();
    IDevice* d = Device();
    // The world's states are set before the sky; what the world and the windows set after them
    // is theirs.
    const std::string rs = "rs ";
    const size_t fogTable =
        Find(rs + "FogTableMode=" +
                 RenderStateValueText(RenderState::FogTableMode, static_cast<uint32_t>(Fog::None)),
             mark);
    const size_t fogVertex = Find(
        rs + "FogVertexMode=" +
            RenderStateValueText(RenderState::FogVertexMode, static_cast<uint32_t>(Fog::Linear)),
        mark);
    const size_t rangeOff =
        Find(rs + "RangeFogEnable=" + RenderStateValueText(RenderState::RangeFogEnable, 0), mark);
    const size_t ditherOff =
        Find(rs + "DitherEnable=" + RenderStateValueText(RenderState::DitherEnable, 0), mark);
    EXPECT_NE(fogTable, SIZE_MAX);
    EXPECT_NE(fogVertex, SIZE_MAX);
    EXPECT_NE(rangeOff, SIZE_MAX);
    ASSERT_NE(ditherOff, SIZE_MAX);
    for (SamplerState state :
         {SamplerState::MagFilter, SamplerState::MinFilter, SamplerState::MipFilter}) {
        const std::string filter =
            "samp0 " + std::string(Name(state)) + "=" +
            SamplerStateValueText(state, static_cast<uint32_t>(Filter::Linear));
        EXPECT_NE(Find(filter, ditherOff), SIZE_MAX) << filter;
    }
    EXPECT_EQ(Rd().m_Material.diffuse.a, 1.0f);
    EXPECT_EQ(Rd().m_Material.ambient.a, 1.0f);

    // The sky is drawn between the fog going off and on; the world's projection comes after.
    const size_t fogOff =
        Find("rs FogEnable=" + RenderStateValueText(RenderState::FogEnable, 0), mark);
    const size_t fogOn =
        Find("rs FogEnable=" + RenderStateValueText(RenderState::FogEnable, 1), fogOff);
    const size_t projection = Find("transform Projection", fogOn);
    EXPECT_LT(fogVertex, fogOff);
    EXPECT_LT(ditherOff, fogOff);
    EXPECT_NE(fogOn, SIZE_MAX);
    ASSERT_NE(projection, SIZE_MAX);
    const plat::math::Matrix expected =
        plat::math::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4.0f, 1.25f, 1.0f, 350.0f);
    const plat::math::Matrix actual = d->GetTransform(TransformType::Projection);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << r << "," << c;
        }
    }
}

// A respawn or a teleport moves the game's near distance from 0.1 to 1.0. The shadows' receivers
// put the scene camera's projection back on the device in the middle of the world, and the grass,
// the effects and the name tags after them are measured against the depths drawn before: the
// camera must project with the same near distance, or a name tag in front of the ground behind
// it is cut off where that ground lies within ten times the tag's distance.
TEST_F(GameRenderTest, AfterARespawnAShadowsReceiverProjectsAsTheWorldDoes) {
    const SCamera before = g_Camera;
    g_Camera.SetProjection(std::numbers::pi_v<float> / 4.0f, 1.25f, 0.1f, 350.0f);  // at arrival
    g_Settings.m_fNearPlane = 1.0f;                                                // respawned
    RenderGameScene();
    g_ProjectionShadow.ApplyProjection();
    const plat::math::Matrix world =
        plat::math::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4.0f, 1.25f, 1.0f, 350.0f);
    const plat::math::Matrix receiver = Device()->GetTransform(TransformType::Projection);
    g_Camera = before;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(receiver.m[r][c], world.m[r][c], 1e-5f) << r << "," << c;
        }
    }
}

TEST_F(GameRenderTest, AHiddenInterfaceLeavesOnlyAGameMastersStatusBar) {
    struct Case {
        int32_t interfaceVisible;
        uint32_t gameMaster;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {1, 0, {"windows"}},
        {1, 1, {"windows"}},
        {0, 1, {"status bar"}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "interface " << c.interfaceVisible << " gm " << c.gameMaster);
        m_windowCalls.clear();
        g_Settings.m_bInterfaceVisible = c.interfaceVisible;
        g_GameData.m_IsGameMaster = c.gameMaster;
        RenderGameScene();
        EXPECT_EQ(m_windowCalls, c.calls);
    }
}

TEST_F(GameRenderTest, APlayingFrameStepsAndThenDrawsInsideAScene) {
    g_Loop.drawingEnabled = true;
    std::vector<std::string> calls;
    InGameParts& p = GetInGameParts();
    p.updateInput = [] {};
    p.viewsTakeInput = [] { return false; };
    p.worldMouseInput = [](bool) { return 1; };
    p.stepGameScene = [&] { calls.push_back(Rd().InScene() ? "step in scene" : "step"); };
    p.renderGameScene = [&] { calls.push_back(Rd().InScene() ? "render in scene" : "render"); };
    InGameTransition = 1;
    const size_t presents = Find("present");
    EXPECT_TRUE(SceneInGame());
    EXPECT_EQ(calls, (std::vector<std::string>{"step", "render in scene"}));
    EXPECT_FALSE(Rd().InScene());
    EXPECT_NE(Find("present", presents == SIZE_MAX ? 0 : presents + 1), SIZE_MAX)
        << "the frame is presented";
}

TEST_F(GameRenderTest, TheWorldPreloadSetsTheSecondLightWithoutTurningItOn) {
    // Only the light's step runs: the others read files this test has none of.
    for (const char* step :
         {"join model loaders", "world resources flag", "arrow model", "drop models", "kill status",
          "npc tables", "npc quest texts", "guild house npcs", "npc models", "vehicle models",
          "window manager", "base effects", "skill effects", "character effect", "combat sounds",
          "bank request"}) {
        GetPreloadWatch().replace[step] = [] { return true; };
    }
    ASSERT_EQ(PreloadWorldResources(), 1);
    ResetPreloadWatchForTests();
    Light light;
    ASSERT_EQ(Device()->GetLight(1, light), Result::Ok);
    EXPECT_EQ(light.type, LightType::Point);
    EXPECT_EQ(light.diffuse.r, 1.0f);
    EXPECT_EQ(light.diffuse.g, 1.0f);
    EXPECT_EQ(light.diffuse.b, 1.0f);
    EXPECT_EQ(light.direction, (plat::math::Vec3{-1.0f, -1.0f, -1.0f}));
    EXPECT_EQ(light.position, (plat::math::Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(light.range, 0.0f);
    EXPECT_FALSE(Device()->GetLightEnable(1));
    EXPECT_EQ(Rd().m_vLightDir, (plat::math::Vec3{-1.0f, -1.0f, -1.0f}));
}

}  // namespace
