// The trade corner on the demo's world road, end to end in one client run: the pilot sells four
// amber resins through the merchant's sell list, trades its notched sword for Tamsin's knife and
// money (both lock, both accept), takes the vest out of the bank, puts the moth-eaten cloak into
// the store and takes it back out for its fee, and buys two lantern oils from Odo's stall. The
// practice server answers each request; the pilot's lines, the server's log and pixel probes of
// the windows' pictures are checked. (Named as the OpenGL tests are: the leak checker cannot
// follow the software GL driver's threads.)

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

// The window's top-left corner from a line of the pilot: "<prefix>%d, %d...".
bool CornerOf(const std::string& line, const char* format, int& x, int& y) {
    return std::sscanf(line.c_str(), format, &x, &y) == 2;
}

// A cell's corner (4 pixels in) of a grid of 32-pixel cells.
Probe Cell(const char* what, int x, int y, int gridX, int gridY, int step, int column, int row,
           uint32_t colour) {
    return {what, x + gridX + step * column + 4, y + gridY + step * row + 4, colour};
}

TEST(GlDemoTradeTest, SellTradeBankStoreAndStallInOneRun) {
    using namespace velmor::demo;
    WorldRoadRun run("sell,trade,storage,market");
    ASSERT_TRUE(run.Started());
    const auto said = [&](const std::string& prefix) {
        return WaitForOutput(run.output, "demo pilot: " + prefix, run.client);
    };
    int x = -1, y = -1;
    Shot shot;

    // The sell list beside the shop: the resin listed in its first cell at four, the second
    // cell empty; the sale of four at 8 each.
    ASSERT_TRUE(CornerOf(said("sell list at "), "demo pilot: sell list at %d, %d", x, y))
        << ReadFileText(run.output);
    EXPECT_EQ(said("listed "), "demo pilot: listed 4 of 6 amber resin, total 32");
    ASSERT_TRUE(WaitForNamedShot(run.shots, "sell-list", shot));
    ExpectProbes(shot,
                 {{"the sell list's face", x + 6, y + 300, kDemoSellColor},
                  Cell("the resin listed", x, y, 18, 42, 38, 0, 0, kDemoPotionIconColor),
                  Cell("the second cell empty", x, y, 18, 42, 38, 1, 0, kDemoInventoryCellColor)});
    ASSERT_TRUE(
        CornerOf(said("sell confirmation at "), "demo pilot: sell confirmation at %d, %d", x, y));
    ASSERT_TRUE(WaitForNamedShot(run.shots, "sell-confirm", shot));
    ExpectProbes(shot, {{"the confirmation's face", x + 20, y + 30, kDemoMessageBoxColor}});
    // The blocking box squeezes its 512-wide picture into 256: one face across, no line.
    EXPECT_LE(FarthestIn(shot, x + 8, y + 30, x + 248, y + 34, kDemoMessageBoxColor), 6u)
        << "the confirmation's face across its width";
    EXPECT_EQ(WaitForLogLine(run.server, "# game: sold "),
              "# game: sold 4 Amber Resin from bag 3, slot 0, 2 left, money 7777 -> 7809");
    EXPECT_EQ(said("sold "), "demo pilot: sold 4 amber resin, 2 left: money 7777 -> 7809");
    EXPECT_EQ(said("chat You sold"), "demo pilot: chat You sold Amber Resin.");

    // The trade: Tamsin's knife in her first cell, the player's sword in its own, both offers
    // locked, the goods and the money changed hands.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: Tamsin takes"), "# game: Tamsin takes the trade");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: the player offers"),
              "# game: the player offers 1 Notched Sword");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: Tamsin offers"),
              "# game: Tamsin offers Bone Knife and 250 money");
    ASSERT_TRUE(CornerOf(said("trading with Tamsin at "),
                         "demo pilot: trading with Tamsin at %d, %d", x, y))
        << ReadFileText(run.output);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "trade", shot));
    ExpectProbes(
        shot, {{"the trade's face", x + 6, y + 80, kDemoTradeColor},
               Cell("Tamsin's knife", x, y, 25, 92, 39, 0, 0, kDemoMaceIconColor),
               Cell("Tamsin's second cell empty", x, y, 25, 92, 39, 1, 0, kDemoInventoryCellColor),
               Cell("the player's sword", x, y, 25, 293, 39, 0, 0, kDemoSwordIconColor)});
    EXPECT_EQ(WaitForLogLine(run.server, "# game: the player locks"),
              "# game: the player locks the offer, Tamsin locks hers");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: trade done: "),
              "# game: trade done: 1 Notched Sword and 0 money for Bone Knife into bag 1, slot 3 "
              "and 250 money, money 7809 -> 8059");
    EXPECT_EQ(said("traded "), "demo pilot: traded the sword for the knife: money 7809 -> 8059");
    EXPECT_EQ(said("chat The trade"), "demo pilot: chat The trade is done.");

    // The bank: the vest and the cakes, the vest taken out.
    ASSERT_TRUE(CornerOf(said("bank at "), "demo pilot: bank at %d, %d", x, y))
        << ReadFileText(run.output);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "bank", shot));
    ExpectProbes(shot, {{"the bank's face", x + 6, y + 290, kDemoBankColor},
                        Cell("the vest", x, y, 15, 83, 39, 0, 0, kDemoVestIconColor),
                        Cell("the cakes", x, y, 15, 83, 39, 1, 0, kDemoPotionIconColor),
                        Cell("an empty entry", x, y, 15, 83, 39, 2, 0, kDemoInventoryCellColor)});
    EXPECT_EQ(WaitForLogLine(run.server, "# game: took 1 Quilted Vest"),
              "# game: took 1 Quilted Vest from the bank into bag 1, slot 4");

    // The store: the cloak put in, the fee asked, the cloak taken back out for 2.
    ASSERT_TRUE(CornerOf(said("store at "), "demo pilot: store at %d, %d", x, y))
        << ReadFileText(run.output);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: stored "),
              "# game: stored Moth-Eaten Cloak in entry 0");
    ASSERT_TRUE(WaitForNamedShot(run.shots, "store", shot));
    ExpectProbes(shot, {{"the store's face", x + 6, y + 290, kDemoStoreColor},
                        Cell("the cloak stored", x, y, 15, 83, 39, 0, 0, kDemoWoolCloakIconColor),
                        Cell("an empty entry", x, y, 15, 83, 39, 1, 0, kDemoInventoryCellColor)});
    int boxX = -1, boxY = -1;
    ASSERT_TRUE(CornerOf(said("fee confirmation at "), "demo pilot: fee confirmation at %d, %d",
                         boxX, boxY))
        << ReadFileText(run.output);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "store-fee", shot));
    ExpectProbes(shot,
                 {{"the fee box's face", boxX + 20, boxY + 20, kDemoMessageBoxColor},
                  {"the fee box's face low down", boxX + 20, boxY + 205, kDemoMessageBoxColor}});
    const std::string taken = WaitForLogLine(run.server, "# game: took Moth-Eaten Cloak");
    EXPECT_NE(taken.find("for a fee of 2, money 8059 -> 8057"), std::string::npos) << taken;
    EXPECT_EQ(said("took the cloak"),
              "demo pilot: took the cloak out of the store: money 8059 -> 8057");
    ASSERT_TRUE(WaitForNamedShot(run.shots, "store-taken", shot));
    ExpectProbes(shot,
                 {Cell("the store emptied", x, y, 15, 83, 39, 0, 0, kDemoInventoryCellColor)});

    // Odo's stall: the oil and the scarf; two oils bought at 15.
    ASSERT_TRUE(CornerOf(said("Odo's stall at "), "demo pilot: Odo's stall at %d, %d", x, y))
        << ReadFileText(run.output);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "stall", shot));
    ExpectProbes(shot, {{"the stall's face", x + 6, y + 370, kDemoStallColor},
                        Cell("the oil", x, y, 20, 146, 39, 0, 0, kDemoPotionIconColor),
                        Cell("the scarf", x, y, 20, 146, 39, 1, 0, kDemoCloakIconColor),
                        Cell("an empty cell", x, y, 20, 146, 39, 2, 0, kDemoInventoryCellColor)});
    const std::string bought = WaitForLogLine(run.server, "# game: bought 2 Lantern Oil");
    EXPECT_NE(bought.find("money 8057 -> 8027"), std::string::npos) << bought;
    EXPECT_EQ(said("chat You bought"), "demo pilot: chat You bought Lantern Oil for 30.");
    EXPECT_EQ(WaitForLogLine(run.server, "# game: Odo's stall closed"),
              "# game: Odo's stall closed for viewing");

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    EXPECT_GE(run.server.WaitForLine("game 0x0107 SendWorld_Leave", 10s), 0);
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::string output = ReadFileText(run.output);
    EXPECT_NE(output.find("demo pilot: road played: 5 of 5 parts passed, 20 pictures written"),
              std::string::npos)
        << output;
    EXPECT_EQ(MissingMessageLines(output), std::vector<std::string>{});
    // Each request once, none refused.
    const std::vector<std::string> requests = Requests(run.server);
    for (const char* request :
         {"game 0x0703 SendShop_Sell", "game 0x0A01 SendTrade_Request",
          "game 0x0A06 SendTrade_AddItem", "game 0x0A0A SendTrade_Confirm",
          "game 0x0A05 SendTrade_Ready", "game 0xB102 SendBank_OpB102",
          "game 0x2309 SendSelfShopView_Open", "game 0x230D SendSelfShopView_Buy",
          "game 0x230A SendSelfShopView_Close"}) {
        EXPECT_EQ(std::count(requests.begin(), requests.end(), request), 1)
            << request << testing::PrintToString(requests);
    }
    const std::vector<std::string> log = run.server.Lines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("refused") != std::string::npos ||
                                       line.find("declined") != std::string::npos;
                            }),
              0)
        << testing::PrintToString(log);
}

}  // namespace
