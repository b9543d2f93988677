// The game's render-device client: the scene's render context, the water renderer and the glow
// follow the device through creation and resets.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/render/glow_effect.h"
#include "app/settings/settings.h"
#include "app/shell/game_render_client.h"
#include "app/shell/program_hooks.h"
#include "model/face_render.h"
#include "scene/render/render_context.h"
#include "scene/terrain/water_renderer.h"
#include "tests/app/render/render_fixture.h"
#include "ui/lobby/lobby_wait.h"

namespace render_test {
namespace {

class GameRenderClientTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        CRenderDevice::SetClient(&GameRenderClient());
    }
    void TearDown() override {
        GameRenderClient().ReleaseWater();
        GameRenderClient().ReleaseGlow();
        g_FaceRender.ReleaseTargets();
        SRenderContext::Get()->Destroy();
        SRenderContext::Get()->device = nullptr;
        RenderDeviceTest::TearDown();
    }

    void LoseAndReset() {
        Device()->LoseDevice();
        Device()->AllowReset();
        ASSERT_EQ(Rd().Reset(), 1);
    }
};

TEST_F(GameRenderClientTest, TheSceneContextTakesTheDeviceAndItsTargets) {
    CreateDevice();
    SRenderContext* context = SRenderContext::Get();
    EXPECT_EQ(context->device, Rd().GetDevice());
    EXPECT_TRUE(context->targetTextures[0]);
    LoseAndReset();
    EXPECT_EQ(context->device, Rd().GetDevice());
    EXPECT_TRUE(context->targetTextures[0]);
}

// With the water on in the settings, the renderer is ready from the start: the first world
// shows its water without waiting for a reset.
TEST_F(GameRenderClientTest, WaterAndGlowAreMadeAtInitialisationAndGoneAfterShutdown) {
    for (const int water : {0, 1}) {
        SCOPED_TRACE(water);
        g_Settings.VIDEO.WATER = water;
        CreateDevice();
        GameRenderClient().CreateWaterAndGlow();
        ASSERT_NE(GameRenderClient().WaterRenderer(), nullptr);
        EXPECT_EQ(GameRenderClient().WaterRenderer()->IsReady(), water == 1);
        ASSERT_NE(g_pGlowEffect, nullptr);

        GameRenderClient().ReleaseWater();
        GameRenderClient().ReleaseGlow();
        EXPECT_EQ(GameRenderClient().WaterRenderer(), nullptr);
        EXPECT_EQ(g_pGlowEffect, nullptr);
        Rd().ResetForTests();
    }
}

// The screen distortion's grid is made with the glow: its triangles cover the grid from the
// first cell to the last, and it starts invisible.
TEST_F(GameRenderClientTest, TheGlowComesWithTheDistortionsGrid) {
    g_ScreenDistortion = ScreenDistortion{};
    CreateDevice();
    GameRenderClient().CreateWaterAndGlow();
    const ScreenDistortion& d = g_ScreenDistortion;
    constexpr uint16_t kLast = kDistortionColumns * (kDistortionRows - 2) + kDistortionColumns - 2;
    const uint16_t first[6] = {0, 1, kDistortionColumns, kDistortionColumns + 1, kDistortionColumns,
                               1};
    const uint16_t last[6] = {kLast,
                              kLast + 1,
                              kLast + kDistortionColumns,
                              kLast + kDistortionColumns + 1,
                              kLast + kDistortionColumns,
                              kLast + 1};
    EXPECT_TRUE(std::equal(first, first + 6, d.indices));
    EXPECT_TRUE(std::equal(last, last + 6, d.indices + kDistortionTriangles * 3 - 6));
    EXPECT_EQ(d.alpha, 0.0f);
    bool anyPhase = false;
    for (int i = 0; i < kDistortionRows; ++i) {
        for (int j = 0; j < kDistortionColumns; ++j) {
            EXPECT_LT(d.phaseX[i][j], 10000.0f);
            anyPhase = anyPhase || d.phaseX[i][j] != 0.0f || d.phaseY[i][j] != 0.0f;
        }
    }
    EXPECT_TRUE(anyPhase) << "the phases are seeded";
    GameRenderClient().ReleaseGlow();
}

