// The sky on the record device: the day cycle and the environment colours, the cloud planes and
// their scroll, the phase timer, what a frame of the sky draws, the weather systems made from
// the weather effect file, and the lens flare.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/render/frame_time.h"
#include "effect/sky.h"
#include "model/static_mesh.h"
#include "platform/gfx/names.h"
#include "platform/math/matrix.h"
#include "tests/effect/effect_files_fixture.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace effect_test {
namespace {

using plat::gfx::Blend;
using plat::gfx::ColorValue;
using plat::gfx::EventKind;
using plat::gfx::PrimitiveType;
using plat::gfx::RecordedDraw;
using plat::gfx::RecordedEvent;
using plat::gfx::RenderState;
using plat::gfx::TransformType;
using plat::math::Matrix;
using plat::math::Vec3;

// A small dome: one triangle, enough to tell its draw apart.
std::vector<uint8_t> DomeFile() {
    // Both domes are built from this mesh, so tests tell them apart by their place in the draw
    // order and not by their geometry.
    StaticMeshSpec mesh;
    mesh.vertices = {{{-1, 1, 1}, {0, -1, 0}, 0, 0},
                     {{1, 1, 1}, {0, -1, 0}, 1, 0},
                     {{0, 1, -1}, {0, -1, 0}, 0.5f, 1}};
    mesh.triangles = {{0, 1, 2}};
    return WriteStaticMeshFile(mesh);
}

// Fixture for the sky on a device that records calls. A test adds files, mounts them, loads a sky,
// calls Update() with an SSkyEnvironment and then checks the fields or the draws that Render()
// recorded. Sky state is partly global, so it is reset on both sides of a test.
class SkyTest : public EffectFilesTest {
protected:
    void SetUp() override {
        EffectFilesTest::SetUp();
        ResetSkyForTests();
        savedFrameTime_ = g_fFrameElapsedTime;
        // With no time passing, Update() neither scrolls clouds nor emits particles until a test
        // sets a frame time itself.
        g_fFrameElapsedTime = 0.0f;
    }
    void TearDown() override {
        g_fFrameElapsedTime = savedFrameTime_;
        // The sky goes first, while the globals and the device it was loaded with are still in
        // place.
        sky_.reset();
        ResetSkyForTests();
        EffectFilesTest::TearDown();
    }

    // Everything the sky loads: both domes, the textures, the flare images, the weather file.
    void AddSkyFiles(bool weather = true) {
        // Tests call this before Mount(), and load only after that.
        AddFile("sky/sky.3do", DomeFile());
        AddFile("sky/DV.3do", DomeFile());
        for (const char* name : {"sky/sky.bmp", "sky/clouds01.tga", "sky/clouds02.tga"}) {
            AddFile(name, WriteTga(4, 4, SolidTexels(4, 4, 0xFF8090A0)));
        }
        for (int i = 0; i < kLensflareTextures; ++i) {
            char name[40];
            std::snprintf(name, sizeof(name), "Lensflare/flare%d.jpg", i);
            AddFile(name, WriteJpeg(8, 8, SolidTexels(8, 8, 0xFFFFFFFF)));
        }
        if (weather) {
            EffectFileSpec file;
            // Snow is made from template 0 and rain from template 2. Their different rates show
            // which template a system came from.
            file.templates.resize(3);
            file.templates[0].rateMax = 50.0f;
            file.templates[2].rateMax = 200.0f;
            AddEffectFile("Weather.EFT", file);
        }
    }

    // A loaded sky with its dome and cloud textures.
    CSky& LoadedSky() {
        // The weather systems look in row 7 of EffectList, so the file must be there before
        // Load(); without it Load() returns 0.
        EffectList[7].LoadFile("Weather.EFT", kEffectFolder);
        sky_ = std::make_unique<CSky>();
        EXPECT_EQ(sky_->Load(), 1);
        EXPECT_EQ(sky_->LoadTextures("sky.bmp", "clouds01.tga", "clouds02.tga"), 1);
        // sky_ keeps ownership. The reference ends with TearDown() or with the next call of
        // LoadedSky().
        return *sky_;
    }

    std::vector<RecordedDraw> RenderDraws(CSky& sky, const SSkyEnvironment& env) {
        // The mark limits the result to the draws of this one Render() call.
        const size_t mark = device_->Mark();
        sky.Render(env);
        return device_->Draws(mark);
    }

    std::unique_ptr<CSky> sky_;
    float savedFrameTime_ = 0.0f;
};

// ---- Day cycle and environment colours ----

struct DayCase {
    uint32_t time;
    int32_t skyEnabled;
    // Expected values: a is the brightness, b the material's diffuse red and green, c its blue.
    float a, b, c;
    int32_t sunUp;
};

TEST_F(SkyTest, DayCycleGivesBrightnessMaterialAndSunByTheTimeOfDay) {
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    // Brightness climbs from 0.5 by 1/1800 per unit of time after 1800 and falls the same way to
    // 12600. At 2000 the rise is 200 / 1800 = 0.1111, giving 0.6111, 0.6611 and 0.7611. Brightness
    // stops at 1 and the material channels at 0.9. The sun flag has limits of its own: it is still
    // 0 at 1801 and still 1 at 12600.
    const DayCase cases[] = {
        {1800, 1, 0.5f, 0.55f, 0.65f, 0},
        {1801, 1, 0.500556f, 0.550556f, 0.650556f, 0},  // the dawn ramp starts
        {2000, 1, 0.611111f, 0.661111f, 0.761111f, 1},
        {3600, 1, 1.0f, 0.9f, 0.9f, 1},
        {10800, 1, 1.0f, 0.9f, 0.9f, 1},
        {12599, 1, 0.500556f, 0.550556f, 0.650556f, 1},  // the dusk ramp ends
        {12600, 1, 0.5f, 0.55f, 0.65f, 1},
        {12601, 1, 0.5f, 0.55f, 0.65f, 0},
        {5000, 0, 0.5f, 0.55f, 0.65f, 1},          // no sky: the night values
        {0x30000 + 5000, 1, 1.0f, 0.9f, 0.9f, 1},  // only the low 16 bits count
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.time);
        // A new sky for each row, so no field carries over from the row before.
        CSky sky;
        SSkyEnvironment env;
        env.timeOfDay = c.time;
        env.skyEnabled = c.skyEnabled;
        // Above 0, because an eye at or below 0 outside a dungeon takes the fixed water colours
        // instead of the day cycle.
        env.eyeHeight = 10.0f;
        sky.Update(env);
        const plat::gfx::Material& m = CRenderDevice::Get().m_Material;
        EXPECT_NEAR(sky.m_fBrightness, c.a, 1e-5f);
        EXPECT_NEAR(m.diffuse.r, c.b, 1e-5f);
        EXPECT_NEAR(m.diffuse.g, c.b, 1e-5f);
        EXPECT_NEAR(m.diffuse.b, c.c, 1e-5f);
        // The ambient red stays 1 in the night rows too; the day cycle dims the diffuse colour.
        EXPECT_EQ(m.ambient.r, 1.0f);
        EXPECT_EQ(sky.m_bSunUp, c.sunUp);
    }
}

