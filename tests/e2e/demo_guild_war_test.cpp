// The guild's fights on the demo's world road, end to end, in one client run: after the guild's
// founding the player, leading a party, challenges Tamsin's guild from her player menu; the
// client waits for her answer, counts down, and the fight ends with the player's guild's win,
// all told in the chat log. The pictures are checked by pixel probes. (Named as the OpenGL tests
// are: the leak checker cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace velmor::e2e;
using velmor::test::ReadFileText;

// The waiting box's face and text; the chat log's lines of the fight.
constexpr uint32_t kBoxFace = 0xFF182434;
constexpr uint32_t kBoxText = 0xFFDFE1E3;
constexpr uint32_t kFightLine = 0xFFE87D7A;

TEST(GlDemoGuildWarTest, TheGuildChallengesTamsinsGuildAndWins) {
    WorldRoadRun run("party,guild,challenge");
    ASSERT_TRUE(run.Started());
    const auto log = [&] { return ReadFileText(run.output); };

    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: leads a party", run.client),
              "demo pilot: leads a party with the neighbour, of Meadowguard (guild 505, rank 1)")
        << log();
    // The player menu on Tamsin with its challenge entry, its caption white or, under the
    // pointer, blue.
    const std::string menuAt = WaitForOutput(run.output, "demo pilot: Tamsin's menu at ", run.client);
    int mx = -1, my = -1, entry = -1, row = -1;
    ASSERT_EQ(std::sscanf(menuAt.c_str(), "demo pilot: Tamsin's menu at %d, %d: entry %d on row %d",
                          &mx, &my, &entry, &row),
              4)
        << log();
    EXPECT_EQ(entry, 7);
    Shot menu;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "challenge-menu", menu)) << log();
    const int rowTop = my + 10 + 15 * row;
    EXPECT_LE(std::min(NearestIn(menu, mx + 10, rowTop, mx + 80, rowTop + 14, 0xFFFFFFFF),
                       NearestIn(menu, mx + 10, rowTop, mx + 80, rowTop + 14, 0xFF0000FF)),
              40u)
        << "the challenge's caption";

    // The waiting box in the middle of the screen: the question and its seconds.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: challenge asked", run.client),
              "demo pilot: challenge asked of Tamsin of Oakshield: waiting for the answer")
        << log();
    Shot asked;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "challenge-asked", asked)) << log();
    constexpr int bx = (1024 - 253) / 2, by = (768 - 215) / 2;
    ExpectProbes(asked, {{"the box's face", bx + 10, by + 100, kBoxFace}}, 6);
    EXPECT_LE(NearestIn(asked, bx + 26, by + 45, bx + 230, by + 75, kBoxText), 8u)
        << "the question and the seconds";
    EXPECT_EQ(WaitForLogLine(run.server, "# game: guild challenge of Oakshield (Tamsin) by "
                                         "Meadowguard at ")
                  .rfind("# game: guild challenge of Oakshield (Tamsin) by Meadowguard at ", 0),
              0u);

    // The countdown, then the fight's lines in the chat log.
    Shot countdown;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "challenge-countdown", countdown)) << log();
    EXPECT_GT(NearestIn(countdown, 25, 425, 350, 535, kFightLine), 40u) << "no fight lines yet";
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: challenge won", run.client),
              "demo pilot: challenge won: Tamsin out told, Meadowguard wins")
        << log();
    Shot won;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "challenge-won", won)) << log();
    EXPECT_LE(NearestIn(won, 25, 505, 350, 535, kFightLine), 10u) << "the outcome's lines";

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << log();
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::string said = log();
    EXPECT_NE(said.find("demo pilot: passed challenge"), std::string::npos) << said;
    EXPECT_EQ(MissingMessageLines(said), std::vector<std::string>{});
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x2501 SendGroup25_Request"), 1)
        << testing::PrintToString(requests);
}

}  // namespace
