/*
 * Checks the water on a recording device, first the renderer and then its effect file. The
 * renderer captures a mirrored sky and world into a reflection texture through callbacks, then
 * draws the water surface with that texture and a bump map. Since it puts camera and device state
 * back afterwards, the fixture samples them inside the callbacks. The effect tests cover loading
 * water.fx from the archive, the lookup of its parameters, and which file is compiled when the
 * archive's text is not in the client's format.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "platform/core/log_line.h"
#include "platform/gfx/effect_compiler.h"
#include "scene/render/camera.h"
#include "scene/scene_engine_hooks.h"
#include "scene/terrain/water_effect.h"
#include "scene/terrain/water_renderer.h"
#include "tests/scene/dungeon/dungeon_fixture.h"
#include "tests/support/recording_effect.h"

namespace scene_test {
namespace {

using plat::math::Vec3;
using velmor::test::RecordingEffect;
using velmor::test::ScopedEffectCompiler;

// Stands in for the rest of the engine: the callbacks answer with the members quality_ and light_,
// and note what the renderer asks for. The members are read at the time of the call, so a test may
// change them between Create and Render.
class WaterTest : public SceneDeviceTest {
protected:
    void SetUp() override {
        SceneDeviceTest::SetUp();
        SWaterCallbacks callbacks;
        callbacks.waterQuality = [this] { return quality_; };
        callbacks.switchWaterOff = [this] { waterOn_ = false; };
        callbacks.skyLight = [this] { return light_; };
        callbacks.renderSky = [this] { OnSky(); };
        callbacks.renderWorld = [this] { OnWorld(); };
        GetSceneEngineHooks().water = callbacks;
        g_Camera.m_vEye = {10, 20, 30};
        g_Camera.m_vLookAt = {10, 10, 40};
        g_Camera.m_vUp = {0, 1, 0};
    }
    void TearDown() override {
        // The water lets go of its device objects before the base class is torn down. The frame
        // time is a global and goes back to 0, so that no later test scrolls by it.
        water_.Release();
        ResetWaterRenderer();
        g_fFrameElapsedTime = 0;
        SceneDeviceTest::TearDown();
    }

    // Runs in the middle of a capture, the one moment when the mirrored eye, the clip plane and
    // the reflection target can be seen.
    virtual void OnSky() {
        ++skies_;
        skyFog_ = device_->GetRenderState(RenderState::FogEnable);
        skyEye_ = g_Camera.m_vEye;
        skyClip_ = device_->GetClipPlane(0);
        skyClipEnable_ = device_->GetRenderState(RenderState::ClipPlaneEnable);
        skyTarget_ = device_->GetRenderTarget(0);
    }
    virtual void OnWorld() {
        worldFog_ = device_->GetRenderState(RenderState::FogEnable);
        // A nested draw while capturing does nothing.
        const size_t before = device_->Draws().size();
        // Drawing the world may reach the water again. The inner call has to return without
        // drawing, or the capture would start itself over and over.
        water_.Render();
        nestedDraws_ = device_->Draws().size() - before;
    }

    CWaterRenderer water_;
    int32_t quality_ = 1;
    bool waterOn_ = true;
    float light_ = 1.0f;
    int skies_ = 0;
    // The starting values 9 and 99 match no expected result, so a callback that never ran fails
    // the test.
    uint32_t skyFog_ = 9, worldFog_ = 9, skyClipEnable_ = 9;
    size_t nestedDraws_ = 99;
    Vec3 skyEye_;
    plat::math::Plane skyClip_;
    Ref<ISurface> skyTarget_;
};

TEST_F(WaterTest, TheReflectionIsHalfTheScreenBelowTheHighestQuality) {
    ASSERT_TRUE(water_.Create());
    EXPECT_EQ(water_.TargetWidth(), 512);
    EXPECT_EQ(water_.TargetHeight(), 384);
    SurfaceDesc desc;
    ASSERT_TRUE(Succeeded(water_.ReflectionTexture()->GetLevelDesc(0, desc)));
    EXPECT_EQ(desc.width, 512u);
    EXPECT_EQ(desc.usage & usage::RenderTarget, usage::RenderTarget);
    water_.Release();
    // The quality is asked for in Create, so the new value needs a release and a second Create.
    // The full size of 1024 by 768 then replaces its half.
    quality_ = 2;
    ASSERT_TRUE(water_.Create());
    EXPECT_EQ(water_.TargetWidth(), 1024);
    EXPECT_EQ(water_.TargetHeight(), 768);
    EXPECT_TRUE(waterOn_);
}

TEST_F(WaterTest, TheBumpMapHoldsRipplesOfLength64) {
    ASSERT_TRUE(water_.Create());
    LockedRect rect;
    ASSERT_TRUE(Succeeded(water_.BumpTexture()->LockRect(0, rect, nullptr, lock::ReadOnly)));
    auto texel = [&](int row, int column) {
        // A texel is two signed bytes. Rows are stepped by the pitch, which may be larger than the
        // width in bytes.
        const uint8_t* p = rect.bits + row * rect.pitch + column * 2;
        return std::pair<int, int>(static_cast<int8_t>(p[0]), static_cast<int8_t>(p[1]));
    };
    EXPECT_EQ(texel(128, 128), (std::pair<int, int>(64, 0)));
    EXPECT_EQ(texel(0, 0), (std::pair<int, int>(64, 0)));
    // Halfway between rows 0 and 128 the ripple points the other way with the same length; the
    // byte 0xC0 reads as -64 when signed.
    EXPECT_EQ(texel(64, 0), (std::pair<int, int>(-64, 0)));
    water_.BumpTexture()->UnlockRect(0);
}

TEST_F(WaterTest, ADeviceWithoutBumpMappingGetsNoWaterAndSwitchesItOff) {
    // Takes away the one capability the water needs and leaves the rest of the device as it was.
    device_->MutableCaps().textureOpCaps &= ~TextureOpBit(TextureOp::BumpEnvMap);
    EXPECT_FALSE(water_.Create());
    EXPECT_FALSE(water_.IsReady());
    EXPECT_FALSE(waterOn_);
    // A refused Create leaves no texture behind, and the Render that follows does nothing instead
    // of using missing ones.
    EXPECT_EQ(device_->LiveCount(ResourceType::Texture), 0u);
    device_->BeginScene();
    water_.Render();
    EXPECT_TRUE(device_->Draws().empty());
}

TEST_F(WaterTest, TheCaptureDrawsTheMirroredSkyAndWorldIntoItsTargetAndPutsEverythingBack) {
    ASSERT_TRUE(water_.Create());
    light_ = 0.5f;
    device_->BeginScene();
    const Ref<ISurface> backBuffer = device_->GetRenderTarget(0);
    const Vec3 eye = g_Camera.m_vEye;
    // Drops what Create and BeginScene recorded, so that the counts below belong to Render alone.
    device_->ClearEvents();
    water_.Render();

    EXPECT_EQ(skies_, 1);
    // The eye is mirrored at height 0: y goes from 20 to -20, while x and z stay.
    EXPECT_EQ(skyEye_, (Vec3{10, -20, 30}));
    // Fog is off while the sky is drawn and on again for the world.
    EXPECT_EQ(skyFog_, 0u);
    EXPECT_EQ(worldFog_, 1u);
    // The plane 0, 1, 0, 0 keeps what lies at y = 0 or above, so nothing under the surface gets
    // into the reflection.
    EXPECT_EQ(skyClip_, (plat::math::Plane{0, 1, 0, 0}));
    EXPECT_EQ(skyClipEnable_, 1u);
    EXPECT_TRUE(skyTarget_ == water_.ReflectionTexture()->GetSurfaceLevel(0));
    EXPECT_EQ(nestedDraws_, 0u);
    EXPECT_EQ(LinesStarting("clear").size(), 1u);
    EXPECT_EQ(LinesStarting("clear")[0], "clear Target|ZBuffer|Stencil FFFFFFFF z=1 stencil=0");
    // (1 - 0.5) * 0.7 * 255 = 89.25: 0x59 in every channel.
    EXPECT_EQ(LinesStarting("rs BlendFactor=").size(), 1u);
    EXPECT_NE(LinesStarting("rs BlendFactor=")[0].find("59595959"), std::string::npos)
        << LinesStarting("rs BlendFactor=")[0];

    // From here on everything the capture changed has to be as it was before: the target, the eye,
    // the clip plane and the capturing flag.
    EXPECT_TRUE(device_->GetRenderTarget(0) == backBuffer);
    EXPECT_EQ(g_Camera.m_vEye, eye);
    EXPECT_EQ(device_->GetRenderState(RenderState::ClipPlaneEnable), 0u);
    EXPECT_FALSE(water_.IsCapturing());

    // Two draws: the darkening quad into the capture, then the water quad with the bump map on
    // stage 0 and the reflection on stage 1 through projected camera-space coordinates.
    const std::vector<RecordedDraw> draws = device_->Draws();
    // The callbacks draw nothing themselves, so both draws come from the water.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Diffuse(0), 0xFF000000u);
    EXPECT_EQ(draws[1].textures[0], water_.BumpTexture()->Id());
    EXPECT_EQ(draws[1].textures[1], water_.ReflectionTexture()->Id());
    EXPECT_EQ(draws[1].Position(3).x, 2048.0f);
    EXPECT_EQ(draws[1].Diffuse(0), 0x723F9E66u);
    EXPECT_EQ(device_->GetTextureStageState(1, StageState::TexCoordIndex), 1u);
    // The projected coordinates needed a texture transform on stage 1. Left switched on, it would
    // bend the coordinates of whatever is drawn next with that stage.
    EXPECT_EQ(device_->GetTextureStageState(1, StageState::TextureTransformFlags), 0u);
}

TEST_F(WaterTest, WithoutAWaterEffectFileTheFixedFunctionWaterStillDraws) {
    CWaterEffect effect;  // nothing mounted: no water.fx
    EXPECT_FALSE(effect.Load());
    ASSERT_TRUE(water_.Create());
    device_->BeginScene();
    device_->ClearEvents();
    water_.Render();
    const std::vector<RecordedDraw> draws = device_->Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].textures[1], water_.ReflectionTexture()->Id());
    // No vertex shader was set, so this water came from the fixed texture stages.
    EXPECT_EQ(LinesStarting("vertexshader vs#").size(), 0u);
}

TEST_F(WaterTest, TheBumpCoordinatesScrollWithFrameTime) {
    ASSERT_TRUE(water_.Create());
    device_->BeginScene();
    // Render reads this global, so each of the two calls stands for a frame of one second.
    g_fFrameElapsedTime = 1.0f;
    water_.Render();
    water_.Render();
    const std::vector<RecordedDraw> draws = device_->Draws();
    ASSERT_FALSE(draws.empty());
    const RecordedDraw& last = draws.back();
    EXPECT_NEAR(last.TexCoord(1).y, 0.7f, 1e-5f);
    // Floats near 400 lie about 0.00003 apart, so the tolerance has to be wider than for the 0.7
    // above. The 400.5 below can be stored exactly and is compared without one.
    EXPECT_NEAR(last.TexCoord(0).y, 400.7f, 1e-3f);
    EXPECT_EQ(last.TexCoord(2).x, 400.5f);
}

TEST_F(WaterTest, ClipPlanesAreSetOnlyWhileCapturing) {
    ASSERT_TRUE(water_.Create());
    device_->ClearEvents();
    // Outside a capture the call must leave the device alone; otherwise normal drawing would be
    // cut at the water's plane.
    water_.SetObjectClipPlane();
    EXPECT_TRUE(device_->Lines(EventKind::ClipPlane).empty());
}

// Builds on the dungeon fixture for its Mount, which puts chosen files into the archive, and
// releases the effect before that fixture is torn down.
class WaterEffectTest : public DungeonTest {
protected:
    void TearDown() override {
        effect_.Release();
        DungeonTest::TearDown();
    }
    CWaterEffect effect_;
};

TEST_F(WaterEffectTest, LoadsTheFileAndLooksItsParametersUp) {
    ScopedEffectCompiler compiler;
    compiler.declared = {"WorldViewProj", "waveFreq"};
    Mount({{"Effect/Shader/water.fx", {'f', 'x'}}});
    ASSERT_TRUE(effect_.Load());
    EXPECT_EQ(compiler.sources, (std::vector<std::string>{"fx"}));
    RecordingEffect* first = compiler.Last();
    // Every name in the table is looked up, in table order, whether the effect declares it or not.
    EXPECT_EQ(first->lookups, (std::vector<std::string>(CWaterEffect::kParamNames.begin(),
                                                        CWaterEffect::kParamNames.end())));
    EXPECT_NE(effect_.Handle(CWaterEffect::kWaveFreq), 0u);
    EXPECT_EQ(effect_.Handle(CWaterEffect::kFresnelPower), 0u);

    // A second load lets the first effect go before it makes the new one.
    ASSERT_TRUE(effect_.Load());
    ASSERT_EQ(compiler.compiled.size(), 2u);
    EXPECT_EQ(effect_.Effect(), compiler.compiled[1].Get());
    // The one reference left is the compiler's own record, so the water effect has given up its
    // share of the first effect.
    EXPECT_EQ(compiler.compiled[0]->RefCount(), 1u);
}

// The game's own water.fx is written for a shader compiler of another system.
const char* kGameWaterText =
    "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
    "technique Water { pass P0 { VertexShader = compile vs_2_0 VS(); } }\n";

// Uses the real effect compiler with the shaders folder of the source tree, found through
// VELMOR_SOURCE_DIR or, without it, under the current directory. Log lines that contain "effect:"
// are collected, so a test can tell whether one file was used in place of another.
class OwnEffectFileTest : public WaterEffectTest {
protected:
    void SetUp() override {
        WaterEffectTest::SetUp();
        const char* root = std::getenv("VELMOR_SOURCE_DIR");
        plat::gfx::SetOwnEffectFolder(std::string(root != nullptr ? root : ".") + "/shaders/");
        previous_ = plat::SetLogLineSink([this](std::string_view line) {
            if (line.find("effect:") != std::string_view::npos) {
                log_.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this test, so the previous one must be back before the
        // object goes away.
        plat::SetLogLineSink(previous_);
        plat::gfx::SetOwnEffectFolder({});
        WaterEffectTest::TearDown();
    }
    plat::LogLineSink previous_;
    std::vector<std::string> log_;
};

TEST_F(OwnEffectFileTest, TheGamesOwnWaterFileGivesWayToTheClientsOwnToldOnce) {
    Mount({{"Effect/Shader/water.fx",
            std::vector<uint8_t>(kGameWaterText, kGameWaterText + std::strlen(kGameWaterText))}});
    ASSERT_TRUE(effect_.Load());
    // The replacement file has to declare every parameter in the table, since a missing one would
    // give handle 0.
    for (int p = 0; p < CWaterEffect::kParamCount; ++p) {
        EXPECT_NE(effect_.Handle(static_cast<CWaterEffect::Param>(p)), 0u)
            << CWaterEffect::kParamNames[static_cast<size_t>(p)];
    }
    ASSERT_TRUE(effect_.Load());
    // Two loads leave one line, which names both the archive's file and the one used for it.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("data/Effect/Shader/water.fx"), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find("/shaders/water.fx"), std::string::npos) << log_[0];
}

TEST_F(OwnEffectFileTest, ADamagedFileOfOurFormatFailsWithoutStandIn) {
    const std::string damaged = "velmor-effect 1\nparam float4 deepColor = 0 0.2\n";
    Mount({{"Effect/Shader/water.fx", std::vector<uint8_t>(damaged.begin(), damaged.end())}});
    EXPECT_FALSE(effect_.Load());
    EXPECT_EQ(effect_.Effect(), nullptr);
    EXPECT_EQ(effect_.Handle(CWaterEffect::kDeepColor), 0u);
    EXPECT_TRUE(log_.empty());
    std::string errors;
    // Load reports only success or failure, so the compile is called directly to get at its
    // message.
    EXPECT_FALSE(
        plat::gfx::CompileArchiveEffect(device_, "data/Effect/Shader/water.fx", damaged, &errors));
    EXPECT_EQ(errors, "data/Effect/Shader/water.fx(2): parameter deepColor needs 4 numbers");
}

TEST_F(OwnEffectFileTest, AGameFileWithNoOwnFileOfItsNameFails) {
    std::string errors;
    // The text is in the foreign format again, but under a name for which the shaders folder has
    // no file, so the compile fails and nothing is logged.
    EXPECT_FALSE(plat::gfx::CompileArchiveEffect(device_, "data/Effect/Shader/Glow.fx",
                                                 kGameWaterText, &errors));
    EXPECT_NE(errors.find("data/Effect/Shader/Glow.fx: not an effect file of this client"),
              std::string::npos)
        << errors;
    EXPECT_TRUE(log_.empty());
}

TEST_F(WaterEffectTest, AMissingFileOrAFailedCompileLeavesNoEffect) {
    ScopedEffectCompiler compiler;
    // The archive is mounted and holds another effect, so the load fails over the missing name
    // alone and never reaches the compiler.
    Mount({{"Effect/Shader/other.fx", {'f', 'x'}}});
    EXPECT_FALSE(effect_.Load());
    EXPECT_TRUE(compiler.sources.empty());
    EXPECT_EQ(effect_.Effect(), nullptr);
}

}  // namespace
}  // namespace scene_test