TEST_F(SkyTest, DayColoursRoundIntoFogAndSkyColour) {
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    CSky sky;
    SSkyEnvironment env;
    // Between the end of dawn at 3600 and the start of dusk at 10800, so no ramp is involved.
    env.timeOfDay = 5000;
    sky.Update(env);
    // a = 1, b = c = 0.9, the fog's channels capped at 0.5 (127.5 rounds up).
    EXPECT_EQ(CRenderDevice::Get().m_dwFogColor, 0xFF808080u);
    // 0.9 x 255 = 229.5, rounded up to 230 = 0xE6. The sky colour does not have the fog's cap of
    // 0.5.
    EXPECT_EQ(sky.m_dwSkyColour, 0xFFE6E6E6u);
}

TEST_F(SkyTest, EyeUnderWaterOutsideADungeonTakesTheFixedColours) {
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    // Height 0 itself counts as under water, so the limit is checked on its edge as well as below
    // it.
    for (const float eye : {0.0f, -3.0f}) {
        CSky sky;
        SSkyEnvironment env;
        env.timeOfDay = 5000;
        env.eyeHeight = eye;
        sky.Update(env);
        const plat::gfx::Material& m = CRenderDevice::Get().m_Material;
        EXPECT_NEAR(m.diffuse.r, 0.380392f, 1e-6f);
        EXPECT_NEAR(m.diffuse.g, 0.509804f, 1e-6f);
        EXPECT_NEAR(m.diffuse.b, 0.537255f, 1e-6f);
        EXPECT_NEAR(m.ambient.b, 0.537255f, 1e-6f);
        // Fog and sky colour are two separate constants that differ in red: 0x60 here and 0x61
        // below, where 0.380392 x 255 = 97 = 0x61. Green 0x82 and blue 0x89 agree with the
        // material.
        EXPECT_EQ(CRenderDevice::Get().m_dwFogColor, 0x02608289u);
        EXPECT_FLOAT_EQ(sky.m_fBrightness, 0.01f);
        EXPECT_EQ(sky.m_dwSkyColour, 0x02618289u);
        EXPECT_EQ(sky.m_bSunUp, 1);
    }
    // In a dungeon a low eye keeps the day cycle.
    CSky sky;
    SSkyEnvironment env;
    env.timeOfDay = 5000;
    env.eyeHeight = -3.0f;
    // The height is the same -3 as above, so the dungeon flag alone brings back the daytime
    // values.
    env.dungeon = 1;
    sky.Update(env);
    EXPECT_FLOAT_EQ(sky.m_fBrightness, 1.0f);
    EXPECT_EQ(CRenderDevice::Get().m_dwFogColor, 0xFF808080u);
}

TEST_F(SkyTest, CloudColourComesFromTheRecordsSkyColourAndLightFactor) {
    // c(v) = (1 - (1 - v / 255) / d) x 255, rounded.
    EXPECT_EQ(CloudChannel(128, 2.0f), 192u);  // 191.5
    EXPECT_EQ(CloudChannel(255, 2.0f), 255u);
    EXPECT_EQ(CloudChannel(0, 2.0f), 128u);  // 127.5
    // A factor of 1 leaves the channel as it is; larger factors pull it towards 255.
    EXPECT_EQ(CloudChannel(0, 1.0f), 0u);
    // 1 - 51 / 255 = 0.8, divided by 4 is 0.2, and (1 - 0.2) x 255 = 204.
    EXPECT_EQ(CloudChannel(51, 4.0f), 204u);
    CSky sky;
    SSkyEnvironment env;
    env.skyColour = {128, 255, 0};
    // Entry 5 of the light factors is the divisor d. With 2 the channels 128, 255 and 0 become
    // 192, 255 and 128, which is 0xC0, 0xFF and 0x80 under a full alpha.
    env.lightFactors[5] = 2.0f;
    sky.Update(env);
    EXPECT_EQ(sky.m_dwCloudColour, 0xFFC0FF80u);
}

