// The demo's worlds and sky read back through the world manager: the set-up finds every sky file,
// the lobby's background worlds load, and the practice zone's map change loads its world and its
// environment.

#include <gtest/gtest.h>

#include <string>

#include "app/settings/settings.h"
#include "effect/effect_list.h"
#include "tests/world/world_fixture.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"

namespace {

using namespace velmor::demo;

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
    EXPECT_NEAR(World().GetGroundHeight(kDemoMeadowX, kDemoMeadowZ), 0.0f, 0.01f);
    EXPECT_GT(World().GetGroundHeight(kDemoMeadowX + 200.0f, kDemoMeadowZ + 200.0f), 1.0f);
    EXPECT_EQ(World().envKeys.size(), 1u);
    EXPECT_EQ(World().envIndex, 0) << "the one record holds the whole day";
    EXPECT_TRUE(World().sky->m_pMapDomeTexture);
    EXPECT_TRUE(LinesAbout("world").empty()) << testing::PrintToString(LinesAbout("world"));
}

}  // namespace
