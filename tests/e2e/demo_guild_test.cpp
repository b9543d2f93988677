// The demo's guild windows end to end, in one client run: the guild master's guild window with
// the guilds the server knows, a name the check refuses (nothing goes to the server), a guild
// founded and listed, its message view; the community window's guild tab with the player as the
// guild's master and the grade panel beside it; the guild house keeper's ranking and guild house
// pages. The pictures are checked by pixel probes. (Named as the OpenGL tests are: the leak
// checker cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_social_layout.h"

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;
using velmor::test::ReadFileText;

constexpr uint32_t kGuildNear = 6;
constexpr uint32_t kGuildTextNear = 40;
// The guild window's row colours: a row's texts, the chosen row's.
constexpr uint32_t kGuildRowColor = 0xFF828078;
constexpr uint32_t kGuildChosenColor = 0xFFFFFFFF;
// The community window's guild name, an online member's state.
constexpr uint32_t kGuildNameColor = 0xFF99D31B;
constexpr uint32_t kGuildOnColor = 0xFFFFFF00;
constexpr uint32_t kGradePanelColor = 0xFF2A2418;
// The guild window's first row and the rows' step.
constexpr int kFirstRow = 91, kRowStep = 27;

bool PlaceIn(const std::string& line, const char* format, int& x, int& y) {
    return std::sscanf(line.c_str(), format, &x, &y) == 2;
}