TEST_F(SkyTest, MapEffectsTakeTheMaterialFromTheLightColourWithoutDayCycle) {
    g_Settings.ADVANCED.MAPEFFECTS = 1;
    CRenderDevice& rd = CRenderDevice::Get();
    // Fog colour, brightness and sun flag get odd values beforehand, so the checks at the end can
    // tell that Update() left them alone.
    rd.m_dwFogColor = 0x12345678;
    rd.m_Material.ambient.a = 0.25f;
    CSky sky;
    sky.m_bSunUp = 0;
    sky.m_fBrightness = 0.7f;
    SSkyEnvironment env;
    // 51 / 255 = 0.2, 102 / 255 = 0.4 and 255 / 255 = 1, written to diffuse and ambient alike.
    env.lightColour = {51, 102, 255};
    env.timeOfDay = 100;  // night by the day cycle
    // Below 0, which would give the water colours if map effects were off.
    env.eyeHeight = -1.0f;
    sky.Update(env);
    EXPECT_FLOAT_EQ(rd.m_Material.diffuse.r, 0.2f);
    EXPECT_FLOAT_EQ(rd.m_Material.ambient.g, 0.4f);
    EXPECT_FLOAT_EQ(rd.m_Material.diffuse.b, 1.0f);
    EXPECT_FLOAT_EQ(rd.m_Material.diffuse.a, 0.25f);  // the ambient alpha
    // The light colour's bytes go in unscaled: 51, 102 and 255 are 0x33, 0x66 and 0xFF.
    EXPECT_EQ(sky.m_dwSkyColour, 0xFF3366FFu);
    EXPECT_EQ(rd.m_dwFogColor, 0x12345678u);
    EXPECT_FLOAT_EQ(sky.m_fBrightness, 0.7f);
    EXPECT_EQ(sky.m_bSunUp, 0);
}

// ---- Phase timer ----

TEST_F(SkyTest, UpdateTimerRunsTheTwoPhasesAndEnds) {
    // The counter gains 4369 per second, a fifteenth of 65535. Mode 1 runs until it reaches 65536,
    // then takes off 65535 and ends in mode 0: 61167 + 4369 = 65536 leaves 1. Mode 2 is held at
    // 32767 and ends there: 30000 + 4369 = 34369 is too far. Modes 0 and 3 do not count.
    struct Case {
        int32_t mode, counter;
        float frame;
        int32_t wantCounter, wantMode;
    } cases[] = {
        {1, 1000, 1.0f, 5369, 1}, {1, 65000, 1.0f, 65000 + 4369 - 65535, 0},  // wraps at 65536
        {1, 61167, 1.0f, 1, 0},                                               // exactly 65536
        {2, 1000, 1.0f, 5369, 2}, {2, 30000, 1.0f, 32767, 0},                 // stops at 32767
        {3, 1000, 1.0f, 1000, 3}, {0, 1000, 1.0f, 1000, 0},
        {1, 0, 0.0005f, 2, 1},  // 2.18 truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.counter);
        CSky sky;
        sky.m_nPhaseMode = c.mode;
        sky.m_nPhaseCounter = c.counter;
        // UpdateTimer() takes no argument; the global frame time is its input, so it is set just
        // before the call.
        g_fFrameElapsedTime = c.frame;
        sky.UpdateTimer();
        EXPECT_EQ(sky.m_nPhaseCounter, c.wantCounter);
        EXPECT_EQ(sky.m_nPhaseMode, c.wantMode);
    }
}

// ---- Cloud planes ----

TEST_F(SkyTest, RenderDrawsDomeThenPlanesThreeTwoOneThenMapDome) {
    g_Settings.ADVANCED.MAPEFFECTS = 1;
    AddSkyFiles();
    Mount();
    CSky& sky = LoadedSky();
    // LoadTextures() fills two cloud slots. The third plane is drawn only with a texture, so it
    // borrows the first one.
    sky.m_CloudTextures[2] = sky.m_CloudTextures[0];
    SSkyEnvironment env;
    env.playerPosition = {100.0f, 7.0f, -50.0f};
    // Update() has to come before the material is written below, since with map effects on it
    // overwrites the material from the light colour.
    sky.Update(env);
    CRenderDevice& rd = CRenderDevice::Get();
    rd.m_Material.diffuse = {0.9f, 0.8f, 0.7f, 0.6f};
    rd.m_Material.ambient = {0.2f, 0.3f, 0.4f, 0.5f};
    // A mark of its own, because RenderDraws() returns draws alone and the material events are
    // needed as well.
    const size_t mark = device_->Mark();
    const std::vector<RecordedDraw> draws = RenderDraws(sky, env);
    ASSERT_EQ(draws.size(), 5u);
    // The map dome is lit by the material in force with its diffuse colour made its ambient
    // one; the material is put back after it.
    std::string lastMaterial;
    int drawsSeen = 0;
    for (const RecordedEvent& e : device_->Events(mark)) {
        // The counter moves on draw events only, as && stops at the first false part. Breaking at
        // the fifth draw leaves lastMaterial with the material in force for the map dome.
        if (e.kind == EventKind::Draw && ++drawsSeen == 5) {
            break;
        }
        if (e.kind == EventKind::Material) {
            lastMaterial = e.text;
        }
    }
    // The alpha is 1 although the ambient alpha set above is 0.5; only the colour is taken over.
    EXPECT_NE(lastMaterial.find("diffuse=(0.2,0.3,0.4,1) ambient=(0.2,0.3,0.4,1)"),
              std::string::npos)
        << lastMaterial;
    // The colour comes back, but with alpha 1 and not the 0.6 set before the frame.
    EXPECT_EQ(device_->GetMaterial().diffuse, (ColorValue{0.9f, 0.8f, 0.7f, 1.0f}));
    // The planes in strip order with their heights and repeats.
    const float heights[] = {4000.0f, 1500.0f, 1000.0f};
    const float repeats[] = {16.0f, 8.0f, 8.0f};
    for (int i = 0; i < 3; ++i) {
        // Draw 0 is the dome, so planes three, two and one are draws 1 to 3, the highest first and
        // the lower ones over it.
        const RecordedDraw& plane = draws[1 + i];
        SCOPED_TRACE(i);
        ASSERT_EQ(plane.vertexCount, 4u);
        EXPECT_EQ(plane.type, PrimitiveType::TriangleStrip);
        EXPECT_EQ(plane.primCount, 2u);
        // The planes reach from -20000 to 20000 around the player.
        EXPECT_EQ(plane.Position(0).x, -20000.0f);
        EXPECT_EQ(plane.Position(0).y, heights[i]);
        EXPECT_EQ(plane.Position(3).z, 20000.0f);
        EXPECT_EQ(plane.TexCoord(0).y, repeats[i]);
        EXPECT_EQ(plane.TexCoord(1).x, repeats[i]);
        EXPECT_EQ(plane.TexCoord(2).x, 0.0f);
        EXPECT_EQ(plane.Diffuse(0), sky.m_dwCloudColour);
    }
    // The dome and the map dome are the mesh's indexed lists.
    EXPECT_TRUE(draws[0].indexed);
    EXPECT_TRUE(draws[4].indexed);
    // The world follows the player at height 0; the projection is back afterwards.
    EXPECT_TRUE(model_test::MatrixNear(device_->GetTransform(TransformType::World),
                                       plat::math::MatrixTranslation(100.0f, 0.0f, -50.0f)));
    EXPECT_TRUE(model_test::MatrixNear(device_->GetTransform(TransformType::Projection),
                                       CRenderDevice::Get().m_matProjection));
}

