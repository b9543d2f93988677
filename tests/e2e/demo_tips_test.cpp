// The demo's first-use tips end to end, in one client run: with the tips' switches on as a fresh
// installation reads them, the mouse's and the moving tip open by themselves, the skill sheet,
// the inventory and the quest journal each bring their tip, and the level the server gives for
// the straw boar brings the level-up tip; each is closed after its question and stays seen:
// FALSE under its key in CONFIG.INI. (Named as the OpenGL tests are: the leak checker cannot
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

TEST(GlDemoTipsTest, EachFirstUseTipShowsByItsTriggerAndIsClosedForGood) {
    WorldRoadRun run("tips");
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

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    // Seen for good: the next start reads every tip as seen.
    for (const Tip& tip : tips) {
        EXPECT_EQ(plat::IniReadString(run.game + "/CONFIG.INI", "TUTORIAL", tip.key, ""), "FALSE")
            << tip.key;
    }
    EXPECT_EQ(MissingMessageLines(ReadFileText(run.output)), std::vector<std::string>{});
}

}  // namespace
