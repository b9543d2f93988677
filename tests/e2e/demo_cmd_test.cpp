// The demo's chat commands, death and revival end to end, in one client run: the pilot types a
// player's command, asks the neighbour (who keeps the meadow) for a game master's rank, types a
// game master's commands in the chat, each answered by the practice server as the chat log
// shows, and gives the rank back; then the boar kills the
// player, the death view counts down and its button asks to rise at the meadow's start; the
// game master's command sets the highest mode, the boar kills the player again and the death
// view offers the Phoenix Feather's revival where the player fell; last the mode is set back.
// (Named as the OpenGL tests are: the leak checker cannot follow the software GL driver's
// threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;
using velmor::test::ReadFileText;

size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(GlDemoCmdTest, CommandsAreAnsweredAndThePlayerDiesAndRisesByEachWay) {
    WorldRoadRun run("commands,death");
    ASSERT_TRUE(run.Started());
    const auto said = [&] { return ReadFileText(run.output); };

    // The rank, given when asked.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: said \"may I", run.client),
              "demo pilot: said \"may I keep the meadow a while?\": now a game master (rank 4)")
        << said();
    // The commands, each answered in the chat.
    for (const char* command :
         {"/char on", "/watch Neighbour", "/quiry Neighbour", "/watch Nobody",
          "/notice 1 \"the gates close at dusk\"", "/iclear"}) {
        EXPECT_FALSE(
            WaitForOutput(run.output, std::string("demo pilot: \"") + command + "\" answered",
                          run.client)
                .empty())
            << command << "\n"
            << said();
    }
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: chat line [Map:", run.client),
              "demo pilot: chat line [Map:1, 102, 100]");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: chat line [Item 1:", run.client)
                  .rfind("demo pilot: chat line [Item 1:Practice Sword, Durability:40/", 0),
              0u);
    EXPECT_FALSE(WaitForLogLine(run.server, "# game: GM request refused: no player \"Nobody\"")
                     .empty());
    EXPECT_FALSE(
        WaitForLogLine(run.server, "# game: GM notice \"the gates close at dusk\"").empty());
    Shot report;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "gm-report", report)) << said();
    Shot commands;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "gm-commands", commands)) << said();

    // The first death: the plain death view, its button, the revival at the start.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: death view 1:", run.client),
              "demo pilot: death view 1: \"You have fallen. Rise again at the meadow's start?\", "
              "\"179 s\", button \"OK\"");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: revived at the start", run.client),
              "demo pilot: revived at the start at 100.0, 100.0");
    Shot death;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "death-view", death)) << said();
    ExpectDeathView(death, false);
    Shot revived;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "revived", revived)) << said();
    ExpectHpGauge(revived, 450);

    // The second death in the highest mode with the feather in the bags: its own view and the
    // revival where the player fell.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: death view 4:", run.client).rfind(
                  "demo pilot: death view 4: \"You have fallen. A Phoenix Feather can raise you "
                  "where you lie.\", \"17",
                  0),
              0u)
        << said();
    EXPECT_NE(WaitForOutput(run.output, "demo pilot: death view 4:", run.client)
                  .find("button \"Use the feather\""),
              std::string::npos);
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: revived where the player fell", run.client).empty());
    Shot feather;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "death-view-feather", feather)) << said();
    ExpectDeathView(feather, false);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: the character's mode is 0", run.client),
              "demo pilot: the character's mode is 0");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: said \"the meadow", run.client),
              "demo pilot: said \"the meadow is yours again\": no longer a game master (rank 100)");

    EXPECT_EQ(WaitExit(run.client, kDeadline * 2), 0) << said();
    ASSERT_TRUE(run.server.WaitDone(std::chrono::seconds(10)));
    const std::vector<std::string> requests = Requests(run.server);
    // The player's command went out; the game master's, each once; the one above the account's
    // rank never left the client.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.rfind("game 0xE102 ", 0) == 0; }),
              1);
    EXPECT_EQ(CountOf(requests, "game 0xFA01 SendGM_CharOn"), 1u);
    EXPECT_EQ(CountOf(requests, "game 0xFA08 SendGM_Watch"), 2u);
    EXPECT_EQ(CountOf(requests, "game 0xF901 SendGM_Query"), 1u);
    EXPECT_EQ(CountOf(requests, "game 0xFA35 SendGM_Notice"), 1u);
    EXPECT_EQ(CountOf(requests, "game 0xFA39 SendGM_Set"), 2u);
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.rfind("game 0xF802 ", 0) == 0; }),
              0);
    // Two revivals, each of its own way.
    EXPECT_EQ(CountOf(requests, "game 0x0553 SendChar_Revive"), 2u);
    const std::vector<std::string> log = run.server.Lines();
    EXPECT_EQ(CountOf(log, "# game: the player died"), 2u);
    EXPECT_EQ(CountOf(log, "# game: the player revived (kind 2)"), 1u);
    EXPECT_EQ(CountOf(log, "# game: the player revived (kind 4)"), 1u);
    // Each part asked for the rank and gave it back.
    EXPECT_EQ(CountOf(log, "# game: Neighbour gives the player the rank 4"), 2u);
    EXPECT_EQ(CountOf(log, "# game: Neighbour takes the rank back"), 2u);
    EXPECT_EQ(MissingMessageLines(said()), std::vector<std::string>{});
}

}  // namespace
