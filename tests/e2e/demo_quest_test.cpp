// The demo's quest part end to end: the pilot talks to the hunter by the road and accepts its
// kill quest in the quest window, the tracker takes the quest, the pilot kills the quest's
// beetles (the server counts each kill and the tracker shows the quest ready), goes back and
// hands it in (the result page, the money, the experience and the reward item in the bags; the
// quest leaves the tracker and the active list for the finished one). It waits on the server's
// log lines and the pilot's output, and probes the pictures of each window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_quest.h"

namespace {

using namespace velmor::e2e;
using velmor::practice::PracticeOptions;
using velmor::practice::PracticeServer;
using velmor::test::ReadFileText;
using velmor::test::TempDir;

// The tracker's state icon of its first quest, from the tracker's corner.
constexpr int kTrackerIconX = 3, kTrackerIconY = 53;
// How near a probe must come to a flat colour of the demo's pictures.
constexpr uint32_t kFlat = 8;

uint32_t TrackerIcon(const Shot& shot, int trackerX, int trackerY, uint32_t colour) {
    const int x = trackerX + kTrackerIconX, y = trackerY + kTrackerIconY;
    const int size = velmor::demo::kDemoQuestIconSize;
    return NearestIn(shot, x + 2, y + 2, x + size - 2, y + size - 2, colour);
}

// The quest window's background beside its text, at its left edge below the name.
uint32_t QuestWindow(const Shot& shot, int x, int y, uint32_t colour) {
    return NearestIn(shot, x + 6, y + 380, x + 20, y + 420, colour);
}

TEST(GlDemoQuestTest, TakeTheHuntersQuestKillItsBeetlesAndHandItIn) {
    using namespace velmor::demo;
    using namespace velmor::practice;
    WorldRoadRun run("quest");
    ASSERT_TRUE(run.Started());

    // The offer: the hunter's dialogue leads to the quest window, which shows the quest's offer
    // on its background; the pilot accepts, the server takes the quest.
    const std::string offered =
        WaitForOutput(run.output, "demo pilot: quest offered: ", run.client);
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(offered.c_str(),
                          "demo pilot: quest offered: Beetle Hunt, window at %d, %d", &x, &y),
              2)
        << ReadFileText(run.output);
    Shot offer;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "quest-offer", offer)) << ReadFileText(run.output);
    EXPECT_LE(QuestWindow(offer, x, y, kDemoQuestOfferColor), kFlat) << "the offer's background";
    EXPECT_GE(run.server.WaitForLine("game 0x0902 SendQuest_Start", kDeadline), 0)
        << ReadFileText(run.output);
    EXPECT_FALSE(WaitForLogLine(run.server, "# game: quest Beetle Hunt accepted").empty());

    // The tracker takes the quest, in progress.
    const std::string taken = WaitForOutput(run.output, "demo pilot: quest taken: ", run.client);
    int trackerX = -1, trackerY = -1;
    ASSERT_EQ(std::sscanf(taken.c_str(), "demo pilot: quest taken: Beetle Hunt, tracker at %d, %d",
                          &trackerX, &trackerY),
              2)
        << ReadFileText(run.output);
    Shot tracked;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "quest-tracker", tracked)) << ReadFileText(run.output);
    EXPECT_LE(TrackerIcon(tracked, trackerX, trackerY, kDemoQuestProgressIconColor), kFlat)
        << "the tracker's in-progress icon";
    EXPECT_GT(TrackerIcon(tracked, trackerX, trackerY, kDemoQuestReadyIconColor), kFlat * 4);

    // The hunt: each beetle's death counted by the server, its progress in the chat log.
    for (int kill = 1; kill <= kRoadQuestKills; ++kill) {
        const std::string counted = "# game: quest Beetle Hunt kill counted, " +
                                    std::to_string(kill) + " of " + std::to_string(kRoadQuestKills);
        EXPECT_FALSE(WaitForLogLine(run.server, counted).empty()) << counted << "\n"
                                                                  << ReadFileText(run.output);
        const std::string line = "demo pilot: chat Beetle Hunt: Meadow Beetle slain " +
                                 std::to_string(kill) + "/" + std::to_string(kRoadQuestKills) + ".";
        EXPECT_EQ(WaitForOutput(run.output, line, run.client), line) << ReadFileText(run.output);
    }
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: quest ready: ", run.client),
              "demo pilot: quest ready: Beetle Hunt, 2 of 2 killed")
        << ReadFileText(run.output);
    Shot ready;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "quest-ready", ready)) << ReadFileText(run.output);
    EXPECT_LE(TrackerIcon(ready, trackerX, trackerY, kDemoQuestReadyIconColor), kFlat)
        << "the tracker's ready icon";

    // The hand-in at the hunter: the server pays, the result page shows on its background, the
    // quest leaves the tracker.
    EXPECT_GE(run.server.WaitForLine("game 0x0903 SendQuest_Complete", kDeadline), 0)
        << ReadFileText(run.output);
    EXPECT_FALSE(WaitForLogLine(run.server,
                                "# game: quest Beetle Hunt handed in: 500 money, 120 "
                                "experience, Beetle-Shell Jerkin to bag 1 slot 3")
                     .empty())
        << ReadFileText(run.output);
    const std::string handedIn =
        WaitForOutput(run.output, "demo pilot: quest handed in: ", run.client);
    char tracker[8] = {};
    ASSERT_EQ(std::sscanf(handedIn.c_str(),
                          "demo pilot: quest handed in: Beetle Hunt, window at %d, %d, tracker %7s",
                          &x, &y, tracker),
              3)
        << ReadFileText(run.output);
    EXPECT_STREQ(tracker, "hidden") << "the quest leaves the tracker";
    Shot result;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "quest-reward", result)) << ReadFileText(run.output);
    EXPECT_LE(QuestWindow(result, x, y, kDemoQuestResultColor), kFlat) << "the result's background";
    // Whatever stands behind the tracker's place (a body of a colour like the icon's), no whole
    // icon is drawn there.
    const int iconX = trackerX + kTrackerIconX, iconY = trackerY + kTrackerIconY;
    const int iconSize = kDemoQuestIconSize;
    for (const uint32_t icon : {kDemoQuestProgressIconColor, kDemoQuestReadyIconColor}) {
        EXPECT_GT(FarthestIn(result, iconX + 2, iconY + 2, iconX + iconSize - 3,
                             iconY + iconSize - 3, icon),
                  kFlat)
            << "no tracker icon after the hand-in";
    }
    for (const char* line : {"demo pilot: chat You received 500 money.",
                             "demo pilot: chat You received Beetle-Shell Jerkin (1).",
                             "demo pilot: chat Quest complete."}) {
        EXPECT_EQ(WaitForOutput(run.output, line, run.client), line) << ReadFileText(run.output);
    }

    // The reward in the bags, where the server put it; the money grew by the reward; the quest
    // is finished.
    const std::string bags =
        WaitForOutput(run.output, "demo pilot: quest reward in bag ", run.client);
    unsigned bag = 0, moneyBefore = 0, moneyAfter = 0;
    int slot = -1, cellX = -1, cellY = -1;
    char tail[128] = {};
    ASSERT_EQ(std::sscanf(bags.c_str(),
                          "demo pilot: quest reward in bag %u, slot %d at %d, %d: Beetle-Shell "
                          "Jerkin; money %u -> %u; %127[^\n]",
                          &bag, &slot, &cellX, &cellY, &moneyBefore, &moneyAfter, tail),
              7)
        << bags;
    EXPECT_EQ(bag, 1u);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(moneyAfter, moneyBefore + kRoadQuestMoney);
    EXPECT_STREQ(tail, "0 active, 1 finished quests");
    Shot inBags;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "quest-bags", inBags)) << ReadFileText(run.output);
    EXPECT_LE(
        NearestIn(inBags, cellX + 4, cellY + 4, cellX + 28, cellY + 28, kDemoQuestRewardIconColor),
        kFlat)
        << "the reward's icon in its slot";

    // The leave; the quest's two requests came once each, in order.
    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::vector<std::string> requests = Requests(run.server);
    const auto start = std::find(requests.begin(), requests.end(), "game 0x0902 SendQuest_Start");
    const auto complete =
        std::find(requests.begin(), requests.end(), "game 0x0903 SendQuest_Complete");
    ASSERT_NE(start, requests.end()) << testing::PrintToString(requests);
    EXPECT_LT(start, complete) << testing::PrintToString(requests);
    for (const char* request : {"game 0x0902 SendQuest_Start", "game 0x0903 SendQuest_Complete"}) {
        EXPECT_EQ(std::count(requests.begin(), requests.end(), request), 1) << request;
    }
}

}  // namespace
