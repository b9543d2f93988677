// The war minimap and the invasion alert on the demo's world road, end to end, in one client run:
// with the neighbour in the party the zone's war map tab stands at the right edge, unfolds into
// the map with the neighbour's mark and its name box, and a right click pings a point, which the
// practice server sends back to the party and the map shows as a ring. Then the PvP zone move
// carries the player to the obelisk field, whose obelisks raise the invasion alert: the badge
// alone, then under the pointer with its background and close button, which hides it; the move
// back to the meadow. The pictures are checked by pixel probes. (Named as the OpenGL tests are:
// the leak checker cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/practice_server.h"

namespace {

using namespace velmor::e2e;
using velmor::test::ReadFileText;

// The screen of the road's client and the war map's places on it: the tab's column at the right
// edge, the map 35 right of the unfolded window's left.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kUnfoldedLeft = kScreenWidth - 227, kUnfoldedTop = kScreenHeight / 2 - 96;
constexpr int kMapLeft = kUnfoldedLeft + 35, kMapTop = kUnfoldedTop;
constexpr int kTabTop = kScreenHeight / 2 - 42;
// The pilot's ping, in map pixels.
constexpr int kPingX = 60, kPingY = 50;

TEST(GlDemoWarMapTest, TheWarMapCarriesALeadersPingAndTheObeliskFieldRaisesTheInvasionAlert) {
    WorldRoadRun run("warmap,invasion");
    ASSERT_TRUE(run.Started());
    using namespace velmor::demo;
    const auto log = [&] { return ReadFileText(run.output); };

    // The tab at the right edge, halfway down; unfolded, the window reaches the edge.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: war map: the tab at ", run.client),
              "demo pilot: war map: the tab at " + std::to_string(kScreenWidth - 28) + ", " +
                  std::to_string(kTabTop))
        << log();
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: war map: unfolded ", run.client),
              "demo pilot: war map: unfolded to 227 x 192 at " + std::to_string(kUnfoldedLeft) +
                  ", " + std::to_string(kUnfoldedTop))
        << log();

    // The map: the collapse face beside it, the border's rim, the zone's hills on it; the
    // pointer on the neighbour's mark shows its name box.
    const std::string mark = WaitForOutput(run.output, "demo pilot: war map: Neighbour's mark at ",
                                           run.client);
    int mx = 0, my = 0;
    ASSERT_EQ(std::sscanf(mark.c_str(), "demo pilot: war map: Neighbour's mark at %d, %d", &mx, &my),
              2)
        << log();
    EXPECT_TRUE(mx >= kMapLeft && mx <= kMapLeft + 192 && my >= kMapTop && my <= kMapTop + 192)
        << mark;
    Shot map;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "war-map", map)) << log();
    ExpectProbes(map, {{"the collapse face", kUnfoldedLeft + 16, kTabTop + 20, kDemoWarTabColor},
                       {"the border's rim", kMapLeft - 2, kMapTop + 100, kDemoMapRimColor}});
    EXPECT_LE(NearestIn(map, kMapLeft + 140, kMapTop + 10, kMapLeft + 190, kMapTop + 60,
                        kDemoMapHighHillColor),
              8u)
        << "the war map's hills";
    EXPECT_LE(NearestIn(map, mx + 5, my - 16, mx + 55, my - 6, 0xFFFFFFFF), 8u)
        << "the neighbour's name in its box";

    // The ping: one request, the server's echo to the party, its disc and ring on the map.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: war map ping "),
              "# game: war map ping at " + std::to_string(kPingX) + ", " + std::to_string(kPingY) +
                  " (group 0) sent to the party");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: war map: ping at ", run.client),
              "demo pilot: war map: ping at 60, 50 of kind 0")
        << log();
    Shot ping;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "war-map-ping", ping)) << log();
    const int cx = kMapLeft + kPingX, cy = kMapTop + kPingY;
    ExpectProbes(ping, {{"the ping's disc", cx, cy, kDemoPingColor}});
    EXPECT_LE(NearestIn(ping, cx + 12, cy - 1, cx + 34, cy + 1, kDemoPingColor), 30u)
        << "the ping's ring";
    EXPECT_GT(NearestIn(map, cx - 4, cy - 4, cx + 4, cy + 4, kDemoPingColor), 60u)
        << "no ping before the right click";

    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: war map: folded", run.client).empty())
        << log();

    // To the obelisk field by the PvP zone move; its obelisks, held by both sides, put the war
    // state at 2 and the alert up where the demo's settings keep it, clear of the player's tags.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: PvP zone move to map 69"),
              "# game: PvP zone move to map 69: the player carried to the obelisk field");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: the obelisk field's obelisks"),
              "# game: the obelisk field's obelisks, owners fe");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: invasion alert at ", run.client),
              "demo pilot: invasion alert at " + std::to_string(kDemoAlertX) + ", " +
                  std::to_string(kDemoAlertY) + ", war state 2")
        << log();
    constexpr int ax = kDemoAlertX, ay = kDemoAlertY;
    Shot badge;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "invasion-alert", badge)) << log();
    // The insignia's two shields; state 2's icons: icon 0 on the left, icon 2 on the right.
    ExpectProbes(badge,
                 {{"the left shield", ax + 12 + 20, ay + 8 + 12, kDemoAlertLeftShieldColor},
                  {"the right shield", ax + 68 + 20, ay + 8 + 12, kDemoAlertRightShieldColor},
                  {"the first icon", ax + 29 + 16, ay + 55 + 16, kDemoAlertIconColors[0]},
                  {"the second icon", ax + 82 + 16, ay + 54 + 16, kDemoAlertIconColors[2]}});
    // Away from the pointer neither the background nor the close button shows.
    EXPECT_GT(NearestIn(badge, ax + 3, ay + 30, ax + 8, ay + 50, kDemoAlertBackColor), 60u)
        << "no background";
    EXPECT_GT(NearestIn(badge, ax + 109, ay + 9, ax + 111, ay + 13, kDemoAlertCloseColor), 40u)
        << "no close button";
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: invasion alert under ", run.client),
              "demo pilot: invasion alert under the pointer: background alpha 128")
        << log();
    Shot hover;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "invasion-alert-hover", hover)) << log();
    ExpectProbes(hover, {{"the close button", ax + 110, ay + 11, kDemoAlertCloseColor},
                         {"the left shield", ax + 12 + 20, ay + 8 + 12, kDemoAlertLeftShieldColor}});
    // The background half opaque: nearer its colour than the ground alone.
    EXPECT_LT(NearestIn(hover, ax + 3, ay + 30, ax + 8, ay + 50, kDemoAlertBackColor),
              NearestIn(badge, ax + 3, ay + 30, ax + 8, ay + 50, kDemoAlertBackColor))
        << "the background under the pointer";
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: invasion alert closed by its button", run.client)
            .empty())
        << log();
    EXPECT_EQ(WaitForLogLine(run.server, "# game: PvP zone move to map 1"),
              "# game: PvP zone move to map 1: the player carried to the meadow");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: invasion: back in the meadow", run.client),
              "demo pilot: invasion: back in the meadow (map 1), the alert hidden")
        << log();

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << log();
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::string said = log();
    EXPECT_NE(said.find("demo pilot: passed warmap"), std::string::npos) << said;
    EXPECT_NE(said.find("demo pilot: passed invasion"), std::string::npos) << said;
    EXPECT_EQ(MissingMessageLines(said), std::vector<std::string>{});
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x0B1C SendParty_Op0B1C"), 1)
        << testing::PrintToString(requests);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x0245 SendPvpZone_Move"), 2)
        << testing::PrintToString(requests);
}

}  // namespace
