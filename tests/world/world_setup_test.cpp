// The world's one-time set-up: the weather effects from the weather table, the managers'
// quadtrees and modes, the terrain parameters, the wind and the reflection texture.

#include <gtest/gtest.h>

#include "scene/terrain/roam_scene.h"
#include "tests/world/world_fixture.h"
#include "tools/writers/effect_table_writer.h"

namespace world_test {
namespace {

class WorldSetupTest : public WorldTest {
protected:
    void SetUpWith(bool weatherTable) {
        if (weatherTable) {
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
    }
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
    EXPECT_EQ(World().animateManager.staticSource, &World().staticManagers[0]);
    EXPECT_EQ(World().animateManager.quadtree, &World().quadTrees[0]);
    EXPECT_EQ(World().wind.direction.y, 0.0f);
    EXPECT_EQ(World().wind.strength, 1.0f);
    EXPECT_EQ(g_TerrainParams.heightOffset, -200.0f);
    EXPECT_EQ(g_TerrainParams.splitDistance, 75.0f);
    EXPECT_NE(World().reflectionTexture, nullptr) << "EFFECTS on";
}

}  // namespace
}  // namespace world_test
