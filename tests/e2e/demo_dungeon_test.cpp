// The demo's Endless Delve end to end, in one client run: the warden's entry dialog with its two
// entries, the first chosen with its reward tooltip, the floor's banner and stage tracker, two
// crawlers slain and the floor cleared, the reward choice and its decline question, the charm
// taken, the leave question and the way back to the meadow, found by pixel probes, the pilot's
// lines and the server's log. (Named as the OpenGL tests are: the leak checker cannot follow the
// software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/picture_compare.h"
#include "tools/demodata/demo_dungeon_layout.h"

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;
using velmor::test::ChannelDistance;

constexpr uint32_t kDelveFlat = 8;
constexpr uint32_t kDelveAbsent = 40;

std::string DelveLog(const std::string& output) {
    return velmor::test::ReadFileText(output);
}

TEST(GlDemoDungeonTest, EnterTheDelveClearAFloorTakeTheCharmAndLeave) {
    WorldRoadRun run("dungeon");
    ASSERT_TRUE(run.Started());
    const std::string& output = run.output;
    const pid_t client = run.client;

    EXPECT_EQ(WaitForOutput(output, "demo pilot: delve entries:", client),
              "demo pilot: delve entries: Delve Key / Floors 1 to 3; Deep Delve Key / Floors 4 "
              "to 6; enter disabled");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: delve entry 0 chosen", client),
              "demo pilot: delve entry 0 chosen, enter enabled; its tooltip: Floors 1 to "
              "3\\nReward: this item");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: delve floor 1", client),
              "demo pilot: delve floor 1 of 1 to 3: Monsters slain 0 / 2 | Time limit 03 : 00");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: delve goal:", client),
              "demo pilot: delve goal: Monsters slain 1 / 2");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: delve rewards:", client),
              "demo pilot: delve rewards: Delver's Charm and 50 kill points; Delver's Charm "
              "alone; 50 kill points alone (0 monsters standing)")
        << "the crawler left standing was put down with the floor";
    EXPECT_EQ(WaitForOutput(output, "demo pilot: delve left:", client).substr(0, 38),
              "demo pilot: delve left: carried from 6");
    EXPECT_NE(WaitForOutput(output, "demo pilot: delve left:", client)
                  .find("1 Delver's Charm and 0 Delve Key in the bags"),
              std::string::npos);
    EXPECT_FALSE(WaitForOutput(output, "demo pilot: passed dungeon", client).empty())
        << DelveLog(output);
    for (const char* line :
         {"# game: delve entry 0 accepted", "# game: the player entered the delve, floors 1 to 3",
          "# game: delve floor 1 starts", "# game: delve kill 1 of 2", "# game: delve kill 2 of 2",
          "# game: delve floor 1 cleared, 50 kill points",
          "# game: delve reward Delver's Charm to bag", "# game: the player left the delve"}) {
        EXPECT_FALSE(WaitForLogLine(run.server, line).empty()) << line;
    }
    // The decline's question closed by its cancel sends nothing: one reply, the charm's (4).
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x0239 SendInfiniteDungeon_Reply"),
              1);

    // The entry dialog: its face, the two keys' icons in their rows.
    const int ex = kDemoDelveEnterX, ey = kDemoDelveEnterY;
    Shot entry;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "dungeon-entry", entry)) << DelveLog(output);
    EXPECT_LE(ChannelDistance(entry.At(ex + 8, ey + 200), kDemoDelvePanelColor), kDelveFlat);
    EXPECT_LE(NearestIn(entry, ex + 16, ey + 50, ex + 100, ey + 98, kDemoDelveKeyIconColor),
              kDelveFlat);
    EXPECT_LE(NearestIn(entry, ex + 16, ey + 99, ex + 100, ey + 147, kDemoDeepKeyIconColor),
              kDelveFlat);
    EXPECT_GT(NearestIn(entry, ex + 240, ey, ex + 500, ey + 300, kDemoDelveCharmIconColor),
              kDelveAbsent)
        << "no tooltip before the pointer comes";
    // Chosen: the first row's tooltip shows the charm.
    Shot chosen;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "dungeon-entry-chosen", chosen));
    EXPECT_LE(NearestIn(chosen, ex + 240, ey, ex + 500, ey + 300, kDemoDelveCharmIconColor),
              kDelveFlat);

    // The floor: its banner over the stage tracker.
    const int bx = kDemoDelveBannerX, by = kDemoDelveBannerY;
    const int tx = kDemoDelveTrackerX, ty = kDemoDelveTrackerY;
    Shot floor;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "dungeon-floor", floor));
    EXPECT_LE(ChannelDistance(floor.At(bx + 12, by + 84), kDemoDelveStartColor), kDelveFlat);
    EXPECT_LE(
        ChannelDistance(floor.At(tx + 8, ty + kDemoDelveTrackerHeight - 8), kDemoDelveTrackerColor),
        kDelveFlat);
    EXPECT_GT(ChannelDistance(floor.At(ex + 8, ey + 200), kDemoDelvePanelColor), kDelveAbsent)
        << "the entry dialog closed";
    // Cleared: its banner in the start banner's place, the tracker still there.
    Shot cleared;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "dungeon-cleared", cleared));
    EXPECT_LE(ChannelDistance(cleared.At(bx + 12, by + 84), kDemoDelveClearedColor), kDelveFlat);
    EXPECT_LE(ChannelDistance(cleared.At(tx + 8, ty + kDemoDelveTrackerHeight - 8),
                              kDemoDelveTrackerColor),
              kDelveFlat);
    // The reward choice with the charm's icon in its rows.
    const int cx = kDemoDelveCompX, cy = kDemoDelveCompY;
    Shot rewards;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "dungeon-rewards", rewards));
    EXPECT_LE(ChannelDistance(rewards.At(cx + 8, cy + 120), kDemoDelvePanelColor), kDelveFlat);
    EXPECT_LE(NearestIn(rewards, cx + 16, cy + 48, cx + 100, cy + 140, kDemoDelveCharmIconColor),
              kDelveFlat);
    // The leave question; then the meadow again, with nothing of the delve on the screen.
    Shot leave;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "dungeon-leave", leave));
    EXPECT_LE(ChannelDistance(leave.At(kDemoDelveConfirmX + 8, kDemoDelveConfirmY + 75),
                              kDemoDelvePanelColor),
              kDelveFlat);
    EXPECT_GT(NearestIn(leave, cx, cy, cx + kDemoDelveCompWidth, cy + kDemoDelveCompHeight,
                        kDemoDelveCharmIconColor),
              kDelveAbsent)
        << "the reward choice closed";
    Shot left;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "dungeon-left", left));
    EXPECT_GT(NearestIn(left, tx, ty, tx + kDemoDelveTrackerWidth, ty + kDemoDelveTrackerHeight,
                        kDemoDelveTrackerColor),
              kDelveFlat);
    EXPECT_GT(NearestIn(left, bx, by, bx + kDemoDelveBannerWidth, by + kDemoDelveBannerHeight,
                        kDemoDelveStartColor),
              kDelveFlat);

    EXPECT_EQ(WaitExit(client, kDeadline), 0) << DelveLog(output);
    EXPECT_EQ(MissingMessageLines(DelveLog(output)), std::vector<std::string>{});
}

}  // namespace