TEST_F(GameRenderClientTest, AResetRemakesTheWaterRendererWithItsObjectsOnlyWhenWaterIsOn) {
    for (const int water : {0, 1}) {
        SCOPED_TRACE(water);
        g_Settings.VIDEO.WATER = water;
        CreateDevice();
        GameRenderClient().CreateWaterAndGlow();
        LoseAndReset();
        CWaterRenderer* renderer = GameRenderClient().WaterRenderer();
        ASSERT_NE(renderer, nullptr) << "a reset leaves a water renderer";
        EXPECT_EQ(renderer->IsReady(), water == 1);
        EXPECT_EQ(g_Settings.VIDEO.WATER, water);
        EXPECT_EQ(g_pGlowEffect->m_bValid, 1) << "glow targets made again";
        GameRenderClient().ReleaseWater();
        GameRenderClient().ReleaseGlow();
        Rd().ResetForTests();
    }
}

// A device the water cannot be made on: the start-up tries once and turns WATER off through
// the shell's half of the water callbacks; later resets do not try again.
TEST_F(GameRenderClientTest, AFailedWaterRendererTurnsWaterOffOnceInsteadOfRetryingEveryReset) {
    InstallProgramHooks();
    g_Settings.VIDEO.WATER = 1;
    CreateDevice();
    Device()->MutableCaps().textureOpCaps &= ~TextureOpBit(TextureOp::BumpEnvMap);
    // Each try makes the reflection's own depth surface, half the screen in each direction.
    const std::string depth = "depthstencil " + std::to_string(g_nScreenWidth / 2) + "x" +
                              std::to_string(g_nScreenHeight / 2);
    const auto tries = [&](size_t from) {
        size_t count = 0;
        for (const std::string& line : Device()->Lines(EventKind::Create, from)) {
            count += line.find(depth) != std::string::npos ? 1 : 0;
        }
        return count;
    };
    const size_t before = Device()->Mark();
    GameRenderClient().CreateWaterAndGlow();
    EXPECT_FALSE(GameRenderClient().WaterRenderer()->IsReady());
    EXPECT_EQ(g_Settings.VIDEO.WATER, 0) << "switched off";
    const size_t first = tries(before);
    EXPECT_EQ(first, 1u) << testing::PrintToString(Device()->Lines(EventKind::Create, before));
    const size_t later = Device()->Mark();
    LoseAndReset();
    LoseAndReset();
    EXPECT_EQ(tries(later), 0u) << "no new try once WATER is off";
    EXPECT_FALSE(GameRenderClient().WaterRenderer()->IsReady());
    ResetProgramHooks();
}

// The portrait's targets live in the default pool: the reset would be refused while they live, so
// they go before it and come back after it, and only when the portrait had them.
TEST_F(GameRenderClientTest, AResetReleasesAndRemakesTheFacePortraitsTargets) {
    CreateDevice();
    LoseAndReset();
    EXPECT_FALSE(g_FaceRender.HasTargets()) << "none made before login";

    ASSERT_TRUE(g_FaceRender.CreateTargets());
    const ITexture* before = g_FaceRender.m_pTexture.Get();
    LoseAndReset();
    ASSERT_TRUE(g_FaceRender.HasTargets());
    EXPECT_NE(g_FaceRender.m_pTexture.Get(), before) << "made again";

    // A reset that fails once still brings them back on the next one.
    Device()->LoseDevice();
    Device()->AllowReset();
    Device()->FailNextResets(1);
    EXPECT_EQ(Rd().Reset(), 0);
    EXPECT_FALSE(g_FaceRender.HasTargets());
    ASSERT_EQ(Rd().Reset(), 1);
    EXPECT_TRUE(g_FaceRender.HasTargets());
}

// The character select's portrait seam opens and closes the face renderer's scene.
TEST_F(GameRenderClientTest, ThePortraitSeamDrawsIntoTheFacePortrait) {
    InstallProgramHooks();
    CreateDevice();
    ASSERT_TRUE(g_FaceRender.CreateTargets());
    g_FaceRender.m_bReady = 0;
    GetLobbyHooks().beginPortrait(2, 4, 1);
    EXPECT_EQ(Device()->GetRenderTarget(0).Get(), g_FaceRender.m_pSurface.Get());
    GetLobbyHooks().endPortrait();
    EXPECT_NE(Device()->GetRenderTarget(0).Get(), g_FaceRender.m_pSurface.Get());
    EXPECT_EQ(g_FaceRender.m_bReady, 1);
    ResetProgramHooks();
}

}  // namespace
}  // namespace render_test
