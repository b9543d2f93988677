// The item windows and services on the demo's world road, end to end, in one client run: the
// pilot shows the runed blade in the item detail view, opens the remodeling with its help page
// and the blade's random options, opens the gift box (the item-create reveal, the lantern it
// gives and the lantern's expiry notice), dyes the tunic, then has the blade repaired at the
// blacksmith, its options compensated at the jeweller and opens the tailor's emblem shop. The
// practice server answers each request; the pictures are checked by pixel probes. (Named as the
// OpenGL tests are: the leak checker cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_item_windows.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_item_windows.h"

namespace {

using namespace velmor::e2e;
using velmor::test::ReadFileText;

// The window position a pilot line names after its prefix ("<prefix>%d, %d...").
bool PlaceAfter(const std::string& line, const std::string& prefix, int& x, int& y) {
    return line.rfind(prefix, 0) == 0 &&
           std::sscanf(line.c_str() + prefix.size(), "%d, %d", &x, &y) == 2;
}

TEST(GlDemoItemWindowsTest, TheItemViewsAndServicesAnswerAndDrawOnTheRoad) {
    WorldRoadRun run("itemviews,itemservices");
    ASSERT_TRUE(run.Started());
    using namespace velmor::demo;
    int x = 0, y = 0;
    Shot shot;

    // The detail view: the blade's options text as the server gave it, its three sockets; the
    // view's face and the blade's icon in its well.
    const std::string detail = WaitForOutput(run.output, "demo pilot: item detail at ", run.client);
    ASSERT_TRUE(PlaceAfter(detail, "demo pilot: item detail at ", x, y)) << detail;
    EXPECT_NE(detail.find(": 03050208041000000053, "), std::string::npos) << detail;
    EXPECT_NE(detail.find(", 3 sockets"), std::string::npos) << detail;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "item-detail", shot)) << ReadFileText(run.output);
    ExpectProbes(shot, {{"the detail view's face", x + 6, y + 380, kDemoDetailViewColor},
                        {"the blade's icon", x + 112 + 6, y + 45 + 6, kDemoRunedBladeIconColor}});

    // The remodeling's help page (page 2) with its picture, and the blade's random options.
    const std::string help = WaitForOutput(run.output, "demo pilot: enchant help at ", run.client);
    ASSERT_TRUE(PlaceAfter(help, "demo pilot: enchant help at ", x, y)) << help;
    EXPECT_NE(help.find("(page 2, 512 high)"), std::string::npos) << help;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "enchant-help", shot));
    ExpectProbes(shot, {{"the help picture", x + 16 + 8, y + 45 + 390,
                         kDemoEnchantHelpPictureColor}});
    const std::string options =
        WaitForOutput(run.output, "demo pilot: random options at ", run.client);
    ASSERT_TRUE(PlaceAfter(options, "demo pilot: random options at ", x, y)) << options;
    // Name, enchant bonus, an empty line, the heading, an empty line and six options (a weapon
    // has no HP, MP and SP options).
    EXPECT_NE(options.find(": 11 lines"), std::string::npos) << options;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "random-options", shot));
    ExpectProbes(shot, {{"the random option view's face", x + 6, y + 380,
                         kDemoRandOptionViewColor}});

    // The gift box: the server's reveal, the lantern in the picked cell, its expiry notice.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: opened the gift box"),
              "# game: opened the gift box: Festival Lantern into bag 1, slot 3, 30 minutes left");
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: chat Festival Lantern expires in 30 minutes.",
                               run.client)
                     .empty());
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: item-create reveal: ", run.client),
              "demo pilot: item-create reveal: 2 prizes beside the gift 25/172");
    const std::string picked = WaitForOutput(run.output, "demo pilot: picked prize ", run.client);
    ASSERT_TRUE(PlaceAfter(picked, "demo pilot: picked prize 1, its cell at ", x, y)) << picked;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "item-create-reveal", shot));
    ExpectProbes(shot, {{"the lantern in the picked cell", x + 6, y + 6, kDemoPotionIconColor}});

    // The dyeing: checked, five colours, the third applied; one dye used.
    EXPECT_FALSE(WaitForLogLine(run.server, "# game: dye may colour Dyer's Tunic").empty());
    EXPECT_FALSE(WaitForLogLine(run.server, "# game: five colours offered").empty());
    EXPECT_EQ(WaitForLogLine(run.server, "# game: dyed "),
              "# game: dyed Dyer's Tunic with colour 2, 2 dye left");
    const std::string dyeing = WaitForOutput(run.output, "demo pilot: dyeing at ", run.client);
    ASSERT_TRUE(PlaceAfter(dyeing, "demo pilot: dyeing at ", x, y)) << dyeing;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "dyeing", shot));
    ExpectProbes(shot, {{"the dyeing window's face", x + 600, y + 480, kDemoDyeingColor},
                        {"the tunic in its well", x + 642 + 6, y + 257 + 6,
                         kDemoDyersTunicIconColor}});
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: dyed with ", run.client),
              "demo pilot: dyed with colour 2: the tunic's dye on");

    // The repair: the price the window shows is the one the server takes.
    const std::string repair = WaitForOutput(run.output, "demo pilot: repair at ", run.client);
    EXPECT_NE(repair.find(": the blade's price 20, durability 40 of 120"), std::string::npos)
        << repair;
    EXPECT_EQ(WaitForLogLine(run.server, "# game: repaired "),
              "# game: repaired Runed Blade 40 -> 120, money 7777 -> 7757");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: repaired ", run.client),
              "demo pilot: repaired Runed Blade: durability 40 -> 120, money 7777 -> 7757");
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: chat The item is repaired.", run.client)
                     .empty());

    // The compensation: the server's new options reach the blade.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: compensated "),
              "# game: compensated Runed Blade: 06040507031200000053");
    const std::string compensated =
        WaitForOutput(run.output, "demo pilot: compensation at ", run.client);
    ASSERT_TRUE(PlaceAfter(compensated, "demo pilot: compensation at ", x, y)) << compensated;
    EXPECT_NE(compensated.find("03050208041000000053 -> 06040507031200000053"), std::string::npos);
    ASSERT_TRUE(WaitForNamedShot(run.shots, "compensation", shot));
    ExpectProbes(shot, {{"the compensation's face", x + 6, y + 420, kDemoCompensationColor}});

    // The emblem shop.
    const std::string emblem = WaitForOutput(run.output, "demo pilot: emblem shop at ", run.client);
    ASSERT_TRUE(PlaceAfter(emblem, "demo pilot: emblem shop at ", x, y)) << emblem;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "emblem-shop", shot));
    ExpectProbes(shot, {{"the emblem shop's face", x + 250, y + 490, kDemoEmblemShopColor}});

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::string said = ReadFileText(run.output);
    EXPECT_NE(said.find("demo pilot: passed itemviews"), std::string::npos) << said;
    EXPECT_NE(said.find("demo pilot: passed itemservices"), std::string::npos) << said;
    EXPECT_EQ(MissingMessageLines(said), std::vector<std::string>{});
    // Each request once: the windows sent nothing twice.
    const std::vector<std::string> requests = Requests(run.server);
    for (const char* request :
         {"game 0x0554 SendItem_Repair", "game 0x0808 SendItemCompensation_Op0808",
          "game 0x055C SendDyeing_Op055C", "game 0x055B SendDyeing_Op055B",
          "game 0x050A SendItem_Use"}) {
        EXPECT_EQ(std::count(requests.begin(), requests.end(), request), 1)
            << request << "\n" << testing::PrintToString(requests);
    }
}

}  // namespace
