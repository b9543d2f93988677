// The tailor's emblem shop on the demo's world road, end to end: the old tusker's kill takes the
// player past level 15; the gold ingot sold to the merchant pays for the emblem; the worn cloak
// dragged from its equipment cell into the shop's cloak slot is placed, its three layers picked
// and coloured, and bought: the server takes the price and the shop closes with the cloak
// marked. Opened again, the shop shows the cloak with its emblem. The pilot's lines, the server's
// log and the pictures' pixels are checked. (Named as the OpenGL tests are: the leak checker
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

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;
using velmor::test::ReadFileText;

// The layers' colours as the emblem colour table gives them: red, blue and yellow.
constexpr uint32_t kRed = 0xFFC80000, kBlue = 0xFF0100CF, kYellow = 0xFFFBE806;
constexpr uint32_t kSelectionMark = 0xFFFFD040;

// The placed cloak and the three layers, each in its colour, with the selection mark on a layer
// (its mark's top, relative to the shop), beside the colour grid's swatches.
void ExpectEmblem(const Shot& shot, int x, int y, int markTop) {
    ExpectProbes(shot,
                 {{"the cloak in the shop's slot", x + 560 + 16, y + 81 + 16, kDemoCloakIconColor},
                  {"the front's red ring", x + 291 + 6, y + 87 + 32, kRed},
                  {"the background's blue shield", x + 291 + 32, y + 228 + 20, kBlue},
                  {"the emblem's yellow star", x + 291 + 32, y + 369 + 34, kYellow},
                  {"the selection mark", x + 286 + 1, y + markTop + 37, kSelectionMark},
                  {"the colour grid's first swatch", x + 409 + 15, y + 221 + 15, kRed},
                  {"the colour grid's last swatch", x + 409 + 34 * 5 + 15, y + 221 + 34 * 5 + 15,
                   0xFFFFFFFF}},
                 8);
}

TEST(GlDemoEmblemTest, TheGoldIngotPaysForAnEmblemOnTheWornCloakWhichTheShopShowsAfterwards) {
    WorldRoadRun run("leveltip,emblem");
    ASSERT_TRUE(run.Started());

    // The merchant pays for the ingot more than the emblem's price.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: sold 1 Gold Ingot"),
              "# game: sold 1 Gold Ingot from bag 4, slot 20, 0 left, money 7777 -> 467777");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: money ", run.client),
              "demo pilot: money 467777 for the emblem's price of 450000")
        << ReadFileText(run.output);

    // The shop clear of the inventory; the worn cloak placed from bag 0, cell 7, at level 20.
    const std::string prefix = "demo pilot: emblem shop dragged aside to ";
    const std::string aside = WaitForOutput(run.output, prefix, run.client);
    int x = 0, y = 0, inventoryX = 0, inventoryY = 0;
    ASSERT_EQ(std::sscanf(aside.c_str() + prefix.size(), "%d, %d, the inventory at %d, %d", &x,
                          &y, &inventoryX, &inventoryY),
              4)
        << ReadFileText(run.output);
    EXPECT_LE(x + 648, inventoryX);
    EXPECT_GE(x, 0);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: cloak placed", run.client),
              "demo pilot: cloak placed at level 20: bag 0, slot 7; its emblem 0 0 0, colours 0 "
              "0 0");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: emblem composed", run.client),
              "demo pilot: emblem composed: layers 0 0 0, colours 0 18 6");
    Shot placed;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "emblem-placed", placed));
    ExpectEmblem(placed, x, y, 364);

    // Bought: the server keeps the emblem on the cloak and takes the price; the client writes
    // the answer's money and the emblem into the worn cloak.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: emblem set"),
              "# game: emblem set on Practice Cloak: layers 1 1 1, colours 0 18 6, money 467777 "
              "-> 17777");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: emblem bought", run.client),
              "demo pilot: emblem bought: money 467777 -> 17777, the cloak's emblem 1 1 1, "
              "colours 0 18 6");

    // The shop opened again shows the cloak with the emblem it carries.
    const std::string again = "demo pilot: the cloak placed again in the shop at ";
    const std::string shown = WaitForOutput(run.output, again, run.client);
    int againX = 0, againY = 0;
    ASSERT_EQ(std::sscanf(shown.c_str() + again.size(), "%d, %d", &againX, &againY), 2) << shown;
    EXPECT_NE(shown.find(" shows its emblem: layers 0 0 0, colours 0 18 6"), std::string::npos)
        << shown;
    Shot bought;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "emblem-bought", bought));
    ExpectEmblem(bought, againX, againY, 82);
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: emblem shop closed by its close button", run.client)
            .empty());

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    ASSERT_TRUE(run.server.WaitDone(std::chrono::seconds(10)));
    const std::vector<std::string> requests = Requests(run.server);
    for (const char* request : {"game 0x0803 SendEmblemShop_Op0803"}) {
        EXPECT_EQ(std::count(requests.begin(), requests.end(), std::string(request)), 1)
            << request << ": " << testing::PrintToString(requests);
    }
    EXPECT_EQ(MissingMessageLines(ReadFileText(run.output)), std::vector<std::string>{});
}

}  // namespace
