// The game's render-device client: the scene's render context, the water renderer, the water
// effect and the glow follow the device through creation and resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/render/glow_effect.h"
#include "app/settings/settings.h"
#include "shell/program_hooks.h"
#include "shell/shell_services.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "model/face_render.h"
#include "platform/gfx/gl/gl_backend.h"
#include "scene/render/render_context.h"
#include "scene/terrain/water_effect.h"
#include "scene/terrain/water_renderer.h"
#include "state/game_data.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/recording_effect.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "ui/lobby/lobby_wait.h"
#include "world/entity/character.h"
#include "world/game_render_client.h"
#include "world/world_mgr.h"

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

    // An archive in that folder whose only file is the water effect with that text, mounted;
    // and the way back.
    void MountWaterFile(const velmor::test::TempDir& dir, const std::vector<uint8_t>& text) {
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("Effect/Shader/water.fx", text);
        writer.WriteFiles(dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }
    void UnmountWaterFile() {
        GameRenderClient().WaterEffect().Release();
        UnmountDataArchive();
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
TEST_F(GameRenderClientTest, ThePositionLineFollowsTheOwnCharacterAndTheDetailSwitch) {
    CreateDevice();
    Rd().m_bShowFPS = 1;
    g_nCCValue = 4;
    const auto positionLine = [&] {
        const size_t mark = Device()->Mark();
        Rd().BeginScene();
        Rd().EndScene();
        const auto text = Story(mark, {EventKind::Text});
        return text.empty() ? std::string() : text.back();
    };
    // No own character: only the FPS line.
    g_WorldMgr.myCharacter = nullptr;
    EXPECT_NE(positionLine().find("FPS"), std::string::npos);

    CCharacter own;
    own.position[0] = 1.5f;
    own.position[1] = 2.25f;
    own.position[2] = -3.0f;
    g_WorldMgr.myCharacter = &own;
    g_GameData.m_MapId = 7;
    g_GameData.m_DetailedPosition = 0;
    EXPECT_NE(positionLine().find("\"x:1.500, z:-3.000\""), std::string::npos);
    g_GameData.m_DetailedPosition = 1;
    EXPECT_NE(positionLine().find("\"x:1.500 y:2.250 z:-3.000, Map:7, CC:4\""), std::string::npos);

    g_WorldMgr.myCharacter = nullptr;
    g_GameData.m_DetailedPosition = 0;
    g_GameData.m_MapId = 0;
    Rd().m_bShowFPS = 0;
}

TEST_F(GameRenderClientTest, TheScenesDeviceCellFollowsTheDeviceThroughAReset) {
    CreateDevice();
    EXPECT_EQ(SRenderContext::Get()->device, Rd().GetDevice());
    SRenderContext::Get()->device = nullptr;
    LoseAndReset();
    EXPECT_EQ(SRenderContext::Get()->device, Rd().GetDevice());
}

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

// The world's water effect follows the device: start-up loads it from the archive with the water
// renderer, every reset lets the old effect go before the device resets and loads the file again
// after it (whether or not an effect was there before), and shutdown lets it go.
class GameRenderClientWaterTest : public GameRenderClientTest {
protected:
    void SetUp() override {
        GameRenderClientTest::SetUp();
        MountWaterFile(dir_, {'f', 'x'});
    }
    void TearDown() override {
        UnmountWaterFile();
        GameRenderClientTest::TearDown();
    }

    // The compiles' effects, newest last.
    velmor::test::ScopedEffectCompiler compiler_;
    velmor::test::TempDir dir_;
    velmor::test::ScopedWorkingDirectory work_{dir_.Path()};
};

TEST_F(GameRenderClientWaterTest, StartUpLoadsTheWaterEffectAndEachResetLoadsItAgain) {
    compiler_.declared = {"WorldViewProj", "waveFreq"};
    CWaterEffect& effect = GameRenderClient().WaterEffect();
    CreateDevice();
    GameRenderClient().CreateWaterAndGlow();
    ASSERT_EQ(compiler_.compiled.size(), 1u);
    EXPECT_EQ(compiler_.sources, std::vector<std::string>{"fx"});
    EXPECT_EQ(effect.Effect(), compiler_.compiled[0].Get());
    EXPECT_NE(effect.Handle(CWaterEffect::kWaveFreq), 0u);

    struct Case {
        const char* name;
        bool loadedBefore;
    };
    for (const Case c : {Case{"loaded", true}, Case{"released before", false}}) {
        SCOPED_TRACE(c.name);
        if (!c.loadedBefore) {
            effect.Release();
        }
        const size_t before = compiler_.compiled.size();
        LoseAndReset();
        ASSERT_EQ(compiler_.compiled.size(), before + 1) << "loaded again after the reset";
        EXPECT_EQ(effect.Effect(), compiler_.compiled.back().Get());
        EXPECT_NE(effect.Handle(CWaterEffect::kWaveFreq), 0u);
        EXPECT_EQ(compiler_.compiled[before - 1]->RefCount(), 1u) << "the old one let go";
    }

    // A reset that fails leaves no effect of the lost device behind.
    Device()->LoseDevice();
    Device()->AllowReset();
    Device()->FailNextResets(1);
    EXPECT_EQ(Rd().Reset(), 0);
    EXPECT_EQ(effect.Effect(), nullptr);
    ASSERT_EQ(Rd().Reset(), 1);
    EXPECT_NE(effect.Effect(), nullptr);

    // Shutdown releases it with the water renderer.
    InstallDefaultShellServices();
    GetShellServices().releaseWater();
    EXPECT_EQ(effect.Effect(), nullptr);
    EXPECT_EQ(GameRenderClient().WaterRenderer(), nullptr);
    ResetShellServices();
    ResetProgramHooks();
}

// The same on OpenGL with the client's own water file: the effect start-up loads and the one the
// reset loads again are real programs of the device, with every parameter the water sets.
class GameRenderClientWaterGlTest : public GameRenderClientTest {
protected:
    void SetUp() override {
        GameRenderClientTest::SetUp();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context";
        const char* root = std::getenv("VELMOR_SOURCE_DIR");
        std::ifstream file(std::string(root != nullptr ? root : ".") + "/shaders/water.fx",
                           std::ios::binary);
        const std::vector<uint8_t> text{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
        ASSERT_FALSE(text.empty());
        MountWaterFile(dir_, text);
    }
    void TearDown() override {
        UnmountWaterFile();
        GameRenderClientTest::TearDown();
    }

    // The effect's parameters and its one pass, as the water draws it.
    static void ExpectUsable(CWaterEffect& effect) {
        ASSERT_NE(effect.Effect(), nullptr);
        for (int p = 0; p < CWaterEffect::kParamCount; ++p) {
            EXPECT_NE(effect.Handle(static_cast<CWaterEffect::Param>(p)), 0u)
                << CWaterEffect::kParamNames[static_cast<size_t>(p)];
        }
        IEffect& fx = *effect.Effect();
        ASSERT_EQ(fx.SetTechnique(fx.GetTechniqueByName("Water")), Result::Ok);
        uint32_t passes = 0;
        ASSERT_EQ(fx.Begin(&passes, 0), Result::Ok);
        EXPECT_GE(passes, 1u);
        EXPECT_EQ(fx.BeginPass(0), Result::Ok);
        EXPECT_EQ(fx.EndPass(), Result::Ok);
        EXPECT_EQ(fx.End(), Result::Ok);
    }

    velmor::test::TempDir dir_;
    velmor::test::ScopedWorkingDirectory work_{dir_.Path()};
};

TEST_F(GameRenderClientWaterGlTest, TheWaterEffectIsARealProgramBeforeAndAfterAReset) {
    CWaterEffect& effect = GameRenderClient().WaterEffect();
    CreateDevice();
    GameRenderClient().CreateWaterAndGlow();
    ExpectUsable(effect);
    const Ref<IEffect> first = Ref<IEffect>::Share(effect.Effect());
    LoseAndReset();
    EXPECT_NE(effect.Effect(), first.Get()) << "a new effect for the reset device";
    ExpectUsable(effect);
}

}  // namespace
}  // namespace render_test
