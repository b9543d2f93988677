// The guild house on the demo's world road, end to end, in one client run: the guild founded and
// its challenge won, the meadow's gate asks and carries the player into the guild house, where
// the guild master's window shows the guild's services and etin; a service raised on its upgrade
// page after its question, the server takes the etin, and the house's way out carries the player
// back to the start; through the house again into the guild field, whose point alarm opens by
// itself and is noted, and out. The pilot's lines, the server's log and the pictures' pixels are
// checked.
// (Named as the OpenGL tests are: the leak checker cannot follow the software GL driver's
// threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"

namespace guildhouse_test {
namespace {

using namespace velmor::e2e;
using velmor::test::ReadFileText;

// The question boxes' face (the gate's and the upgrade's), the services' icon, the row
// highlight, the list's face, the upgrade arrow's normal and disabled cells, the red of a cost
// beyond the free etin.
constexpr uint32_t kBoxFace = 0xFF182434;
constexpr uint32_t kIcon = 0xFFE07828;
constexpr uint32_t kDarkIcon = 0xFF381E0A;
constexpr uint32_t kHighlight = 0xFF121911;
constexpr uint32_t kListFace = 0xFF16241C;
constexpr uint32_t kArrowOn = 0xFF3C6A3C;
constexpr uint32_t kArrowOff = 0xFF404040;
constexpr uint32_t kRed = 0xFFFF3232;
// The point alarm's captions.
constexpr uint32_t kCaption = 0xFFC7910A;

TEST(GlDemoGuildHouseTest,
     TheGatesLeadToTheGuildHouseWhereAServiceIsRaisedAndToTheGuildFieldsAlarm) {
    WorldRoadRun run("party,guild,challenge,guildhouse,guildfield");
    ASSERT_TRUE(run.Started());
    const auto log = [&] { return ReadFileText(run.output); };

    EXPECT_EQ(WaitForLogLine(run.server, "# game: the guild house gate asks"),
              "# game: the guild house gate asks");
    // The gate's question in the middle of the screen.
    Shot gate;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guildhouse-gate", gate)) << log();
    constexpr int bx = (1024 - 253) / 2, by = (768 - 215) / 2;
    ExpectProbes(gate, {{"the question's face", bx + 10, by + 100, kBoxFace}}, 6);
    EXPECT_LE(NearestIn(gate, bx + 20, by + 40, bx + 230, by + 65, 0xFFFFFFFF), 8u)
        << "the question's text";
    EXPECT_EQ(WaitForLogLine(run.server, "# game: through the guild house gate"),
              "# game: through the guild house gate to the guild house of \"Meadowguard\"");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: guild house: on map 51", run.client),
              "demo pilot: guild house: on map 51 at 512.0, 512.0")
        << log();
    // The guild manager's window beside the dialogue, on its information page.
    const std::string at = WaitForOutput(run.output, "demo pilot: guild manager at ", run.client);
    int mx = -1, my = -1, page = -1;
    ASSERT_EQ(
        std::sscanf(at.c_str(), "demo pilot: guild manager at %d, %d: page %d", &mx, &my, &page), 3)
        << log();
    EXPECT_EQ(page, 3);
    // The row's origin on each page: the information rows from 76, the upgrade rows from 71, 43
    // apart.
    const auto infoRow = [&](int row) { return my + 76 + 43 * row; };
    const auto upgradeRow = [&](int row) { return my + 71 + 43 * row; };
    Shot services;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guildhouse-services", services)) << log();
    ExpectProbes(services,
                 {{"the merchant's row chosen", mx + 188, infoRow(1) - 3, kHighlight},
                  {"the gate keeper's row not", mx + 88, infoRow(0) + 20, kListFace},
                  {"the merchant's icon", mx + 28 + 12, infoRow(1) + 10, kIcon}},
                 6);
    EXPECT_LE(NearestIn(services, mx + 97, my + 42, mx + 160, my + 58, 0xFFFFFFFF), 8u)
        << "the etin";