TEST_F(SkyTest, CloudCoordinatesScrollAndDropBackByTheirRepeat) {
    g_Settings.ADVANCED.MAPEFFECTS = 1;
    AddSkyFiles();
    Mount();
    CSky& sky = LoadedSky();
    SSkyEnvironment env;
    // Plane 1 moves 0.01 per second, plane 2 0.005: after 801 s plane 1's u that started at 8
    // passed 16 and dropped to 8.01, the one that started at 0 passed 8 and dropped to 0.01.
    g_fFrameElapsedTime = 801.0f;
    sky.Update(env);
    std::vector<RecordedDraw> draws = RenderDraws(sky, env);
    ASSERT_EQ(draws.size(), 4u);  // no third plane without its texture
    // Draws are the dome, plane two, plane one and the map dome, so plane one is draw 2.
    const RecordedDraw& plane1 = draws[2];
    EXPECT_NEAR(plane1.TexCoord(1).x, 8.01f, 1e-3f);
    EXPECT_NEAR(plane1.TexCoord(0).x, 0.01f, 1e-3f);
    // v scrolls along with u and drops back in the same way.
    EXPECT_NEAR(plane1.TexCoord(0).y, 8.01f, 1e-3f);
    const RecordedDraw& plane2 = draws[1];
    // Plane two has moved 0.005 x 801 = 4.005. Its far edge is at 8 + 4.005 = 12.005, still below
    // 16, so nothing drops back yet.
    EXPECT_NEAR(plane2.TexCoord(0).x, 4.005f, 1e-3f);
    EXPECT_NEAR(plane2.TexCoord(1).x, 12.005f, 1e-3f);
    // UpdateClouds only follows and scrolls.
    g_fFrameElapsedTime = 100.0f;
    const uint32_t colour = sky.m_dwCloudColour;
    // Another 100 s at 0.01 adds 1 to the 0.01 left from before, hence 1.01 below. The colour must
    // stay as it was, since UpdateClouds() does not compute it.
    sky.UpdateClouds({5.0f, 6.0f, 7.0f});
    EXPECT_EQ(sky.m_vPosition.y, 6.0f);
    draws = RenderDraws(sky, env);
    EXPECT_NEAR(draws[2].TexCoord(0).x, 1.01f, 1e-3f);
    EXPECT_EQ(draws[2].Diffuse(0), colour);
}

TEST_F(SkyTest, WithoutMapEffectsOnlyTheDomeIsDrawnButCloudsStillUpdate) {
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    AddSkyFiles(false);
    Mount();
    // Built by hand, because LoadedSky() expects Load() to return 1 and here it cannot.
    sky_ = std::make_unique<CSky>();
    EXPECT_EQ(sky_->Load(), 0);  // no weather file: no snow system
    // A failing Load() does not undo its work: the first two planes stay usable, while the third
    // is missing.
    EXPECT_TRUE(sky_->m_CloudPlanes[0]);
    EXPECT_TRUE(sky_->m_CloudPlanes[1]);
    EXPECT_FALSE(sky_->m_CloudPlanes[2]);
    EXPECT_EQ(sky_->LoadTextures("sky.bmp", "clouds01.tga", "clouds02.tga"), 1);
    SSkyEnvironment env;
    // Black with a factor of 1 gives 0 in each channel, a colour that shows Update() set it while
    // the planes were off.
    env.skyColour = {0, 0, 0};
    env.lightFactors[5] = 1.0f;
    g_fFrameElapsedTime = 100.0f;
    sky_->Update(env);
    EXPECT_EQ(RenderDraws(*sky_, env).size(), 1u);
    // Turned on, the planes show the colour and scroll of the updates made while off.
    g_Settings.ADVANCED.MAPEFFECTS = 1;
    const std::vector<RecordedDraw> draws = RenderDraws(*sky_, env);
    ASSERT_EQ(draws.size(), 3u);  // dome, planes 2 and 1 (plane 3 was never made); no map dome
    EXPECT_EQ(draws[1].Diffuse(0), 0xFF000000u);
    // 100 s x 0.01 = 1, scrolled during the one update made with map effects off.
    EXPECT_NEAR(draws[2].TexCoord(0).x, 1.0f, 1e-4f);
}

