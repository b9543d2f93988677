// The player's own stall on the demo's world road, end to end: the waypoint stone keeps the
// meadow's place, the PvP zone move carries the player to the Auction Square, where the stall's
// behaviour seats the player and opens the stall beside the inventory; the runes listed at a
// price and the title typed, the start opens it for business and the neighbour buys the runes
// for their price less the square's cut; the stall closed, the stone carries the player back to
// the meadow. The pilot's lines, the server's log and the pictures' pixels are checked. (Named as
// the OpenGL tests are: the leak checker cannot follow the software GL driver's threads.)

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
using namespace velmor::demo;
using velmor::test::ReadFileText;

TEST(GlDemoStallTest, AStallOnTheAuctionSquareSellsTheRunesToTheNeighbourAndTheStoneBringsThePlayerBack) {
    WorldRoadRun run("stall");
    ASSERT_TRUE(run.Started());

    EXPECT_EQ(WaitForLogLine(run.server, "# game: waypoint 1 kept"),
              "# game: waypoint 1 kept at 100.0, 100.0");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: PvP zone move to map 42"),
              "# game: PvP zone move to map 42: the player carried to the Auction Square");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: stall: on the Auction Square", run.client),
              "demo pilot: stall: on the Auction Square (map 42) at 512.0, 512.0")
        << ReadFileText(run.output);

    // Seated by the stall's behaviour, the stall open beside the inventory's left edge.
    const std::string prefix = "demo pilot: stall: seated (state 7), the stall at ";
    const std::string seated = WaitForOutput(run.output, prefix, run.client);
    int x = 0, y = 0, inventoryX = 0, inventoryY = 0;
    ASSERT_EQ(std::sscanf(seated.c_str() + prefix.size(), "%d, %d beside the inventory at %d, %d",
                          &x, &y, &inventoryX, &inventoryY),
              4)
        << ReadFileText(run.output);
    EXPECT_EQ(x + 190, inventoryX);
    EXPECT_EQ(y, inventoryY);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: own stall lists"),
              "# game: own stall lists Ember Rune in cell 0 at 25");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: stall: 4 Ember Runes", run.client),
              "demo pilot: stall: 4 Ember Runes listed in cell 0 at 25 each");

    // The listed runes in the first cell, the title in white while the stall does not sell.
    Shot listed;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "own-stall", listed));
    ExpectProbes(listed, {{"the runes in the first cell", x + 20 + 16, y + 146 + 8,
                           kDemoRuneIconColor}},
                 8);
    EXPECT_LE(NearestIn(listed, x + 21, y + 68, x + 120, y + 84, 0xFFFFFFFF), 40u)
        << "the title in white";

    // The start: the neighbour buys the four runes for 100, 95 after the square's cut.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: own stall selling"),
              "# game: own stall selling; Neighbour buys 4 Ember Rune for 100, 95 after the "
              "square's cut");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: stall: selling", run.client),
              "demo pilot: stall: selling; the neighbour bought 4 Ember Runes, money 7777 -> 7872");
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: chat Ember Rune sold for 95.", run.client)
                     .empty());
    Shot sold;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "own-stall-sold", sold));
    EXPECT_LE(NearestIn(sold, x + 21, y + 68, x + 120, y + 84, 0xFFCCFF66), 40u)
        << "the title in the selling colour";
    EXPECT_GT(NearestIn(sold, x + 20 + 4, y + 146 + 4, x + 20 + 28, y + 146 + 28,
                        kDemoRuneIconColor),
              40u)
        << "the first cell emptied";

    // Closed, standing, and back on the meadow at the kept place.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: own stall closed"), "# game: own stall closed");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: waypoint return"),
              "# game: waypoint return, the player at 100.0, 100.0");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: stall: back on the meadow", run.client),
              "demo pilot: stall: back on the meadow (map 1) at 100.0, 100.0");

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    ASSERT_TRUE(run.server.WaitDone(std::chrono::seconds(10)));
    const std::vector<std::string> requests = Requests(run.server);
    for (const char* request :
         {"game 0x2301 SendSelfShop_Open", "game 0x2303 SendSelfShop_Start",
          "game 0x2305 SendSelfShop_AddItem", "game 0x2302 SendSelfShop_Close"}) {
        EXPECT_EQ(std::count(requests.begin(), requests.end(), std::string(request)), 1)
            << request << ": " << testing::PrintToString(requests);
    }
    EXPECT_EQ(MissingMessageLines(ReadFileText(run.output)), std::vector<std::string>{});
}

}  // namespace
