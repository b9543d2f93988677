// The world's one-time set-up: its steps in their order, the weather effects from the weather
// table, the managers' quadtrees and modes, the terrain's pool, parameters and camera, the plain
// sea, the full-screen quad, the scene textures' size and extension, the wind and the reflection
// texture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/render/render_device.h"
#include "effect/sky.h"
#include "scene/core/scene_texture.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"
#include "tests/world/world_fixture.h"
#include "tools/writers/effect_table_writer.h"

namespace world_test {
namespace {

// Brings the world up on demand instead of before the test body. Each test adds its files, then
// calls SetUpWith, which runs the base set-up, and then calls World().Init() itself, so settings
// and globals that Init reads can be changed in between. A test that skips SetUpWith would still
// reach the base TearDown.
class WorldSetupTest : public WorldTest {
protected:
    void SetUpWith(bool weatherTable) {
        if (weatherTable) {
            // The rate, rise and lifetime differ from what the tests expect of effects 0 to 5, so
            // a value that came from the row can be told from one the set-up put over it.
            EffectTableEntrySpec flake;
            flake.rate = 7;
            flake.rise = -3.0f;
            flake.lifetime = 900;
            flake.textureName = u"ground.tga";
            EffectTableSpec spec;
            spec.rows = {{1, {flake}, {}}, {2, {flake}, {}}, {3, {flake}, {}}};
            AddFile("effect/Weather.Seff", WriteEffectTable(spec));
        }
        WorldTest::SetUp();
        ResetSkyForTests();  // every cloud plane wanted
    }
    // Left empty because gtest calls SetUp before the test body, when the test has not yet said
    // whether it wants the weather table or added its own files.
    void SetUp() override {}
    void TearDown() override { WorldTest::TearDown(); }
};

TEST_F(WorldSetupTest, WeatherEffectsTakeTheirLookFromTheTableAndStartDisabled) {
    SetUpWith(true);
    ASSERT_TRUE(World().Init());
    struct Case {
        int index;
        int32_t rate;
        uint8_t shape;
        float radius, rise;
        int32_t lifetime;
        uint8_t grey;
    };
    // Effects 0 and 2 differ in rate alone, 50 against 120, and so do 3 and 5, 120 against 480.
    // None of these rates is the row's 7, so the set-up replaces the row's numbers here.
    const Case cases[] = {{0, 50, 2, 400.0f, -25.0f, 7000, 255},
                          {2, 120, 2, 400.0f, -25.0f, 7000, 255},
                          {3, 120, 3, 250.0f, -500.0f, 1500, 128},
                          {5, 480, 3, 250.0f, -500.0f, 1500, 128}};
    for (const Case& c : cases) {
        ASSERT_NE(World().weatherEffects[c.index], nullptr) << c.index;
        const CWeaponEffectEmitter& e = *World().weatherEffects[c.index]->m_Emitters.front();
        EXPECT_EQ(e.m_nRate, c.rate) << c.index;
        EXPECT_EQ(e.m_byShape, c.shape) << c.index;
        EXPECT_FLOAT_EQ(e.m_fRadius, c.radius) << c.index;
        EXPECT_FLOAT_EQ(e.m_fRise, c.rise) << c.index;
        EXPECT_EQ(e.m_nLifetime, c.lifetime) << c.index;
        EXPECT_EQ(e.m_byRed, c.grey) << c.index;
        EXPECT_FLOAT_EQ(e.m_fHalfSize, 1.5686275f) << c.index;
        EXPECT_EQ(e.m_bDisabled, 1) << c.index;
    }
    // Unlike the effects above, this one keeps the row's rate and rise: 7 and -3 arrive as the
    // flake gave them.
    const CWeaponEffectEmitter& ground = *World().weatherEffects[6]->m_Emitters.front();
    EXPECT_EQ(ground.m_nRate, 7) << "the row's own";
    EXPECT_FLOAT_EQ(ground.m_fRise, -3.0f);
    EXPECT_EQ(ground.m_byShape, 4);
    EXPECT_FLOAT_EQ(ground.m_fRadius, 100.0f);
    EXPECT_EQ(ground.m_bSnapToGround, 1);
    EXPECT_EQ(ground.m_bDisabled, 1);

    // A second set-up keeps the effects it made.
    CWeaponEffect* first = World().weatherEffects[0].get();
    World().Init();
    EXPECT_EQ(World().weatherEffects[0].get(), first);
}

TEST_F(WorldSetupTest, WithoutTheWeatherTableNoWeatherEffectExistsAndAWeatherChangesNothing) {
    SetUpWith(false);
    g_Settings.ADVANCED.EFFECTS = 0;
    ASSERT_TRUE(World().Init());
    for (const auto& effect : World().weatherEffects) {
        EXPECT_EQ(effect, nullptr);
    }
    // Every effect slot is null at this point, so ending the announcement has to get by without an
    // emitter to switch and still leave the state at 2.
    World().weatherAnnouncement = {1, 0, 2, 0};
    World().EndWeatherAnnouncement();
    EXPECT_EQ(World().weatherAnnouncement.state, 2);
    EXPECT_EQ(World().reflectionTexture, nullptr) << "EFFECTS off";
}

TEST_F(WorldSetupTest, ManagersFileIntoTheirQuadtreesWithTheirModes) {
    SetUpWith(false);
    ASSERT_TRUE(World().Init());
    const int32_t modes[4] = {1, 1, 3, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(World().staticManagers[i].quadtree, &World().quadTrees[i]);
        EXPECT_EQ(World().staticManagers[i].collisionMode, modes[i]);
    }
    EXPECT_EQ(World().animationManagers[0].collisionMode, 3);
    EXPECT_EQ(World().animationManagers[1].quadtree, &World().quadTrees[5]);
    EXPECT_EQ(World().dungeonEntityManager.quadtree, &World().quadTrees[6]);
    EXPECT_EQ(World().dungeonEntityManager.collisionMode, 1);
    // The animate manager takes static manager 0 as its source and files into that manager's own
    // tree, so quadtree 0 is shared by both.
    EXPECT_EQ(World().animateManager.staticSource, &World().staticManagers[0]);
    EXPECT_EQ(World().animateManager.quadtree, &World().quadTrees[0]);
    EXPECT_EQ(World().wind.direction.y, 0.0f);
    EXPECT_EQ(World().wind.strength, 1.0f);
    EXPECT_EQ(ClothWind(), &World().wind) << "the cloth reads the world's wind";
    // The cloth holds a bare pointer into the world; clearing it keeps later tests from reading
    // this world's wind.
    SetClothWind(nullptr);
    EXPECT_EQ(g_TerrainParams.heightOffset, -200.0f);
    EXPECT_EQ(g_TerrainParams.splitDistance, 75.0f);
    EXPECT_NE(World().reflectionTexture, nullptr) << "EFFECTS on";
}

// Every step that leaves a trace on the device, each told apart by what it makes: a texture of
// its own size for each file.
TEST_F(WorldSetupTest, TheStepsRunInTheirOrder) {
    // The files hold TGA data whatever their extension says; their size is what identifies them in
    // the device's log.
    const auto image = [](uint32_t w, uint32_t h) {
        return WriteTga(w, h, SolidTexels(w, h, 0xFF203040));
    };
    AddFile("effect/dds/snow2008_1.bmp", image(2, 2));
    AddFile("sky/sky.bmp", image(8, 8));
    AddFile("interface/Common/count2.TGA", image(16, 16));
    AddFile("interface/Statusminibar/mon_not_ex.tga", image(32, 32));
    AddFile("Item/DDS/reflection.dds", image(64, 64));
    AddFile("interface/Common/count3.tga", image(128, 128));
    SetUpWith(true);
    // Both settings decide whether a step happens at all: with the reflective water on there is no
    // plain sea buffer, and with EFFECTS off there is no reflection texture.
    g_Settings.VIDEO.WATER = 0;
    g_Settings.ADVANCED.EFFECTS = 1;
    // Marked after the fixture's own set-up, so the lines searched below come from Init alone.
    const size_t mark = device_->Mark();
    ASSERT_TRUE(World().Init());
    const std::vector<std::string> lines = device_->Lines(mark);
    // Gives the index of the first line containing the text, so each text must be distinctive:
    // "2x2" does not occur in "32x32", nor "8x8" in "128x128". A text that is not found fails here
    // and yields the line count.
    const auto at = [&lines](const std::string& what) {
        const auto found = std::find_if(lines.begin(), lines.end(), [&what](const std::string& l) {
            return l.find(what) != std::string::npos;
        });
        EXPECT_NE(found, lines.end()) << what;
        return found - lines.begin();
    };
    // Buffers are recognised by byte size and vertex format. Xyz, diffuse and one texture pair
    // take 12 + 4 + 8 = 24 bytes, so 96 is four vertices and 144 is six; with XyzRhw a vertex
    // takes 28, so the screen quad's 112 is four.
    const std::vector<std::pair<const char*, std::string>> steps = {
        {"projection", "transform Projection"},
        {"sky objects", "96 WriteOnly Xyz|Diffuse|Tex1 SystemMem"},
        {"terrain pool and buffers", "216000 WriteOnly Xyz|Tex1"},
        {"plain water", "144 WriteOnly Xyz|Diffuse|Tex1"},
        {"weather texture", "2x2"},
        {"screen quad", "112 WriteOnly XyzRhw|Diffuse|Tex1"},
        {"default sky", "8x8"},
        {"floating-number digits", "16x16"},
        {"interface images", "32x32"},
        {"light 1 off", "lightenable 1 false"},
        {"reflection texture", "64x64"},
        {"number digits of the world", "256x16"},
    };
    // Comparing neighbours is enough: if each step comes before the next, the whole order holds.
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_LT(at(steps[i - 1].second), at(steps[i].second))
            << steps[i - 1].first << " before " << steps[i].first;
    }
}

TEST_F(WorldSetupTest, TheSceneEngineIsReadyForAWorld) {
    SetUpWith(false);
    g_Settings.m_nTextureSizeLimit = 64;
    const int32_t screen[2] = {g_nScreenWidth, g_nScreenHeight};
    g_nScreenWidth = 640;
    g_nScreenHeight = 480;
    SRenderContext::Get()->camera = nullptr;
    // Filled with non-zero values so that the zeros checked after Init can only come from Init.
    World().sunLight = {{200, 200, 255, 5}, {1, 2, 3}, 3000, 77};
    ASSERT_TRUE(World().Init());
    EXPECT_EQ(World().sunLight.colour[3], 0) << "no light flash";
    EXPECT_EQ(World().sunLight.position.x, 0.0f);
    EXPECT_EQ(World().sunLight.duration, 0u);
    EXPECT_EQ(World().sunLight.startTick, 0u);
    EXPECT_GE(g_TerrainNodePool.freeCount, 10000);
    EXPECT_EQ(g_pTerrainCamera, &g_Camera);
    // The terrain's far plane stands 1024 units from the eye.
    const plat::math::Plane& far = g_TerrainFrustum.planes[1];
    const Vec3& eye = g_Camera.m_vEye;
    // Distance from a point to a plane, divided by the normal's length so that the plane need not
    // be normalised.
    EXPECT_NEAR(std::abs(far.a * eye.x + far.b * eye.y + far.c * eye.z + far.d) /
                    std::sqrt(far.a * far.a + far.b * far.b + far.c * far.c),
                1024.0f, 0.5f);
    EXPECT_EQ(SRenderContext::Get()->camera, &g_Camera);
    EXPECT_EQ(g_nSceneTextureSize, 64);
    g_nSceneTextureSize = -1;

    // Scene textures and the terrain's detail textures are read as .dds.
    char name[32] = "bark.tga";
    // The cache rewrites the extension in the caller's buffer, which is why the name is a writable
    // array passed with its size.
    g_SceneTextureCache.FindOrLoad("data/entity/tree", name, sizeof name);
    EXPECT_STREQ(name, "bark.dds");
    EXPECT_TRUE(g_TerrainDraw.overrideExtension);
    EXPECT_STREQ(g_TerrainDraw.extension, "dds");
    char second[32] = "leaf.tga";
    g_SceneTextureCache2.FindOrLoad("data/entity/tree", second, sizeof second);
    EXPECT_STREQ(second, "leaf.dds");
    // The caches and the terrain's override are global, so they are switched off again for the
    // tests that follow.
    g_SceneTextureCache.SetOverrideExtension(false, "");
    g_SceneTextureCache2.SetOverrideExtension(false, "");
    SetTerrainExtensionOverride(false, "");

    // The quad covers the screen's pixel centres, (0, 0) to (1, 1) in texture space.
    const SMeshPart& quad = World().screenQuad;
    ASSERT_TRUE(quad.vertexBuffer);
    EXPECT_EQ(quad.screenWidth, 640);
    EXPECT_EQ(quad.screenHeight, 480);
    g_nScreenWidth = screen[0];
    g_nScreenHeight = screen[1];
    void* data = nullptr;
    ASSERT_TRUE(plat::gfx::Succeeded(quad.vertexBuffer->Lock(0, 0, &data, 0)));
    // Seven floats a vertex: x, y, z, rhw, the packed colour, then u and v in columns 5 and 6.
    float v[4][7];
    std::memcpy(v, data, sizeof v);
    quad.vertexBuffer->Unlock();
    EXPECT_EQ(v[1][0], -0.5f);  // top left
    EXPECT_EQ(v[1][1], -0.5f);
    EXPECT_EQ(v[1][5], 0.0f);
    // Direct3D 9 puts pixel centres on whole coordinates, so the corners shift by half a pixel:
    // 640 - 0.5 = 639.5 and 480 - 0.5 = 479.5.
    EXPECT_EQ(v[2][0], 639.5f);  // bottom right
    EXPECT_EQ(v[2][1], 479.5f);
    EXPECT_EQ(v[2][5], 1.0f);
    EXPECT_EQ(v[2][6], 1.0f);
}

TEST_F(WorldSetupTest, ThePlainSeaOnlyWithoutTheReflectiveWater) {
    SetUpWith(false);
    for (const int32_t water : {0, 1}) {
        SCOPED_TRACE(water);
        // Each pass needs a fresh world; otherwise the sea quad made with WATER 0 could still be
        // there when the second pass expects none.
        ResetWorldMgrForTests();
        g_Settings.VIDEO.WATER = water;
        ASSERT_TRUE(World().Init());
        const SWaterSurface& sea = World().sea.surface;
        if (water == 0) {
            EXPECT_EQ(sea.extent, 1024.0f);
            EXPECT_EQ(sea.tiling, 256.0f);
            EXPECT_EQ(sea.frames.size(), 32u);
            EXPECT_EQ(sea.elapsed, 0);
            EXPECT_EQ(sea.frame, 0);
            EXPECT_EQ(sea.frameCount, 0);
        } else {
            EXPECT_FALSE(sea.quad.vertexBuffer) << "the reflective water draws the sea";
        }
    }
    // The loop ends with WATER at 1, and the setting is global.
    g_Settings.VIDEO.WATER = 0;
}

}  // namespace
}  // namespace world_test