TEST_F(SkyTest, APlaneDrawnWithoutTextureIsSwitchedOffForTheRun) {
    g_Settings.ADVANCED.MAPEFFECTS = 1;
    AddSkyFiles();
    Mount();
    CSky& sky = LoadedSky();
    // Plane one exists but has lost its texture. The next Render() skips it and clears its global
    // switch g_bCloudPlaneOn[0].
    sky.m_CloudTextures[0].Reset();
    SSkyEnvironment env;
    EXPECT_EQ(RenderDraws(sky, env).size(), 3u);  // dome, plane 2, map dome
    EXPECT_EQ(g_bCloudPlaneOn[0], 0);
    EXPECT_EQ(g_bCloudPlaneOn[1], 1);
    // A texture loaded later does not bring it back, in this sky or a new one.
    EXPECT_EQ(sky.LoadTextures("sky.bmp", "clouds01.tga", "clouds02.tga"), 1);
    EXPECT_EQ(RenderDraws(sky, env).size(), 3u);
    // The switch is global and not part of a sky. Load() of a new sky therefore leaves plane one
    // out and still returns 1.
    CSky second;
    EXPECT_EQ(second.Load(), 1);
    EXPECT_FALSE(second.m_CloudPlanes[0]);
}

TEST_F(SkyTest, LoadTexturesStopsAtTheFirstMissingFile) {
    AddSkyFiles();
    Mount();
    CSky sky;
    // The order is dome, first cloud, second cloud. clouds02.tga exists but comes after the
    // missing name, so its slot stays empty, while the dome loaded before it is kept.
    EXPECT_EQ(sky.LoadTextures("sky.bmp", "missing.tga", "clouds02.tga"), 0);
    EXPECT_TRUE(sky.m_pDomeTexture);
    EXPECT_FALSE(sky.m_CloudTextures[0]);
    EXPECT_FALSE(sky.m_CloudTextures[1]);
    // Empty names leave their slots empty.
    EXPECT_EQ(sky.LoadTextures("", "clouds01.tga", nullptr), 1);
    EXPECT_FALSE(sky.m_pDomeTexture);
    EXPECT_TRUE(sky.m_CloudTextures[0]);
}

// ---- A frame of the sky ----

TEST_F(SkyTest, ADungeonWithoutItsSkyDrawsNothing) {
    AddSkyFiles();
    Mount();
    CSky& sky = LoadedSky();
    SSkyEnvironment env;
    env.dungeon = 1;
    const size_t mark = device_->Mark();
    sky.Render(env);
    // Lines() covers more than draws: the sky may not even change a state of the device.
    EXPECT_TRUE(device_->Lines(mark).empty());
    // The second flag gives a dungeon its sky back.
    env.dungeonSky = 1;
    EXPECT_FALSE(RenderDraws(sky, env).empty());
}

TEST_F(SkyTest, TheDomeIsLitByAStillLightAndItsProjectionReachesFar) {
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    AddSkyFiles();
    Mount();
    CSky& sky = LoadedSky();
    // The dome's projection uses the field of view and aspect from the settings, with near 0.1 and
    // far 1000000.
    const Matrix far = plat::math::MatrixPerspectiveFovLH(g_Settings.m_fFieldOfView,
                                                          g_Settings.m_fAspect, 0.1f, 1000000.0f);
    for (const int32_t effects : {1, 0}) {
        SCOPED_TRACE(effects);
        g_Settings.ADVANCED.EFFECTS = effects;
        plat::gfx::Light sun;
        // A direction other than zero, so that both the stilled light during the dome and its
        // return afterwards can be seen.
        sun.direction = {0.0f, -1.0f, 0.0f};
        device_->SetLight(0, sun);
        const size_t mark = device_->Mark();
        sky.Render(SSkyEnvironment{});
        // The light and projection in force when the dome is drawn.
        std::string light, projection;
        for (const plat::gfx::RecordedEvent& e : device_->Events(mark)) {
            // Stopping at the first draw leaves the last light and projection set before it, which
            // are those the dome is drawn with.
            if (e.kind == EventKind::Draw) {
                break;
            }
            // rfind with position 0 tests whether the text starts with "light 0".
            if (e.kind == EventKind::Light && e.text.rfind("light 0", 0) == 0) {
                light = e.text;
            }
            if (e.kind == EventKind::Transform && e.text.find("Projection") != std::string::npos) {
                projection = e.text;
            }
        }
        EXPECT_NE(projection.find(plat::gfx::MatrixText(far)), std::string::npos) << projection;
        if (effects != 0) {
            // With EFFECTS on, light 0 has a zero direction while the dome is drawn. With it off,
            // the light is not touched before the draw, so no event is found.
            EXPECT_NE(light.find("dir=(0,0,0)"), std::string::npos) << light;
        } else {
            EXPECT_EQ(light, "");
        }
        plat::gfx::Light after;
        device_->GetLight(0, after);
        // The direction set before the frame is in place again in both cases.
        EXPECT_EQ(after.direction.y, -1.0f);
        EXPECT_TRUE(model_test::MatrixNear(device_->GetTransform(TransformType::Projection),
                                           CRenderDevice::Get().m_matProjection));
    }
}