TEST(GlDemoGuildTest, AGuildFoundedAfterTheNameCheckItsTabAndTheGuildHouseWindows) {
    WorldRoadRun run("guild");
    ASSERT_TRUE(run.Started());
    const std::string& output = run.output;
    const pid_t client = run.client;

    // ---- The guild window ----
    const std::string listed = WaitForOutput(output, "demo pilot: guild window at ", client);
    int gx = -1, gy = -1;
    ASSERT_TRUE(PlaceIn(listed, "demo pilot: guild window at %d, %d", gx, gy))
        << ReadFileText(output);
    EXPECT_NE(listed.find(": 4 guilds, the first Oakshield (rank 1, 4200 points)"),
              std::string::npos)
        << listed;
    Shot list;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guild-list", list));
    ExpectProbes(list,
                 {{"the list's face", gx + 6, gy + 470, kDemoGuildListColor},
                  {"the list pane below the rows", gx + 200, gy + 430, kDemoGuildPaneColor}},
                 kGuildNear);
    // The close button (32 x 32 at (311, 9)) takes its states from the quarters of the shared
    // picture's width, which other windows read by the quarters of its height: a flat face, no
    // stripes.
    EXPECT_LE(FarthestIn(list, gx + 313, gy + 11, gx + 340, gy + 38, kDemoCloseButtonColor),
              kGuildNear)
        << "the close button's face";
    // Four rows of texts, the fifth row empty.
    EXPECT_LE(NearestIn(list, gx + 54, gy + kFirstRow + 3 * kRowStep, gx + 300,
                        gy + kFirstRow + 3 * kRowStep + 16, kGuildRowColor),
              kGuildTextNear);
    EXPECT_LE(FarthestIn(list, gx + 30, gy + kFirstRow + 4 * kRowStep, gx + 300,
                         gy + kFirstRow + 4 * kRowStep + 16, kDemoGuildPaneColor),
              kGuildNear)
        << "no fifth guild before the founding";

    // ---- The name check refuses a name with a blank: nothing goes out ----
    EXPECT_EQ(WaitForOutput(output, "demo pilot: chat The name", client),
              "demo pilot: chat The name holds characters that are not allowed.");
    EXPECT_EQ(WaitForOutput(output, "demo pilot: guild \"Meadow Guard\"", client),
              "demo pilot: guild \"Meadow Guard\" refused by the name check: nothing sent");
    Shot refused;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guild-name-refused", refused));
    EXPECT_LE(FarthestIn(refused, gx + 240, gy + 300, gx + 300, gy + 380, kDemoGuildPaneColor),
              kGuildNear)
        << "the form closed";

    // ---- The form filled in, the guild founded ----
    Shot form;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guild-create", form));
    const int fx = gx + 160, fy = gy + 140;
    ExpectProbes(
        form,
        {{"the form's face", fx + 10, fy + 240, kDemoGuildFormColor},
         {"the name field", fx + 240, fy + kDemoGuildNameFieldTop + 4, kDemoGuildFieldColor},
         {"the introduction's field", fx + 240, fy + kDemoGuildMessageFieldBottom - 6,
          kDemoGuildFieldColor}},
        kGuildNear);
    // Both texts typed: the name stored above, the introduction in the edit.
    EXPECT_GT(FarthestIn(form, fx + 36, fy + kDemoGuildNameFieldTop + 4, fx + 120,
                         fy + kDemoGuildNameFieldBottom - 4, kDemoGuildFieldColor),
              kGuildTextNear)
        << "the name's text";
    EXPECT_GT(FarthestIn(form, fx + 36, fy + kDemoGuildMessageFieldTop + 4, fx + 120,
                         fy + kDemoGuildMessageFieldTop + 24, kDemoGuildFieldColor),
              kGuildTextNear)
        << "the introduction's text";
    EXPECT_EQ(WaitForOutput(output, "demo pilot: guild \"Meadowguard\" founded", client),
              "demo pilot: guild \"Meadowguard\" founded: grade 1, 5 guilds listed");
    EXPECT_FALSE(
        WaitForLogLine(run.server, "# game: guild \"Meadowguard\" founded by Aldric: \"Welcome\"")
            .empty());
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x0D21 SendGuild_Op0D21"), 1)
        << "only the name the check took went out";
    Shot founded;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guild-founded", founded));
    EXPECT_LE(NearestIn(founded, gx + 54, gy + kFirstRow + 4 * kRowStep, gx + 300,
                        gy + kFirstRow + 4 * kRowStep + 16, kGuildRowColor),
              kGuildTextNear)
        << "the new guild's row";
    Shot message;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guild-message", message));
    EXPECT_EQ(WaitForOutput(output, "demo pilot: guild message view of", client),
              "demo pilot: guild message view of Meadowguard: \"Welcome\"");
    ExpectProbes(message, {{"the view's face", fx + 10, fy + 140, kDemoGuildFormColor}},
                 kGuildNear);
    EXPECT_LE(NearestIn(message, gx + 54, gy + kFirstRow + 4 * kRowStep, gx + 150,
                        gy + kFirstRow + 4 * kRowStep + 16, kGuildChosenColor),
              kGuildTextNear)
        << "the chosen row in white";

    // ---- The community window's guild tab ----
    const std::string tab = WaitForOutput(output, "demo pilot: community window at ", client);
    int cx = -1, cy = -1;
    ASSERT_TRUE(PlaceIn(tab, "demo pilot: community window at %d, %d", cx, cy)) << tab;
    EXPECT_NE(tab.find("on the guild tab: 1 members, the first Aldric (grade 1)"),
              std::string::npos)
        << tab;
    Shot community;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "community-guild", community));
    ASSERT_LE(cx + 752, community.width) << "the grade panel on the screen";
    ExpectProbes(community,
                 {{"the guild tab's face", cx + 20, cy + 440, kDemoCommunityGuildColor},
                  {"the grade panel", cx + 330 + 10, cy + 180, kGradePanelColor}},
                 kGuildNear);
    EXPECT_LE(NearestIn(community, cx + 69, cy + 50, cx + 200, cy + 66, kGuildNameColor),
              kGuildTextNear)
        << "the guild's name";
    EXPECT_LE(NearestIn(community, cx + 284, cy + 110, cx + 305, cy + 128, kGuildOnColor),
              kGuildTextNear)
        << "the master on line";

    // ---- The guild house keeper: the ranking, the guild house ----
    const std::string ranking = WaitForOutput(output, "demo pilot: guild ranking at ", client);
    int hx = -1, hy = -1;
    ASSERT_TRUE(PlaceIn(ranking, "demo pilot: guild ranking at %d, %d", hx, hy)) << ranking;
    EXPECT_NE(ranking.find(": page 0, 5 guilds"), std::string::npos) << ranking;
    Shot ranks;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guild-ranking", ranks));
    ExpectProbes(ranks, {{"the list's face", hx + 6, hy + 470, kDemoGuildListColor}}, kGuildNear);
    EXPECT_LE(NearestIn(ranks, hx + 54, hy + kFirstRow + 4 * kRowStep, hx + 300,
                        hy + kFirstRow + 4 * kRowStep + 16, 0xFFFFFFFF),
              kGuildTextNear)
        << "five rows in white";
    EXPECT_FALSE(WaitForLogLine(run.server, "# game: guild etin 0 of \"Meadowguard\"").empty());
    EXPECT_EQ(WaitForOutput(output, "demo pilot: guild house page", client),
              "demo pilot: guild house page: etin 0, free 0, tied 2000");
    Shot house;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guild-house", house));
    ExpectProbes(house, {{"the guild house page's face", hx + 8, hy + 460, kDemoGuildHouseColor}},
                 kGuildNear);
    EXPECT_LE(NearestIn(house, hx + 261, hy + 431, hx + 310, hy + 447, 0xFFFFFFFF), kGuildTextNear)
        << "the tied etin";
    EXPECT_FALSE(WaitForOutput(output, "demo pilot: passed guild", client).empty())
        << ReadFileText(output);
    EXPECT_EQ(MissingMessageLines(ReadFileText(output)), std::vector<std::string>{});
}

}  // namespace
