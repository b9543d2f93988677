// The demo's quest journal, tutorial tip and events end to end, in one client run (after the
// hunter's kill quest, which opens his second one): the guide's quest taken, its tip shown and
// paged to its end, the journal with the quest picked, the tip closed after its question and the
// quest paid; then the events window with the event the server announced, the event joined, left
// and joined again and followed by the tracker, its straw boar slain until the server
// counts the kill and levels the player, the level-up guide's buttons used, the reached goal
// reported and the reward claimed. (Named as the OpenGL tests are: the leak checker cannot
// follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/road.h"
#include "tools/demodata/demo_layout.h"

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;

constexpr uint32_t kEventsNear = 8;
constexpr uint32_t kEventsAbsent = 60;

TEST(GlDemoJournalEventsTest, TheGuidesTipAndTheJournalThenAnEventJoinedFollowedAndClaimed) {
    WorldRoadRun run("quest,journal,events");
    ASSERT_TRUE(run.Started());
    const std::string& output = run.output;
    const pid_t client = run.client;

    // ---- The journal and the guide's tip ----
    const std::string tipLine = WaitForOutput(output, "demo pilot: tutorial tip 7 at", client);
    int px = 0, py = 0;
    ASSERT_EQ(std::sscanf(tipLine.c_str(), "demo pilot: tutorial tip 7 at %d, %d", &px, &py), 2)
        << tipLine;
    EXPECT_NE(tipLine.find(": page 1 of 4"), std::string::npos) << tipLine;
    const std::string journalLine = WaitForOutput(output, "demo pilot: quest journal at", client);
    int jx = 0, jy = 0;
    ASSERT_EQ(std::sscanf(journalLine.c_str(), "demo pilot: quest journal at %d, %d", &jx, &jy), 2)
        << journalLine;
    EXPECT_NE(journalLine.find(": 1 active quests, First Steps picked (row 1), 1 finished"),
              std::string::npos)
        << journalLine;
    EXPECT_EQ(WaitForOutput(output, "demo pilot: guide's quest done", client),
              "demo pilot: guide's quest done: money 8277 -> 8327, 0 active, 2 finished quests");
    EXPECT_FALSE(WaitForOutput(output, "demo pilot: passed journal", client).empty())
        << ReadFileText(output);
    for (const char* line :
         {"# game: quest First Steps accepted", "# game: quest First Steps done: 50 money"}) {
        EXPECT_FALSE(WaitForLogLine(run.server, line).empty()) << line;
    }
    Shot tipShot, journalShot, confirmShot;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "tutorial-tip", tipShot));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "quest-journal", journalShot));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "tutorial-confirm", confirmShot));
    // The tip's face beside its text pane; the journal's list pane below its one row, and the
    // picked quest's name in white in that row.
    EXPECT_LE(NearestIn(tipShot, px + 4, py + 380, px + 16, py + 420, kDemoTipFaceColor),
              kEventsNear);
    EXPECT_LE(NearestIn(journalShot, jx + 20, jy + 200, jx + 200, jy + 270, kDemoJournalPaneColor),
              kEventsNear);
    EXPECT_LE(NearestIn(journalShot, jx + 40, jy + 88, jx + 150, jy + 102, 0xFFFFFFFF),
              kEventsNear);

    const std::string opened = WaitForOutput(output, "demo pilot: events window at", client);
    int wx = 0, wy = 0;
    ASSERT_EQ(std::sscanf(opened.c_str(), "demo pilot: events window at %d, %d", &wx, &wy), 2)
        << opened;
    EXPECT_NE(opened.find(": Boar Chase picked, 1 events, 0 joined"), std::string::npos) << opened;
    EXPECT_EQ(WaitForOutput(output, "demo pilot: event joined", client),
              "demo pilot: event joined: Boar Chase, 0/1");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: event left", client),
              "demo pilot: event left: Boar Chase, 0 joined");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: event joined again", client),
              "demo pilot: event joined again: Boar Chase, 0/1");
    const std::string tracked = WaitForOutput(output, "demo pilot: event tracker at", client);
    int tx = 0, ty = 0;
    ASSERT_EQ(std::sscanf(tracked.c_str(), "demo pilot: event tracker at %d, %d", &tx, &ty), 2)
        << tracked;
    // The event's row and its objective's row.
    EXPECT_NE(tracked.find(": 2 rows"), std::string::npos) << tracked;
    const std::string guided = WaitForOutput(output, "demo pilot: guide buttons", client);
    EXPECT_NE(guided.find(", 2 buttons, event 1/1"), std::string::npos) << guided;
    EXPECT_EQ(WaitForOutput(output, "demo pilot: status sheet opened", client),
              "demo pilot: status sheet opened by its guide button, 1 guide buttons left");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: skill sheet opened", client),
              "demo pilot: skill sheet opened by its guide button, 0 guide buttons left");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: event goal confirmed", client),
              "demo pilot: event goal confirmed: Boar Chase, 1/1");
    const std::string claim = WaitForOutput(output, "demo pilot: event reward claimed", client);
    EXPECT_NE(claim.find("honey cakes in the bags"), std::string::npos) << claim;
    EXPECT_FALSE(WaitForOutput(output, "demo pilot: passed events", client).empty())
        << ReadFileText(output);
    // The server's side, in order of the road.
    for (const char* line :
         {"# game: event Boar Chase joined", "# game: event Boar Chase left",
          "# game: event Boar Chase kill counted, 1 of 1", "# game: the player reached level",
          "# game: event Boar Chase goal reached",
          "# game: event Boar Chase reward claimed: 3 Honey Cake"}) {
        EXPECT_FALSE(WaitForLogLine(run.server, line).empty()) << line;
    }
    // The chat log took the event's texts.
    EXPECT_TRUE(MissingMessageLines(output).empty());

    Shot window, joined, leave, left, tracker, guide, goal, claimed;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "events-window", window));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "events-joined", joined));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "events-leave", leave));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "events-left", left));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "event-tracker", tracker));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guide-buttons", guide));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "events-goal", goal));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "events-claimed", claimed));
    // The picked event's mark round the open list's first row; the joined list empty.
    const auto markOnOpenRow = [&](const Shot& shot) {
        return NearestIn(shot, wx + 25, wy + 68, wx + 235, wy + 72, kDemoEventMarkColor);
    };
    const auto markOnJoinedRow = [&](const Shot& shot) {
        return NearestIn(shot, wx + 266, wy + 68, wx + 470, wy + 72, kDemoEventMarkColor);
    };
    const auto joinedName = [&](const Shot& shot) {
        return NearestIn(shot, wx + 278, wy + 76, wx + 400, wy + 94, 0xFFFFFFFF);
    };
    EXPECT_LE(markOnOpenRow(window), kEventsNear);
    EXPECT_GT(joinedName(window), kEventsAbsent);
    // Joined: the picked event's name in white in the joined list, gone from the open one.
    EXPECT_LE(joinedName(joined), kEventsNear);
    EXPECT_GT(markOnOpenRow(joined), kEventsAbsent);
    // Left: the event's name gone from the joined list again.
    EXPECT_LE(joinedName(leave), kEventsNear);
    EXPECT_GT(joinedName(left), kEventsAbsent);
    // The lists' pane below the rows.
    EXPECT_LE(NearestIn(window, wx + 20, wy + 240, wx + 230, wy + 258, kDemoEventPaneColor),
              kEventsNear);
    // The tracker's in-progress icon before the kill; the guide's two buttons, the status-up one
    // at the bottom and the skill-up one above it.
    EXPECT_LE(NearestIn(tracker, tx + 3, ty + 53, tx + 19, ty + 69, kDemoQuestProgressIconColor),
              kEventsNear);
    const int gx = guide.width - 251, gy = guide.height - 242;
    EXPECT_LE(NearestIn(guide, gx + 4, gy + 4, gx + 30, gy + 38, kDemoGuideStatusColor),
              kEventsNear);
    EXPECT_LE(NearestIn(guide, gx + 4, gy - 60, gx + 30, gy - 26, kDemoGuideSkillColor),
              kEventsNear);
    // The goal: picked from the joined list, its mark there.
    EXPECT_LE(markOnJoinedRow(goal), kEventsNear);
    // Claimed: the event leaves the joined list.
    EXPECT_GT(joinedName(claimed), kEventsAbsent);
    EXPECT_GT(markOnJoinedRow(claimed), kEventsAbsent);
    EXPECT_EQ(WaitExit(client, std::chrono::seconds(60)), 0);
}

}  // namespace