TEST_F(SkyTest, ACrossFadeDrawsTheNextTexturesWithTheBlendFactor) {
    g_Settings.ADVANCED.MAPEFFECTS = 1;
    g_Settings.ADVANCED.EFFECTS = 1;
    AddSkyFiles();
    Mount();
    CSky& sky = LoadedSky();
    // The second cloud texture stands in as the next one for dome and plane one. Its Id differs
    // from the textures now in those slots, so the draws can be told apart.
    sky.m_pNextDomeTexture = sky.m_CloudTextures[1];
    sky.m_NextCloudTextures[0] = sky.m_CloudTextures[1];
    SSkyEnvironment env;
    env.envTransition = 1;
    env.envBlend = 0.25f;
    const size_t mark = device_->Mark();
    const std::vector<RecordedDraw> draws = RenderDraws(sky, env);
    // Dome twice, plane 2 once (no next texture), plane 1 twice, the map dome.
    ASSERT_EQ(draws.size(), 6u);
    // Current before next: dome in draws 0 and 1, plane two in draw 2, plane one in draws 3 and 4,
    // the map dome in draw 5.
    EXPECT_EQ(draws[1].textures[0], sky.m_pNextDomeTexture->Id());
    EXPECT_EQ(draws[4].textures[0], sky.m_NextCloudTextures[0]->Id());
    EXPECT_EQ(draws[3].textures[0], sky.m_CloudTextures[0]->Id());
    // Factors: (0.25 x 255) << 24 for the incoming half, (0.75 x 255) << 24 for the outgoing.
    const std::string lines = device_->Dump(mark);
    char incoming[16], outgoing[16];
    // 0.25 x 255 = 63.75 is cut to 63 = 0x3F, and 0.75 x 255 = 191.25 to 191 = 0xBF. The dump is
    // searched for the texts 3FFFFFFF and BFFFFFFF.
    std::snprintf(incoming, sizeof(incoming), "%08X", (63u << 24) | 0xFFFFFFu);
    std::snprintf(outgoing, sizeof(outgoing), "%08X", (191u << 24) | 0xFFFFFFu);
    EXPECT_NE(lines.find(incoming), std::string::npos) << lines;
    EXPECT_NE(lines.find(outgoing), std::string::npos) << lines;
}

// ---- Weather ----

TEST_F(SkyTest, WeatherSystemsComeFromTheWeatherFilesTemplates) {
    AddSkyFiles();
    Mount();
    ASSERT_EQ(EffectList[7].LoadFile("Weather.EFT", kEffectFolder), 1);
    CSnow snow;
    CRain rain;
    ASSERT_EQ(snow.Create(), 1);
    ASSERT_EQ(rain.Create(), 1);
    EXPECT_EQ(snow.m_pParticleSystem->m_fRateMax, 50.0f);
    EXPECT_EQ(rain.m_pParticleSystem->m_fRateMax, 200.0f);
    for (const CParticleSystem* s : {snow.m_pParticleSystem.get(), rain.m_pParticleSystem.get()}) {
        // The same row of EffectList that the file was loaded into.
        EXPECT_EQ(s->m_nRow, 7);
        EXPECT_EQ(s->m_vDirection.z, -1.0f);
        EXPECT_EQ(s->m_vUp.y, 1.0f);
        // A new system is idle until Update() sees the weather's active flag.
        EXPECT_EQ(s->m_bEmitForever, 0);
        EXPECT_EQ(s->m_fEmitTime, 0.0f);
    }
    // Rain gets a flat box of 10 by 10 to start from; snow's box is 0 in x.
    EXPECT_EQ(rain.m_pParticleSystem->m_vEmitBox.x, 10.0f);
    EXPECT_EQ(rain.m_pParticleSystem->m_vEmitBox.y, 0.0f);
    EXPECT_EQ(rain.m_pParticleSystem->m_vEmitBox.z, 10.0f);
    EXPECT_EQ(snow.m_pParticleSystem->m_vEmitBox.x, 0.0f);
}

TEST_F(SkyTest, WithoutTheWeatherFileNoSystemIsMade) {
    AddSkyFiles(false);
    Mount();
    CSnow snow;
    CRain rain;
    EXPECT_EQ(snow.Create(), 0);
    EXPECT_EQ(rain.Create(), 0);
    // The pointer stays null after a failed Create(), so code that uses the systems has to allow
    // for that.
    EXPECT_FALSE(snow.m_pParticleSystem);
    EXPECT_FALSE(rain.m_pParticleSystem);
}

TEST_F(SkyTest, WeatherFlagsDriveEmissionAroundThePlayer) {
    AddSkyFiles();
    Mount();
    ASSERT_EQ(EffectList[7].LoadFile("Weather.EFT", kEffectFolder), 1);
    CSky& sky = LoadedSky();
    SSkyEnvironment env;
    env.playerPosition = {10.0f, 2.0f, -4.0f};
    // The active flag is the switch a caller sets; Update() carries it over to the system's
    // m_bEmitForever.
    sky.m_Rain.m_bActive = 1;
    sky.Update(env);
    EXPECT_EQ(sky.m_Rain.m_pParticleSystem->m_bEmitForever, 1);
    EXPECT_EQ(sky.m_Snow.m_pParticleSystem->m_bEmitForever, 0);
    // The player stands at height 2: rain starts 9 above, at 11, and snow 10 above, at 12. The
    // centre moves with the player while the system's own position stays at height 0.
    EXPECT_EQ(sky.m_Rain.m_pParticleSystem->m_vEmitCenter.y, 11.0f);
    EXPECT_EQ(sky.m_Snow.m_pParticleSystem->m_vEmitCenter.y, 12.0f);
    EXPECT_EQ(sky.m_Snow.m_pParticleSystem->m_vEmitCenter.x, 10.0f);
    EXPECT_EQ(sky.m_Rain.m_pParticleSystem->m_vPosition.y, 0.0f);
    sky.m_Rain.m_bActive = 0;
    sky.m_Snow.m_bActive = 1;
    // The flags take effect with the next Update(), in both directions.
    sky.Update(env);
    EXPECT_EQ(sky.m_Rain.m_pParticleSystem->m_bEmitForever, 0);
    EXPECT_EQ(sky.m_Snow.m_pParticleSystem->m_bEmitForever, 1);
}

