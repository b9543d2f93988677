// The demo's first-use tips end to end, in one client run: with the tips' switches on as a fresh
// installation reads them, the mouse's and the moving tip open by themselves, the skill sheet,
// the inventory and the quest journal each bring their tip, and the level the server gives for
// the straw boar brings the level-up tip; each is closed after its question and stays seen:
// FALSE under its key in CONFIG.INI. Then the old tusker's kill takes the player to level 20 and
// the level tip opens with its text and picture, and closes by its button. (Named as the OpenGL tests are: the leak checker cannot
// follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/ini_file.h"
#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;
using velmor::test::ReadFileText;

constexpr uint32_t kNear = 8;

TEST(GlDemoTipsTest, EachFirstUseTipShowsByItsTriggerAndIsClosedForGoodThenTheLevelTip) {
    WorldRoadRun run("tips,leveltip");
    SCOPED_TRACE(RoadTrace(run.options));
    ASSERT_GT(run.client, 0) << run.error;

    struct Tip {
        int kind;
        const char* key;
        int pages;
        const char* picture;
    };
    // In the order the part brings them.
    const Tip tips[] = {{0, "MOUSE", 5, "tip-mouse"}, {1, "MOVE", 11, "tip-move"},
                        {2, "SKILL", 6, "tip-skill"}, {5, "ITEM", 6, "tip-item"},
                        {3, "QUEST", 7, "tip-quest"}, {4, "LEVELUP", 5, "tip-level-up"}};
    for (const Tip& tip : tips) {
        SCOPED_TRACE(tip.key);
        const std::string prefix = "demo pilot: tutorial tip " + std::to_string(tip.kind) + " (" +
                                   tip.key + ") at ";
        const std::string shown = WaitForOutput(run.output, prefix, run.client);
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(shown.c_str() + prefix.size(), "%d, %d", &x, &y), 2)
            << ReadFileText(run.output);
        EXPECT_NE(shown.find(": page 1 of " + std::to_string(tip.pages)), std::string::npos)
            << shown;
        Shot shot;
        ASSERT_TRUE(WaitForNamedShot(run.shots, tip.picture, shot));
        // The tip's face beside its text pane, and its first page's text in white on the pane.
        EXPECT_LE(NearestIn(shot, x + 4, y + 380, x + 16, y + 420, kDemoTipFaceColor), kNear);
        EXPECT_LE(NearestIn(shot, x + 25, y + 60, x + 225, y + 80, 0xFFFFFFFF), 40u)
            << "the page's text";
        if (tip.kind == 0) {
            // The mouse's first cell: its body, light grey.
            EXPECT_LE(NearestIn(shot, x + 96 + 20, y + 236 + 40, x + 96 + 44, y + 236 + 56,
                                0xFFD8D8D8),
                      kNear);
            Shot confirm;
            ASSERT_TRUE(WaitForNamedShot(run.shots, "tip-confirm", confirm));
        }
        EXPECT_EQ(WaitForOutput(run.output,
                                "demo pilot: tutorial tip " + std::to_string(tip.kind) + " closed",
                                run.client),
                  "demo pilot: tutorial tip " + std::to_string(tip.kind) + " closed: [TUTORIAL] " +
                      tip.key + " = FALSE");
    }
    // The level-up tip came of the server's level for the boar.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: the player reached level "),
              "# game: the player reached level 8 with 1000 experience, 8 free points");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: tutorial keys in CONFIG.INI", run.client),
              "demo pilot: tutorial keys in CONFIG.INI: MOUSE FALSE, MOVE FALSE, SKILL FALSE, "
              "QUEST FALSE, LEVELUP FALSE, ITEM FALSE");

    // The tusker's kill: level 20 in one step, and its tip with the text and the picture of
    // faction 0 at level 20 beside the tip's right edge.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: the old tusker"),
              "# game: the old tusker comes out of its lair");
    EXPECT_FALSE(WaitForLogLine(run.server, "# game: the player reached level 20 with ").empty());
    const std::string prefix = "demo pilot: level tip at ";
    const std::string levelTip = WaitForOutput(run.output, prefix, run.client);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(levelTip.c_str() + prefix.size(), "%d, %d", &x, &y), 2)
        << ReadFileText(run.output);
    EXPECT_NE(levelTip.find(" -> 20, faction 0, text 4049, picture Tip0_20LvUp.tga"),
              std::string::npos)
        << levelTip;
    EXPECT_EQ(levelTip.find("not loaded"), std::string::npos) << levelTip;
    Shot shot;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "level-tip", shot));
    ExpectProbes(shot,
                 {{"the level picture's banner", x + 256 + 24, y + 60,
                   kDemoLevelTipBannerColor[0]},
                  {"the level picture's face", x + 256 + 8, y + 200, kDemoLevelTipColor},
                  {"the tip's face", x + 8, y + 400, kDemoTipFaceColor}},
                 kNear);
    EXPECT_LE(NearestIn(shot, x + 25, y + 60, x + 225, y + 80, 0xFFFFFFFF), 40u)
        << "the level's text";
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: passed leveltip", run.client).empty())
        << ReadFileText(run.output);

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    // Seen for good: the next start reads every tip as seen.
    for (const Tip& tip : tips) {
        EXPECT_EQ(plat::IniReadString(run.game + "/CONFIG.INI", "TUTORIAL", tip.key, ""), "FALSE")
            << tip.key;
    }
    EXPECT_EQ(MissingMessageLines(ReadFileText(run.output)), std::vector<std::string>{});
}

}  // namespace
