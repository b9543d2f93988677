// The demo's auction house and gambling hall end to end, in one client run: the pilot clicks the
// auctioneer, opens the house, searches (the practice server answers with the neighbour's lots),
// bids on the first lot, watches the second and reads its details on the watch list, then puts
// the sabre of its bags up for sale with a starting and a buy-now price. It uses the shop token
// of its bags, which opens the point shop, buys five honey cakes for points and takes them from
// the shop's store into the bags. Then it asks the gambler
// for a seat at the first table, plays one deal in the gamble area (one line bought, the middle
// row wins), collects and comes back to the zone with the win. The server's log, the pilot's
// lines and pixels of the pictures are checked. (Named as the OpenGL tests are: the leak checker
// cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_auction.h"
#include "tools/testserver/world_gamble.h"
#include "tools/testserver/world_road.h"

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;
using velmor::test::ReadFileText;

// A flat face of the demo's pictures, drawn without light.
constexpr uint32_t kMarketFlatNear = 8;

// The house's window at (x, y): its face beside the lots and the lots' band, and `rows` lot
// icons in the rows (a corner of the icon, 166 pixels in, 11 pixels below the row's top).
void ExpectMarketHouse(const Shot& shot, int x, int y, int rows) {
    EXPECT_LE(NearestIn(shot, x + 20, y + 30, x + 26, y + 36, kDemoAuctionColor), kMarketFlatNear)
        << "the house's face";
    EXPECT_LE(NearestIn(shot, x + 300, y + 440, x + 320, y + 470, kDemoAuctionListColor),
              kMarketFlatNear)
        << "the lots' band";
    for (int row = 0; row < 5; ++row) {
        const int top = y + 124 + 51 * row + 13;
        const uint32_t distance =
            FarthestIn(shot, x + 168, top, x + 172, top + 4, kDemoAuctionListColor);
        if (row < rows) {
            EXPECT_GT(distance, 40u) << "a lot's icon in row " << row;
        } else {
            EXPECT_LE(distance, kMarketFlatNear) << "row " << row << " empty";
        }
    }
}

// The pilot's line that starts with `prefix`, scanned with `format` into the ints given.
template <class... Ints>
void ScanMarketLine(const WorldRoadRun& run, const std::string& prefix, const char* format,
                    Ints*... values) {
    const std::string line = WaitForOutput(run.output, prefix, run.client);
    ASSERT_EQ(std::sscanf(line.c_str(), format, values...), static_cast<int>(sizeof...(values)))
        << line << "\n"
        << ReadFileText(run.output);
}