    // The challenge's win brought the guild its etin.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: guild etin 3000"),
              "# game: guild etin 3000 of \"Meadowguard\"");
    // The upgrade page with its question: every arrow but the healer's on, his cost in red.
    Shot upgrade;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guildhouse-upgrade", upgrade)) << log();
    ExpectProbes(upgrade,
                 {{"the gate keeper's arrow", mx + 266, upgradeRow(0) + 5, kArrowOn},
                  {"the healer's arrow", mx + 266, upgradeRow(6) + 5, kArrowOff},
                  {"the question's face", bx + 10, 300, kBoxFace}},
                 6);
    EXPECT_LE(NearestIn(upgrade, mx + 155, upgradeRow(6) + 22, mx + 260, upgradeRow(6) + 38, kRed),
              60u)
        << "the healer's cost";
    EXPECT_GT(NearestIn(upgrade, mx + 155, upgradeRow(0) + 22, mx + 260, upgradeRow(0) + 38, kRed),
              60u)
        << "the gate keeper's cost within the free etin";

    EXPECT_EQ(WaitForLogLine(run.server, "# game: guild service"),
              "# game: guild service 257 raised to level 1, etin 3000 -> 2900");
    EXPECT_EQ(
        WaitForOutput(run.output, "demo pilot: guild manager upgrade: the merchant at", run.client),
        "demo pilot: guild manager upgrade: the merchant at level 1, etin 3000 -> 2900, "
        "free 900")
        << log();
    // Raised: the merchant's row offers its next level; the gate keeper's 1,000 is beyond the
    // 900 left free, his arrow off, his icon dark and his cost red.
    Shot raised;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guildhouse-raised", raised)) << log();
    ExpectProbes(raised,
                 {{"the gate keeper's arrow", mx + 266, upgradeRow(0) + 5, kArrowOff},
                  {"the gate keeper's icon", mx + 48, upgradeRow(0) + 20, kDarkIcon},
                  {"the merchant's arrow", mx + 266, upgradeRow(1) + 5, kArrowOn}},
                 6);
    EXPECT_LE(NearestIn(raised, mx + 155, upgradeRow(0) + 22, mx + 260, upgradeRow(0) + 38, kRed),
              60u)
        << "the gate keeper's cost";

    EXPECT_EQ(WaitForLogLine(run.server, "# game: through the guild house's way out"),
              "# game: through the guild house's way out to the meadow");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: guild house: on map 1", run.client),
              "demo pilot: guild house: on map 1 at 100.0, 100.0")
        << log();

    // The guild field beyond the house: the point alarm opens by itself at its place, with the
    // guild's points from the challenge, its name and its one member there; its key hides it and
    // notes it in the chat.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: through the guild field's gate"),
              "# game: through the guild field's gate to the guild field of \"Meadowguard\"");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: guild field: the alarm at", run.client),
              "demo pilot: guild field: the alarm at 30, 160: 120 points, 1 members, guild 505")
        << log();
    Shot alarm;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "guild-field-alarm", alarm)) << log();
    EXPECT_LE(NearestIn(alarm, 30 + 15, 160 + 36, 30 + 120, 160 + 54, kCaption), 40u)
        << "the first caption";
    EXPECT_LE(NearestIn(alarm, 30 + 140, 160 + 36, 30 + 220, 160 + 54, 0xFFFFFFFF), 40u)
        << "the points";
    EXPECT_LE(NearestIn(alarm, 30 + 140, 160 + 66, 30 + 230, 160 + 84, 0xFFFFFFFF), 40u)
        << "the guild's name";
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: guild field: the alarm closed", run.client),
              "demo pilot: guild field: the alarm closed and noted")
        << log();
    EXPECT_EQ(WaitForLogLine(run.server, "# game: through the guild field's way out"),
              "# game: through the guild field's way out to the meadow");

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << log();
    ASSERT_TRUE(run.server.WaitDone(std::chrono::seconds(10)));
    const std::vector<std::string> requests = Requests(run.server);
    const auto count = [&](const char* request) {
        return std::count(requests.begin(), requests.end(), std::string(request));
    };
    // Five gates passed, each with its OK; the field's gate may ask again every 15 s while the
    // player stands in it.
    EXPECT_EQ(count("game 0x0227 SendWorld_Op0227"), 5) << testing::PrintToString(requests);
    EXPECT_GE(count("game 0x020A SendWorld_Op020A"), 5) << testing::PrintToString(requests);
    EXPECT_EQ(count("game 0x0D25 SendGuild_Op0D25"), 1) << testing::PrintToString(requests);
    EXPECT_EQ(MissingMessageLines(log()), std::vector<std::string>{});
}

}  // namespace
}  // namespace guildhouse_test