TEST_F(SkyTest, RainFallsWhileActiveAndWhatIsInTheAirFinishes) {
    AddSkyFiles();
    Mount();
    CSky& sky = LoadedSky();
    SSkyEnvironment env;
    env.playerPosition = {10.0f, 2.0f, -4.0f};
    g_fFrameElapsedTime = 0.1f;
    // Time passes but neither weather is active, so nothing may be emitted.
    sky.Update(env);
    EXPECT_TRUE(sky.m_Rain.m_pParticleSystem->m_Particles.empty());
    sky.m_Rain.m_bActive = 1;
    sky.Update(env);
    const size_t falling = sky.m_Rain.m_pParticleSystem->m_Particles.size();
    EXPECT_GT(falling, 0u);  // 200 per second for a tenth of a second
    EXPECT_TRUE(sky.m_Snow.m_pParticleSystem->m_Particles.empty());
    // Started around the emission centre, within the emission box.
    for (const CParticle& p : sky.m_Rain.m_pParticleSystem->m_Particles) {
        // The emission box of 10 around the player's x of 10, with 0.5 to spare.
        EXPECT_NEAR(p.m_vPosition.x, 10.0f, 10.5f);
        EXPECT_NEAR(p.m_vPosition.z, -4.0f, 10.5f);
    }
    // Switching off stops new drops and does not clear the old ones. The short frame of 0.01 s
    // keeps them from running out before the check.
    sky.m_Rain.m_bActive = 0;
    g_fFrameElapsedTime = 0.01f;
    sky.Update(env);
    EXPECT_FALSE(sky.m_Rain.m_pParticleSystem->m_Particles.empty());
    // No more than before, so nothing was added after the switch.
    EXPECT_LE(sky.m_Rain.m_pParticleSystem->m_Particles.size(), falling);
    // Drawn only with EFFECTS.
    g_Settings.ADVANCED.EFFECTS = 0;
    // The particles are the same in both calls; the setting decides whether RenderWeather() draws
    // them.
    size_t mark = device_->Mark();
    sky.RenderWeather(env);
    EXPECT_TRUE(device_->Draws(mark).empty());
    g_Settings.ADVANCED.EFFECTS = 1;
    mark = device_->Mark();
    sky.RenderWeather(env);
    EXPECT_FALSE(device_->Draws(mark).empty());
}

// ---- Lens flare ----

class LensflareTest : public SkyTest {
protected:
    void SetUp() override {
        SkyTest::SetUp();
        AddSkyFiles();
        Mount();
        ASSERT_EQ(flare_.Load(), 1);
        // Set after Load(), because a successful Load() puts the intensity back to 0 and a flare
        // without intensity is not drawn.
        flare_.m_fIntensity = 1.0f;
        // The aspect enters the height of the flare's squares, see 1.25 in the expected values.
        g_Settings.m_fAspect = 1.25f;
    }
    // A view that leaves the sun straight ahead and a projection that moves it to (x, y) on
    // the screen.
    std::vector<RecordedDraw> DrawWithSunAt(float x, float y, float viewZ = 1.0f) {
        Matrix view = plat::math::MatrixIdentity();
        // The sun lies at (0, 0, 10000), so a viewZ of -1 puts it behind the eye.
        view.m[2][2] = viewZ;
        // Scaling by 0 removes the sun's own x and y, and 10000 x 0.0001 gives depth 1. Row 3 then
        // adds (x, y) as a translation. w stays 1, so x and y arrive as screen coordinates
        // unchanged.
        Matrix projection = plat::math::MatrixScaling(0.0f, 0.0f, 0.0001f);
        projection.m[3][0] = x;
        projection.m[3][1] = y;
        device_->SetTransform(TransformType::View, view);
        device_->SetTransform(TransformType::Projection, projection);
        const size_t mark = device_->Mark();
        flare_.Render();
        return device_->Draws(mark);
    }
    CLensflare flare_;
};

TEST_F(LensflareTest, SevenElementsInTableOrderWithTheirColoursAndPlaces) {
    const std::vector<RecordedDraw> draws = DrawWithSunAt(0.5f, -0.2f);
    ASSERT_EQ(draws.size(), 7u);
    const int textures[] = {4, 0, 1, 5, 5, 5, 5};
    // Places on the line from the sun at 0 to the middle of the screen at 1.
    const float positions[] = {0, 0, 0, 0.4f, 0.32f, 0.46f, 0.8f};
    const float halfSizes[] = {0.6f, 0.25f, 0.2f, 0.2f, 0.05f, 0.1f, 0.06f};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const RecordedDraw& d = draws[static_cast<size_t>(i)];
        EXPECT_EQ(d.textures[0], flare_.m_Textures[static_cast<size_t>(textures[i])]->Id());
        EXPECT_EQ(d.type, PrimitiveType::TriangleStrip);
        EXPECT_TRUE(d.userMemory);
        // Element 3 has position 0.4, so with the sun at (0.5, -0.2) its centre is (0.3, -0.12).
        const float cx = 0.5f * (1 - positions[i]), cy = -0.2f * (1 - positions[i]);
        // The half height is the half width x (pi / 2) / aspect: for 0.2 this is 0.2 x 1.5708 /
        // 1.25 = 0.2513.
        const float hy = halfSizes[i] * 1.5707964f / 1.25f;
        EXPECT_NEAR(d.Position(0).x, cx - halfSizes[i], 1e-5f);
        EXPECT_NEAR(d.Position(0).y, cy - hy, 1e-5f);
        EXPECT_NEAR(d.Position(1).y, cy + hy, 1e-5f);
        EXPECT_NEAR(d.Position(2).x, cx + halfSizes[i], 1e-5f);
        EXPECT_EQ(d.Position(3).z, 0.8f);
        EXPECT_EQ(d.TexCoord(1).y, 1.0f);
        EXPECT_EQ(d.TexCoord(2).x, 1.0f);
    }
    EXPECT_EQ(draws[1].Diffuse(0), 0xFFFFFFFFu);
    // The products are cut and not rounded: 76 = 0x4C and 25 = 0x19.
    EXPECT_EQ(draws[2].Diffuse(0), 0xFF4C1900u);  // 0.3 x 255 = 76.5, 0.1 x 255 = 25.5
    // Added, one to one, without depth; depth is back on afterwards.
    EXPECT_EQ(device_->GetRenderState(RenderState::SrcBlend), static_cast<uint32_t>(Blend::One));
    EXPECT_EQ(device_->GetRenderState(RenderState::DestBlend), static_cast<uint32_t>(Blend::One));
    EXPECT_EQ(device_->GetRenderState(RenderState::ZEnable), 1u);
    // Render() leaves the render device's own view matrix on the device, so DrawWithSunAt() sets
    // its view anew for each call.
    EXPECT_TRUE(model_test::MatrixNear(device_->GetTransform(TransformType::View),
                                       CRenderDevice::Get().m_matView));
}