TEST(GlDemoMarketTest, TheAuctionHousePointShopAndGamblingHallPlayInOneRun) {
    WorldRoadRun run("auction,pointshop,pointgift,gamble");
    ASSERT_TRUE(run.Started());

    int houseX = -1, houseY = -1;
    ScanMarketLine(run, "demo pilot: auction at ",
                   "demo pilot: auction at %d, %d on tab 0, money 7777", &houseX, &houseY);
    Shot opened;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "auction", opened)) << ReadFileText(run.output);
    ExpectMarketHouse(opened, houseX, houseY, 0);

    // The search: every lot of the house, one page.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: auction search"),
              "# game: auction search: " + std::to_string(std::size(velmor::practice::kRoadLots)) +
                  " lots");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: auction lots", run.client),
              "demo pilot: auction lots: 5");
    Shot lots;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "auction-lots", lots)) << ReadFileText(run.output);
    ExpectMarketHouse(lots, houseX, houseY, 5);

    // The bid: the window opens at the minimum bid (1200 and 5 %), the server takes it and the
    // money pays for it.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: auction bid window", run.client),
              "demo pilot: auction bid window at 384, 256: 1260 on lot 950");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: auction bid"),
              "# game: auction bid 1260 on Heron Spear (lot 950), money 7777 -> 6517");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: auction bid placed", run.client),
              "demo pilot: auction bid placed: money 7777 -> 6517");
    Shot bid;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "auction-bid", bid)) << ReadFileText(run.output);
    EXPECT_LE(NearestIn(bid, 384 + 20, 256 + 160, 384 + 30, 256 + 170, kDemoAuctionSmallColor),
              kMarketFlatNear)
        << "the bid window's face";
    // The answer's box: its text above its OK, in the box's top half.
    Shot placed;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "auction-bid-placed", placed));
    EXPECT_LE(NearestIn(placed, 384 + 25, 256 + 53, 384 + 240, 256 + 68, 0xFFFFFFFF), 40u)
        << "the box's text at its place";

    // The watch list and the detail window of the watched lot.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: auction watching"),
              "# game: auction watching Ranger Vest");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: auction watch list", run.client),
              "demo pilot: auction watch list: 1 lots");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: auction detail window", run.client),
              "demo pilot: auction detail window at 384, 128 for lot 951");
    Shot detail;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "auction-detail", detail));
    EXPECT_LE(NearestIn(detail, 384 + 4, 128 + 380, 384 + 10, 128 + 386, kDemoAuctionSmallColor),
              kMarketFlatNear)
        << "the detail window's face";

    // The sale: the sabre of the third bag at 1000, buy now 3000, for three days (the fee
    // 1 x 72 x 5 = 360 paid from the money).
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: auction offered", run.client),
              "demo pilot: auction offered bag 3, slot 12");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: auction register window", run.client),
              "demo pilot: auction register window at 384, 188: 1000 / 3000, fee 360");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: auction registered"),
              "# game: auction registered Old Sabre (lot 955) from bag 3, slot 12 at 1000 / "
              "3000 for 72 hours, fee 360, money 6517 -> 6157");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: auction registered", run.client),
              "demo pilot: auction registered: money 6517 -> 6157");
    Shot registered;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "auction-registered", registered));
    // The progress tab: the sabre on sale on the left, the bid on the right (icons at x 24 and
    // 387, 15 pixels below the first row's top).
    for (const int iconX : {24, 387}) {
        EXPECT_GT(FarthestIn(registered, houseX + iconX + 4, houseY + 139 + 4, houseX + iconX + 8,
                             houseY + 139 + 8, kDemoAuctionListColor),
                  40u)
            << "an icon at " << iconX;
    }

    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: auction closed", run.client).empty());

    // The point shop: the token's use answered with the points and the shop, the cakes bought
    // for 40 of the 1000 points into the store's first record, then into the bags' first free
    // slot (after the three draughts, axe and jerkin of the first bag).
    EXPECT_EQ(WaitForLogLine(run.server, "# game: point shop opened"),
              "# game: point shop opened with 1000 points");
    int shopX = -1, shopY = -1;
    ScanMarketLine(run, "demo pilot: point shop at ",
                   "demo pilot: point shop at %d, %d with 1000 points", &shopX, &shopY);
    Shot pointShop;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "point-shop", pointShop));
    EXPECT_LE(
        NearestIn(pointShop, shopX + 4, shopY + 60, shopX + 8, shopY + 64, kDemoPointShopColor),
        kMarketFlatNear)
        << "the point shop's face";
    // The first goods' icon in the first cell (234, 107), the goods cell beside it.
    EXPECT_LE(NearestIn(pointShop, shopX + 236, shopY + 109, shopX + 240, shopY + 113,
                        kDemoPotionIconColor),
              kMarketFlatNear)
        << "the honey cakes' icon";
    EXPECT_EQ(WaitForLogLine(run.server, "# game: point shop sold"),
              "# game: point shop sold DEMO_CAKES for 40 points into store record 0, 960 points "
              "left");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: point shop: bought", run.client),
              "demo pilot: point shop: bought, points 1000 -> 960, the store holds 5 of 25:220");
    int storeX = -1, storeY = -1, bagX = -1, bagY = -1;
    ScanMarketLine(run, "demo pilot: point store at ",
                   "demo pilot: point store at %d, %d beside the inventory at %d, %d", &storeX,
                   &storeY, &bagX, &bagY);
    Shot pointStore;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "point-store", pointStore));
    EXPECT_LE(NearestIn(pointStore, storeX + 4, storeY + 290, storeX + 8, storeY + 294,
                        kDemoPointStoreColor),
              kMarketFlatNear)
        << "the store's face";
    EXPECT_LE(NearestIn(pointStore, storeX + 17, storeY + 81, storeX + 21, storeY + 85,
                        kDemoPotionIconColor),
              kMarketFlatNear)
        << "the cakes in the store's first cell";
    EXPECT_EQ(WaitForLogLine(run.server, "# game: point shop store record"),
              "# game: point shop store record 0 taken into bag 1, slot 3");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: point store:", run.client),
              "demo pilot: point store: 5 honey cakes taken into the bags");
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: point shop closed", run.client).empty());

    // The present (played after the gambling hall, on the road's order, whose way back into the
    // world gives the account its 1000 points again): the dusk cloak sent to the neighbour by
    // name for 120 points; the server names him in its answer, and the chat log says so.
    Shot giftName;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "point-gift-name", giftName))
        << ReadFileText(run.output);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: point shop: present of", run.client),
              "demo pilot: point shop: present of DEMO_CLOAK for Neighbour asked");
    Shot giftConfirm;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "point-gift-confirm", giftConfirm));
    EXPECT_EQ(WaitForLogLine(run.server, "# game: point shop sent"),
              "# game: point shop sent DEMO_CLOAK to Neighbour for 120 points, 880 points left");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: point shop: present sent", run.client),
              "demo pilot: point shop: present sent to Neighbour, points 1000 -> 880, chat "
              "\"named\"");
    Shot giftSent;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "point-gift-sent", giftSent));

    // The gambler seats the player at the first table (a bet unit of 100); one line bought, the
    // deal wins three times the stake on the middle row, the win is collected and the player
    // comes back to the zone with it (6157 - 100 + 300).
    int gamblerX = -1, gamblerY = -1;
    ScanMarketLine(run, "demo pilot: gambler window at ",
                   "demo pilot: gambler window at %d, %d: table 0 chosen, money 6157", &gamblerX,
                   &gamblerY);
    Shot gambler;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "gambler", gambler));
    EXPECT_LE(NearestIn(gambler, gamblerX + 250, gamblerY + 330, gamblerX + 260, gamblerY + 340,
                        kDemoGamblerColor),
              kMarketFlatNear)
        << "the gambler window's face";
    EXPECT_LE(NearestIn(gambler, gamblerX + 20, gamblerY + 240, gamblerX + 30, gamblerY + 246,
                        kDemoGamblerPaneColor),
              kMarketFlatNear)
        << "its help pane";
    EXPECT_EQ(WaitForLogLine(run.server, "# game: gamble seat"),
              "# game: gamble seat at the table of 100");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: gamble bet"),
              "# game: gamble bet: stake 100, money 6057");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: gamble deal"),
              "# game: gamble deal of 100: won 300");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: gamble: the deal", run.client),
              "demo pilot: gamble: the deal won 300 on the middle row");
    Shot table;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "gamble-table", table));
    // The slot game's table in the middle of the screen (1024 x 768: its corner at 156, 91).
    EXPECT_LE(NearestIn(table, 156 + 250, 91 + 40, 156 + 260, 91 + 50, kDemoGambleFeltColor),
              kMarketFlatNear)
        << "the table's felt";
    EXPECT_EQ(WaitForLogLine(run.server, "# game: gamble left"),
              "# game: gamble left the table, money 6357");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: gamble: back in the zone", run.client),
              "demo pilot: gamble: back in the zone, money 6157 -> 6357");
    Shot left;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "gamble-left", left));
    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    ASSERT_TRUE(run.server.WaitDone(10s));
    // Each request once, and the own lists asked for once, at the first opening.
    const std::vector<std::string> requests = Requests(run.server);
    for (const char* request : {"game 0x1C01 SendAuction_Search", "game 0x1C0B SendAuction_Bid",
                                "game 0x1C08 SendAuction_Register", "game 0x1C04 SendAuction_Plain",
                                "game 0x1C05 SendAuction_Plain", "game 0x1C15 SendAuction_Entry",
                                "game 0x3101 SendGamble_Op3101", "game 0x3102 SendGamble_Op3102",
                                "game 0x3103 SendGamble_Op3103", "game 0x3105 SendGamble_Op3105",
                                "game 0x3106 SendGamble_Op3106", "game 0x2602 SendPointShop_Op2602",
                                "game 0x2607 SendGift_Op2607", "game 0x2603 SendPointShop_Op2603"}) {
        EXPECT_EQ(std::count(requests.begin(), requests.end(), request), 1)
            << request << ": " << testing::PrintToString(requests);
    }
    EXPECT_EQ(MissingMessageLines(ReadFileText(run.output)), std::vector<std::string>{});
}

}  // namespace
