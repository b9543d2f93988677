// The merchant on the demo's world road, end to end: the pilot clicks the merchant by the road,
// opens its shop from the dialogue, right-clicks goods the bags lack, brings the count dialog
// down to three and buys them; the practice server takes the purchase, the goods reach the bags
// and the money goes down. The pictures of the shop, the count dialog and the arrival are
// checked by pixel probes. (Named as the OpenGL tests are: the leak checker cannot follow the
// software GL driver's threads.)

#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/practice_server.h"
#include "ui/item/sheet_item_layout.h"

namespace {

using namespace velmor::e2e;
using velmor::practice::PracticeOptions;
using velmor::practice::PracticeServer;
using velmor::test::ChannelDistance;
using velmor::test::ReadFileText;
using velmor::test::TempDir;

// The merchant's window at (x, y): its background and goods of its two rows (the goods cells
// 39 pixels apart from 15, 71; a corner of each icon), and the cell past the tenth goods empty.
void ExpectShop(const Shot& shot, int x, int y) {
    using namespace velmor::demo;
    constexpr int kGridX = 15 + 4, kGridY = 71 + 4, kStep = 39;
    ExpectProbes(
        shot, {
                  {"the shop's background", x + 6, y + 50, kDemoShopColor},
                  {"the sword, first of the goods", x + kGridX, y + kGridY, kDemoSwordIconColor},
                  {"the axe", x + kGridX + kStep, y + kGridY, kDemoAxeIconColor},
                  {"the spear", x + kGridX + 2 * kStep, y + kGridY, kDemoSpearIconColor},
                  {"the cloak, first of the second row", x + kGridX, y + kGridY + kStep,
                   kDemoCloakIconColor},
                  {"the trail ration, the tenth goods", x + kGridX + 3 * kStep, y + kGridY + kStep,
                   kDemoPotionIconColor},
                  {"an empty goods cell", x + kGridX + 4 * kStep, y + kGridY + kStep,
                   kDemoInventoryCellColor},
              });
}

// The count dialog at (x, y): its face, its title in its top-left corner, its plus with the sign
// on it, and OK and Cancel on their faces.
void ExpectCountDialog(const Shot& shot, int x, int y) {
    using namespace velmor::demo;
    ExpectProbes(shot, {{"the count dialog", x + 6, y + 70, kDemoCountDialogColor},
                        {"the plus", x + 111 + 4, y + 34 + 4, kDemoPlusMinusColor},
                        {"the plus's sign", x + 111 + 11, y + 34 + 11, 0xFFFFFFFF},
                        {"the minus's sign", x + 130 + 8, y + 34 + 11, 0xFFFFFFFF}},
                 6);
    EXPECT_LE(NearestIn(shot, x + 4, y + 4, x + 100, y + 28, 0xFFFFFFFF), 24u) << "the title";
    EXPECT_LE(NearestIn(shot, x + 29 + 2, y + 69 + 12, x + 29 + 12, y + 69 + 20, kDemoDesign1Color),
              6u)
        << "OK's face";
    EXPECT_LE(NearestIn(shot, x + 88 + 2, y + 69 + 12, x + 88 + 12, y + 69 + 20, kDemoDesign1Color),
              6u)
        << "Cancel's face";
    // Their captions, white on the faces.
    EXPECT_LE(NearestIn(shot, x + 29 + 12, y + 69 + 4, x + 29 + 36, y + 69 + 18, 0xFFFFFFFF), 40u)
        << "OK's caption";
}

// The road's parts up to the shop as the pilot plays them, and what the shop part must show: the
// shop beside the inventory with the merchant's ten goods, the count dialog at three, the
// server's purchase of three trail rations into the first bag's fourth slot (the first free
// one) for 3 x 12 of the 7777 the player starts with, the pilot and the chat log saying so, and
// the rations' icon in that slot of the inventory where it was empty before. After a fight the
// HP gauge shows the server's HP: each of the monster's blows taken off once.
void PlayTheShop(const std::string& parts, bool afterFight) {
    WorldRoadRun run(parts);
    ASSERT_TRUE(run.Started());

    unsigned hpAfterFight = 0, hpAfterDraught = 0;
    if (afterFight) {
        const std::string used = WaitForLogLine(run.server, "# game: used Healing Draught");
        unsigned left = 0;
        ASSERT_EQ(std::sscanf(used.c_str(), "# game: used Healing Draught, HP %u -> %u, %u left",
                              &hpAfterFight, &hpAfterDraught, &left),
                  3)
            << used;
        EXPECT_LT(hpAfterFight, 450u) << "the monster struck back";
        Shot equipped;
        ASSERT_TRUE(WaitForNamedShot(run.shots, "equipped", equipped)) << ReadFileText(run.output);
        ExpectHpGauge(equipped, hpAfterFight);
    }

    const std::string shopAt = WaitForOutput(run.output, "demo pilot: shop at ", run.client);
    int shopX = -1, shopY = -1, bagX = -1, bagY = -1;
    ASSERT_EQ(std::sscanf(shopAt.c_str(),
                          "demo pilot: shop at %d, %d with 10 goods from Trader Maren, inventory "
                          "at %d, %d",
                          &shopX, &shopY, &bagX, &bagY),
              4)
        << ReadFileText(run.output);
    Shot shop;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "shop", shop)) << ReadFileText(run.output);
    ExpectShop(shop, shopX, shopY);
    if (afterFight) {
        ExpectHpGauge(shop, hpAfterDraught);
    }
    const int slotX = sheet_item::CellX(bagX, 3) + 4, slotY = sheet_item::CellY(bagY, 0) + 4;
    ExpectProbes(shop, {{"the bags' fourth slot before the purchase", slotX, slotY,
                         velmor::demo::kDemoInventoryCellColor}});

    const std::string counted =
        WaitForOutput(run.output, "demo pilot: count dialog at ", run.client);
    int countX = -1, countY = -1, mouseX = -1, mouseY = -1;
    ASSERT_EQ(std::sscanf(counted.c_str(),
                          "demo pilot: count dialog at %d, %d shows 3, the mouse at %d, %d",
                          &countX, &countY, &mouseX, &mouseY),
              4)
        << ReadFileText(run.output);
    Shot count;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "count", count)) << ReadFileText(run.output);
    ExpectCountDialog(count, countX, countY);
    ExpectProbes(count,
                 {{"the shop behind it", shopX + 6, shopY + 50, velmor::demo::kDemoShopColor}});
    // The goods' tooltip, 200 wide, stands left of the mouse with its top at the mouse, on its
    // box: the box's face beside its first lines (left of their words).
    const uint32_t tipFace = velmor::demo::kDemoTipBoxColor | 0xFF000000u;
    for (const int row : {12, 30, 45}) {
        EXPECT_LE(ChannelDistance(count.At(mouseX - 200 + 6, mouseY + row), tipFace), 16u)
            << "the tooltip's box at " << mouseX - 200 + 6 << "," << mouseY + row << std::hex
            << ": " << count.At(mouseX - 200 + 6, mouseY + row);
    }

    EXPECT_GE(run.server.WaitForLine("game 0x0702 SendShop_Buy", kDeadline), 0)
        << ReadFileText(run.output);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: bought "),
              "# game: bought 3 Trail Ration into bag 1, slot 3, money 7777 -> 7741")
        << ReadFileText(run.output);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: bought ", run.client),
              "demo pilot: bought 3 Trail Ration: money 7777 -> 7741")
        << ReadFileText(run.output);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: chat You received", run.client),
              "demo pilot: chat You received Trail Ration (3).")
        << ReadFileText(run.output);
    Shot bought;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "bought", bought)) << ReadFileText(run.output);
    ExpectProbes(bought, {{"the rations in the bags' fourth slot", slotX, slotY,
                           velmor::demo::kDemoPotionIconColor}});
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: shop closed", run.client).empty())
        << ReadFileText(run.output);

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    EXPECT_GE(run.server.WaitForLine("game 0x0107 SendWorld_Leave", 10s), 0);
    ASSERT_TRUE(run.server.WaitDone(10s));
    // One purchase, taken; the shop's steps never gave up.
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x0702 SendShop_Buy"), 1)
        << testing::PrintToString(requests);
    const std::vector<std::string> log = run.server.Lines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.rfind("# game: purchase refused", 0) == 0;
                            }),
              0);
    EXPECT_EQ(ReadFileText(run.output).find("the shop step gave up"), std::string::npos)
        << ReadFileText(run.output);
}

// Right after the arrival: the merchant stands ahead by the road.
TEST(GlDemoShopTest, TalkToTheMerchantAndBuyThreeRationsThroughTheCountDialog) {
    PlayTheShop("shop", false);
}

// After the fight, the inventory and the potion the character has turned and stepped about; the
// pilot still reaches the merchant by the road and buys, and the HP shown agrees with the
// server's after the fight and after the draught.
TEST(GlDemoShopTest, AfterTheFightThePilotReachesTheMerchantAndBuys) {
    PlayTheShop("fight,inventory,potion,shop", true);
}

}  // namespace