TEST_F(LensflareTest, ASunNearTheEdgeDimsAndFarOffOrBehindDrawsNothing) {
    // Past 1 on an axis the intensity loses the excess divided by 0.2, and the losses of both axes
    // add up. (1.05, 1.1) loses 0.25 and 0.5 and keeps 0.25, which is 63 = 0x3F. (1.15, 1.15)
    // loses 1.5 and is not drawn.
    struct Case {
        float x, y;
        size_t draws;
        uint32_t whiteElement;  // colour of the element with (1, 1, 1)
    } cases[] = {
        {1.1f, 0.0f, 7, 0xFF7F7F7F},  // intensity 0.5: 127.5 truncated
        {-1.1f, 0.0f, 7, 0xFF7F7F7F}, {0.0f, 1.1f, 7, 0xFF7F7F7F},
        {1.05f, 1.1f, 7, 0xFF3F3F3F},  // both axes: 0.25
        {1.15f, 1.15f, 0, 0},          // below 0
        {1.25f, 0.0f, 0, 0},          {0.0f, -1.25f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const std::vector<RecordedDraw> draws = DrawWithSunAt(c.x, c.y);
        ASSERT_EQ(draws.size(), c.draws);
        // Without draws there is no element 1 to look at.
        if (c.draws != 0) {
            EXPECT_EQ(draws[1].Diffuse(0), c.whiteElement);
        }
    }
    EXPECT_TRUE(DrawWithSunAt(0.0f, 0.0f, -1.0f).empty());  // the sun behind the eye
}

TEST_F(LensflareTest, RenderWeatherDrawsTheFlareOnlyUnderOpenSkyWithEffects) {
    CSky& sky = LoadedSky();
    sky.m_Lensflare.m_fIntensity = 1.0f;
    // The same projection as in DrawWithSunAt() with the sun in the middle of the screen.
    Matrix projection = plat::math::MatrixScaling(0.0f, 0.0f, 0.0001f);
    // The first row meets all the conditions and draws the seven elements; each other row breaks
    // exactly one of them. An eye height of 0 already counts as under water. No weather is active,
    // so the draws counted are the flare's.
    struct Case {
        const char* what;
        int32_t effects;
        float eye;
        int32_t dungeon, skyEnabled;
        float intensity;
        size_t draws;
    } cases[] = {
        {"open sky", 1, 5.0f, 0, 1, 1.0f, 7},    {"effects off", 0, 5.0f, 0, 1, 1.0f, 0},
        {"under water", 1, 0.0f, 0, 1, 1.0f, 0}, {"dungeon", 1, 5.0f, 1, 1, 1.0f, 0},
        {"no sky", 1, 5.0f, 0, 0, 1.0f, 0},      {"no intensity", 1, 5.0f, 0, 1, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Settings.ADVANCED.EFFECTS = c.effects;
        // Set for each row, since a flare that was drawn changes the view on the device.
        device_->SetTransform(TransformType::View, plat::math::MatrixIdentity());
        device_->SetTransform(TransformType::Projection, projection);
        sky.m_Lensflare.m_fIntensity = c.intensity;
        SSkyEnvironment env;
        env.eyeHeight = c.eye;
        env.dungeon = c.dungeon;
        env.skyEnabled = c.skyEnabled;
        const size_t mark = device_->Mark();
        sky.RenderWeather(env);
        EXPECT_EQ(device_->Draws(mark).size(), c.draws);
    }
}

TEST_F(SkyTest, LensflareLoadStopsAtAMissingImageAndKeepsLoadedOnes) {
    for (int i = 0; i < kLensflareTextures; ++i) {
        // Image 3 is left out. The later ones do exist, so the empty slot 4 below shows that
        // Load() stopped and did not just skip one.
        if (i != 3) {
            char name[40];
            std::snprintf(name, sizeof(name), "Lensflare/flare%d.jpg", i);
            AddFile(name, WriteJpeg(8, 8, SolidTexels(8, 8, 0xFFFFFFFF)));
        }
    }
    Mount();
    CLensflare flare;
    // A value other than 0, so the check at the end sees the reset.
    flare.m_fIntensity = 0.5f;
    EXPECT_EQ(flare.Load(), 0);
    EXPECT_TRUE(flare.m_Textures[2]);
    EXPECT_FALSE(flare.m_Textures[3]);
    EXPECT_FALSE(flare.m_Textures[4]);
    // A slot already filled is not loaded again.
    flare.m_Textures[3] = flare.m_Textures[0];
    const plat::gfx::ITexture* first = flare.m_Textures[0].Get();
    EXPECT_EQ(flare.Load(), 1);
    // The same pointer as before the second Load(): the texture was kept and not replaced.
    EXPECT_EQ(flare.m_Textures[0].Get(), first);
    EXPECT_TRUE(flare.m_Textures[6]);
    // A completed Load() also places the sun and sets the intensity to 0, so callers have to set
    // the intensity afterwards.
    EXPECT_EQ(flare.m_vSunPosition.z, 10000.0f);
    EXPECT_EQ(flare.m_fIntensity, 0.0f);
}

}  // namespace
}  // namespace effect_test
