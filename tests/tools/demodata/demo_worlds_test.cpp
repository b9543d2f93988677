// The demo's worlds and sky read back through the world manager: the set-up finds every sky file,
// the lobby's background worlds load, and the practice zone's map change loads its world and its
// environment.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "app/sound/world_sounds.h"
#include "effect/effect_list.h"
#include "scene/entity/ent_door.h"
#include "tests/world/world_fixture.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"

namespace {

using velmor::demo::BuildDemoData;
using velmor::demo::DemoData;
using velmor::demo::DemoFile;
using velmor::demo::kDemoBirdSamples;
using velmor::demo::kDemoDoor;
using velmor::demo::kDemoHealGlowEffect;
using velmor::demo::kDemoHitSparkEffect;
using velmor::demo::kDemoLakeDepth;
using velmor::demo::kDemoLakeRadius;
using velmor::demo::kDemoLakeSample;
using velmor::demo::kDemoLakeX;
using velmor::demo::kDemoLakeZ;
using velmor::demo::kDemoMeadowHeight;
using velmor::demo::kDemoMeadowMusic;
using velmor::demo::kDemoMeadowX;
using velmor::demo::kDemoMeadowZ;
using velmor::demo::kDemoZone;
using velmor::demo::kDemoZoneAmbience;
using velmor::demo::kDemoZoneMusic;
using velmor::demo::kDemoZoneSize;

class DemoWorldsTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        for (const DemoFile& file : BuildDemoData().archiveFiles) {
            AddFile(file.path, file.bytes);
        }
        WorldTest::SetUp();
        g_Settings.ADVANCED.MAPEFFECTS = 1;
        g_Settings.ADVANCED.EFFECTS = 1;
        // The start scene loads the weather's row before the world's set-up.
        ASSERT_EQ(EffectList[7].LoadFile("Weather.EFT", "data/Effect"), 1);
    }

    // The log lines that name a file below a folder.
    std::vector<std::string> LinesAbout(const std::string& folder) const {
        std::vector<std::string> found;
        for (const std::string& line : logLines_) {
            if (line.find(folder) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
};

TEST_F(DemoWorldsTest, TheSetUpFindsTheWholeSky) {
    ASSERT_TRUE(World().Init());
    EXPECT_TRUE(LinesAbout("sky").empty()) << testing::PrintToString(LinesAbout("sky"));
    EXPECT_TRUE(LinesAbout("Lensflare").empty()) << testing::PrintToString(LinesAbout("Lensflare"));
    EXPECT_TRUE(World().sky->m_pDomeTexture);
}

TEST_F(DemoWorldsTest, TheLobbyWorldsAndThePracticeZoneLoad) {
    ASSERT_TRUE(World().Init());
    for (const char* name : {"select_A.wld", "select_B.wld", "Login.wld"}) {
        World().ClearWorld(false);
        EXPECT_TRUE(World().LoadWorldFile(name, nullptr)) << name;
        EXPECT_EQ(World().isDungeon, 1) << name;
    }
    World().ClearWorld(true);
    ASSERT_TRUE(World().ChangeMap(kDemoZone)) << testing::PrintToString(logLines_);
    // A field: flat in the meadow, hills beyond it.
    EXPECT_EQ(World().isDungeon, 0);
    EXPECT_EQ(World().worldSize, kDemoZoneSize);
    EXPECT_NEAR(World().GetGroundHeight(kDemoMeadowX, kDemoMeadowZ), kDemoMeadowHeight, 0.01f);
    EXPECT_GT(World().GetGroundHeight(kDemoMeadowX + 200.0f, kDemoMeadowZ + 200.0f), 1.0f);
    // The lake: below the water's level (0) in its middle, the meadow again past its rim.
    EXPECT_LT(World().GetGroundHeight(kDemoLakeX, kDemoLakeZ), -kDemoLakeDepth * 0.6f);
    EXPECT_LT(World().GetGroundHeight(kDemoLakeX + kDemoLakeRadius * 0.5f, kDemoLakeZ), 0.0f);
    EXPECT_NEAR(World().GetGroundHeight(kDemoLakeX + kDemoLakeRadius + 2.0f, kDemoLakeZ),
                kDemoMeadowHeight, 0.01f);
    EXPECT_EQ(World().envKeys.size(), 1u);
    EXPECT_EQ(World().envIndex, 0) << "the one record holds the whole day";
    EXPECT_TRUE(World().sky->m_pMapDomeTexture);
    EXPECT_TRUE(LinesAbout("world").empty()) << testing::PrintToString(LinesAbout("world"));
}

// The zone's scenery as its world file places it: the hut, two rocks and two trees each with
// its model and texture, the hut's door, and the sounds: the meadow's music area, the bird calls
// over the meadow and the lake's emitter at its middle.
TEST_F(DemoWorldsTest, TheZonePlacesItsSceneryDoorAndSounds) {
    ASSERT_TRUE(World().Init());
    World().ClearWorld(true);
    ASSERT_TRUE(World().ChangeMap(kDemoZone)) << testing::PrintToString(logLines_);
    const struct {
        int manager;
        int32_t placed;
    } groups[] = {{0, 1}, {1, 2}, {2, 2}, {3, 0}};
    for (const auto& g : groups) {
        auto& manager = World().staticManagers[g.manager];
        EXPECT_EQ(manager.entityCount, g.placed) << "group " << g.manager;
        EXPECT_EQ(manager.modelCount, g.placed > 0 ? 1 : 0) << "group " << g.manager;
        if (g.placed > 0) {
            const SStaticModel* model = manager.modelList.At(0);
            ASSERT_NE(model, nullptr);
            ASSERT_FALSE(model->parts.empty());
            EXPECT_NE(model->parts[0].texture, nullptr) << "group " << g.manager;
        }
    }
    EXPECT_EQ(World().doorManager.doorCount, 1);
    const SEntDoor* door = World().doorManager.doorList.At(0);
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(door->position.x, kDemoDoor.x, 0.01f);
    EXPECT_NEAR(door->position.z, kDemoDoor.z, 0.01f);

    EXPECT_EQ(g_WorldSounds.GetMusicNames(), (std::vector<std::string>{kDemoMeadowMusic}));
    ASSERT_EQ(g_WorldSounds.GetAreas().size(), 1u);
    EXPECT_EQ(
        g_WorldSounds.GetSampleNames(),
        (std::vector<std::string>{kDemoBirdSamples[0], kDemoBirdSamples[1], kDemoLakeSample}));
    ASSERT_EQ(g_WorldSounds.GetEmitters().size(), 1u);
    EXPECT_EQ(g_WorldSounds.GetEmitters()[0].position.x, kDemoLakeX);
    EXPECT_EQ(g_WorldSounds.GetEmitters()[0].position.z, kDemoLakeZ);
    EXPECT_TRUE(LinesAbout("entity").empty()) << testing::PrintToString(LinesAbout("entity"));
}

// Every sound the zone names is in the archive: the zone's music and ambient loop (chosen by the
// zone's id), the music area's and the samples'.
TEST_F(DemoWorldsTest, EverySoundTheZoneNamesIsThere) {
    std::vector<std::string> paths = {std::string("sound/music/") + kDemoZoneMusic,
                                      std::string("sound/music/") + kDemoZoneAmbience,
                                      std::string("sound/music/") + kDemoMeadowMusic,
                                      std::string("sound/back/") + kDemoLakeSample};
    for (const char* bird : kDemoBirdSamples) {
        paths.push_back(std::string("sound/back/") + bird);
    }
    EXPECT_EQ(std::string(ZoneAmbience(kDemoZone)), kDemoZoneAmbience);
    const DemoData data = BuildDemoData();
    for (const std::string& path : paths) {
        const auto found = std::find_if(data.archiveFiles.begin(), data.archiveFiles.end(),
                                        [&](const DemoFile& f) { return f.path == path; });
        ASSERT_NE(found, data.archiveFiles.end()) << path;
        EXPECT_EQ(std::string(found->bytes.begin(), found->bytes.begin() + 4), "RIFF") << path;
    }
}

// The fight's effects load into their rows: the hit spark with an effect for each hit kind,
// the heal glow with its one.
TEST_F(DemoWorldsTest, TheHitSparkAndTheHealGlowLoad) {
    ASSERT_EQ(EffectList[2].LoadFile(kDemoHitSparkEffect, "data/Effect"), 1);
    EXPECT_EQ(EffectList[2].m_Effects.size(), 4u);
    ASSERT_EQ(EffectList[2].m_Textures.size(), 1u);
    EXPECT_NE(EffectList[2].m_Textures[0], nullptr) << "the spark's texture";
    ASSERT_EQ(EffectList[76].LoadFile(kDemoHealGlowEffect, "data/Effect"), 1);
    EXPECT_EQ(EffectList[76].m_Effects.size(), 1u);
    EXPECT_TRUE(LinesAbout("Effect").empty()) << testing::PrintToString(LinesAbout("Effect"));
    EffectList[2].Release();
    EffectList[76].Release();
}

}  // namespace
