// The demo's world windows end to end, all in one client run: the waypoint stone keeps the
// player's place, the gate keeper carries the player for its fare and the stone carries the
// player back; the PvP zone move window lists the zones, the client itself refuses the zone the
// player stands in and the server turns the move to another down. Then the war: the war mode
// window shows the modes the player's level allows, the war manager answers with the grades
// and shows its notice, and the neighbour accepts a duel, which counts down, is fought and is
// won. (Named as the OpenGL tests are: the leak checker cannot follow the software GL driver's
// threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/testserver/world_travel.h"

namespace {

using namespace velmor::e2e;
using velmor::practice::kRoadGateDestinations;
using velmor::practice::kRoadPlayerMoney;
using velmor::test::ReadFileText;

// The whole of the parts in one run takes under a minute; only a hang reaches this.
constexpr auto kWorldDeadline = std::chrono::seconds(300);

// The travel boards' panel colour (demo_travel.cpp), a pixel of the board inside its frame.
constexpr uint32_t kTravelPanel = 0xFF303A48;
constexpr uint32_t kPanelNear = 40;

// A picture's pixel nearest to a colour in a rectangle around the screen's middle.
uint32_t NearestInMiddle(const Shot& shot, int halfWidth, int halfHeight, uint32_t colour) {
    const int cx = shot.width / 2, cy = shot.height / 2;
    return NearestIn(shot, cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight,
                     colour);
}

TEST(GlDemoWorldWindowsTest, TravelAndWarWindowsAndADuelWithTheNeighbour) {
    WorldRoadRun run("travel,war");
    ASSERT_TRUE(run.Started());
    const auto log = [&] { return ReadFileText(run.output); };

    // The waypoint: the place is kept where the player stands, and the window shows it.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: using the waypoint stone", run.client),
              "demo pilot: using the waypoint stone of bag 4, slot 16")
        << log();
    const std::string kept = WaitForLogLine(run.server, "# game: waypoint 1 kept at ");
    EXPECT_FALSE(kept.empty()) << log();
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: waypoint kept at", run.client)
                  .rfind("demo pilot: waypoint kept at", 0),
              0u)
        << log();
    Shot waypoints;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "waypoints-kept", waypoints)) << log();
    EXPECT_LE(NearestInMiddle(waypoints, 100, 150, kTravelPanel), kPanelNear)
        << "the waypoint window's board";

    // The gate keeper: its board lists two destinations with their fares, the move costs the
    // first one's fare.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: gate keeper: Meadow", run.client),
              "demo pilot: gate keeper: Meadow Gate for 13, Old Well for 23")
        << log();
    Shot board;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "gate-keeper", board)) << log();
    Shot question;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "gate-keeper-confirm", question)) << log();
    const uint32_t fare = kRoadGateDestinations[0].fare;
    EXPECT_EQ(WaitForLogLine(run.server, "# game: gate move to "),
              "# game: gate move to Meadow Gate, the player at 90.0, 88.0, money " +
                  std::to_string(kRoadPlayerMoney) + " -> " +
                  std::to_string(kRoadPlayerMoney - fare));
    const std::string carried =
        WaitForOutput(run.output, "demo pilot: gate keeper: carried", run.client);
    EXPECT_NE(carried.find(" to 90.0, 88.0; money "), std::string::npos) << log();

    // Back by the stone to the kept place.
    EXPECT_FALSE(WaitForLogLine(run.server, "# game: waypoint return, the player at ").empty());
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: waypoint: carried back", run.client).empty())
        << log();
    Shot goBack;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "waypoints-return", goBack)) << log();

    // The PvP zone move: five zones (the obelisk field and the auction square among them), the
    // meadow chosen first and refused by the client itself, then the marsh, which the server
    // turns down.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: PvP zones:", run.client),
              "demo pilot: PvP zones: 5, row 0 chosen: Practice Meadow (Lv.1 ~ Lv.80)")
        << log();
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: chat You are in that zone already.", run.client)
            .empty())
        << log();
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: PvP zone chosen:", run.client),
              "demo pilot: PvP zone chosen: Border Marsh (Lv.1 ~ Lv.20)")
        << log();
    Shot pvp;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "pvp-zone-move", pvp)) << log();
    EXPECT_LE(NearestInMiddle(pvp, 100, 150, kTravelPanel), kPanelNear)
        << "the PvP zone move window's board";
    EXPECT_EQ(WaitForLogLine(run.server, "# game: PvP zone move to map "),
              "# game: PvP zone move to map 3 turned down: the practice world has no such zone");
    EXPECT_FALSE(WaitForOutput(run.output,
                               "demo pilot: chat The way to that zone is closed for now.",
                               run.client)
                     .empty())
        << log();

    // The war mode window: at level 7 only the current mode is open, and a click on another
    // row chooses nothing.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: war mode 0", run.client),
              "demo pilot: war mode 0, real level 7: mode 1 closed, mode 2 closed")
        << log();
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: war mode: mode 1", run.client),
              "demo pilot: war mode: mode 1's row clicked, chosen -1")
        << log();
    Shot warMode;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "war-mode", warMode)) << log();
    // The current mode's name in red inside the window.
    EXPECT_LE(NearestInMiddle(warMode, 108, 109, 0xFFFF0000), 60u) << "the current mode in red";

    // The war manager: the server's grades, then the notice, whose OK ends the talk.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: war manager: "),
              "# game: war manager: kill grade 1, death grade 1");
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: war manager: the talk ended", run.client).empty())
        << log();
    Shot notice;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "war-manager", notice)) << log();

    // The duel: asked of the neighbour from the target menu, accepted, counted down, won.
    EXPECT_FALSE(WaitForLogLine(run.server, "# game: duel with Neighbour at ").empty());
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: chat Neighbour accepts the duel.", run.client)
            .empty())
        << log();
    for (const char* second : {"5", "4", "3", "2", "1", "0"}) {
        EXPECT_FALSE(WaitForOutput(run.output,
                                   std::string("demo pilot: chat The duel starts in ") + second,
                                   run.client)
                         .empty())
            << second << "\n"
            << log();
    }
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: chat Neighbour has lost the duel.", run.client)
            .empty())
        << log();
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: duel over:", run.client),
              "demo pilot: duel over: 1 won, 0 lost")
        << log();
    for (const char* step : {"duel-menu", "duel-countdown", "duel-fight", "duel-won"}) {
        Shot shot;
        EXPECT_TRUE(WaitForNamedShot(run.shots, step, shot)) << step;
    }

    EXPECT_EQ(WaitExit(run.client, kWorldDeadline), 0) << log();
    const std::string said = log();
    EXPECT_NE(said.find("demo pilot: passed travel\n"), std::string::npos) << said;
    EXPECT_NE(said.find("demo pilot: passed war\n"), std::string::npos) << said;
    EXPECT_EQ(MissingMessageLines(said), std::vector<std::string>{});
    // Each request once, in the road's order.
    const std::vector<std::string> requests = Requests(run.server);
    std::vector<std::string> asked;
    for (const std::string& line : requests) {
        for (const char* name :
             {"0x0220 ", "0x020C ", "0x0557 ", "0x0245 ", "0x0218 ", "0x2401 "}) {
            if (line.find(name) != std::string::npos) {
                asked.push_back(line);
            }
        }
    }
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "game 0x0220 SendSavePos_Op0220", "game 0x020C SendGateKeeper_Move",
                         "game 0x0557 SendSavePos_Request", "game 0x0245 SendPvpZone_Move",
                         "game 0x0218 SendNpc_Op0218", "game 0x2401 SendDuel_Request"}));
}

}  // namespace
