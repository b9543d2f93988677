// The item fusion on the demo's world road, end to end: the Fusion Crystal opens the fusion
// window with the recipes the server lists; the Ember Sword's recipe shows its materials from the
// bags and the catalyst raises its rate; the fusion button spins and sends the fusion, and the
// server's answer (the materials and the catalyst taken, the sword made) shows its banner until
// a click. The pilot's lines, the server's log and the pictures' pixels are checked. (Named as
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

// A flat face or icon within this of its colour.
constexpr uint32_t kNear = 8;

// A colour as the window draws a material the bags do not supply: modulated by 0x55.
uint32_t Darkened(uint32_t colour) {
    uint32_t out = 0xFF000000;
    for (int shift : {0, 8, 16}) {
        out |= ((colour >> shift & 0xFF) * 0x55 / 0xFF) << shift;
    }
    return out;
}

// A cell of the window's 5 x 5 grid (row, column), its icon's inside, from the window's corner.
void GridCell(int row, int column, int& x, int& y) {
    x = 307 + 47 * column + 8;
    y = 36 + 47 * row + 8;
}

TEST(GlDemoFusionTest, TheCrystalsRecipeIsFusedWithTheCatalystThenTwoShardsByFreeFusion) {
    WorldRoadRun run("fusion,freefusion");
    ASSERT_TRUE(run.Started());

    // The crystal's two recipes below free fusion, and the price of one percent.
    const std::string prefix = "demo pilot: fusion window at ";
    const std::string opened = WaitForOutput(run.output, prefix, run.client);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(opened.c_str() + prefix.size(), "%d, %d", &x, &y), 2)
        << ReadFileText(run.output);
    EXPECT_NE(opened.find(": 3 rows, one percent for 100"), std::string::npos) << opened;
    EXPECT_EQ(WaitForLogLine(run.server, "# game: fusion recipes"),
              "# game: fusion recipes listed");
    Shot recipes;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "fusion-recipes", recipes));
    ExpectProbes(recipes,
                 {{"the recipe list's face", x + 12, y + 380, kDemoFusionListColor},
                  {"the grid panel's face", x + 560, y + 380, kDemoFusionColor}},
                 kNear);
    // Three rows in the list: free fusion, the Ember Sword, the Frost Sword (grey, unchosen).
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_LE(
            NearestIn(recipes, x + 60, y + 48 + 20 * row, x + 180, y + 66 + 20 * row, 0xFF555555),
            40u)
            << "the row's caption";
    }

    // The Ember Sword's recipe: two shards and a fire essence, both supplied by the bags (drawn
    // in their own colours), and the catalyst in the booster's cell; 60 % and 10 % more.
    EXPECT_EQ(WaitForLogLine(run.server, "# game: fusion recipe "),
              "# game: fusion recipe Ember Sword");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: fusion of the Ember Sword", run.client),
              "demo pilot: fusion of the Ember Sword: 2 materials, 2 supplied, base 60.00 %, "
              "shown 70.00 % with the booster")
        << ReadFileText(run.output);
    Shot fusion;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "fusion", fusion));
    int shardX = 0, shardY = 0, fireX = 0, fireY = 0;
    GridCell(1, 2, shardX, shardY);
    GridCell(2, 1, fireX, fireY);
    ExpectProbes(
        fusion,
        {{"the shards in the first material's cell", x + shardX, y + shardY,
          kDemoFusionShardIconColor},
         {"the fire essence in the second's", x + fireX, y + fireY, kDemoFusionFireIconColor},
         {"the catalyst in the booster's cell", x + 307 + 8, y + 293 + 8,
          kDemoFusionCatalystIconColor}},
        kNear);
    EXPECT_LE(NearestIn(fusion, x + 440, y + 310, x + 516, y + 330, 0xFFFFFFFF), 40u)
        << "the rate's text";

    // The spin lights the glow over the grid, then the server fuses: the shards, the essence
    // and the catalyst taken, the sword made in the bags.
    Shot spin;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "fusion-spin", spin));
    const std::string fused = WaitForLogLine(run.server, "# game: fused ");
    EXPECT_EQ(fused.rfind("# game: fused Ember Sword into bag ", 0), 0u) << fused;
    EXPECT_NE(fused.find(" with the booster, 0 money paid"), std::string::npos) << fused;
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: fusion result: ", run.client),
              "demo pilot: fusion result: succeeded, 1 Ember Sword in the bags, 2 shards left")
        << ReadFileText(run.output);
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: chat The fusion succeeded.", run.client).empty());
    Shot result;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "fusion-result", result));
    EXPECT_LE(NearestIn(result, x + 300, y + 80, x + 540, y + 124, 0xFFFFE080), 40u)
        << "the success banner's words";
    // The fire essence went into the sword: the bags no longer supply it, and its cell shows it
    // darkened as missing.
    ExpectProbes(result,
                 {{"the used fire essence, darkened", x + fireX + 8, y + fireY + 8,
                   Darkened(kDemoFusionFireIconColor)}},
                 kNear);
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: fusion window closed", run.client).empty());

    // Free fusion: its row chosen, the two shards the sword left put in one at a time; the window
    // shows no product and no rate, and the server makes the shards into a frost essence.
    const std::string freePrefix = "demo pilot: free fusion window at ";
    const std::string freeOpened = WaitForOutput(run.output, freePrefix, run.client);
    int fx = 0, fy = 0;
    ASSERT_EQ(std::sscanf(freeOpened.c_str() + freePrefix.size(), "%d, %d", &fx, &fy), 2)
        << ReadFileText(run.output);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: free fusion: ", run.client),
              "demo pilot: free fusion: 2 materials, 2 supplied, rate shown as ??.??")
        << ReadFileText(run.output);
    Shot freeFusion;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "free-fusion", freeFusion));
    int productX = 0, productY = 0, secondX = 0, secondY = 0;
    GridCell(2, 2, productX, productY);
    GridCell(2, 1, secondX, secondY);
    ExpectProbes(freeFusion,
                 {{"a shard in the first material's cell", fx + shardX, fy + shardY,
                   kDemoFusionShardIconColor},
                  {"a shard in the second's", fx + secondX, fy + secondY,
                   kDemoFusionShardIconColor}},
                 kNear);
    EXPECT_GT(FarthestIn(freeFusion, fx + productX, fy + productY, fx + productX + 16,
                         fy + productY + 16, kDemoFusionShardIconColor),
              40u)
        << "no product in the middle cell";
    EXPECT_LE(NearestIn(freeFusion, fx + 440, fy + 310, fx + 516, fy + 330, 0xFFFFFFFF), 40u)
        << "the unknown rate's text";
    const std::string freeFused = WaitForLogLine(run.server, "# game: fused Frost Essence");
    EXPECT_NE(freeFused.find(" without a booster, 0 money paid"), std::string::npos) << freeFused;
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: free fusion result: ", run.client),
              "demo pilot: free fusion result: succeeded, 1 Frost Essence in the bags, 0 shards "
              "left")
        << ReadFileText(run.output);
    Shot freeResult;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "free-fusion-result", freeResult));
    EXPECT_LE(NearestIn(freeResult, fx + 300, fy + 80, fx + 540, fy + 124, 0xFFFFE080), 40u)
        << "the success banner's words";

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    ASSERT_TRUE(run.server.WaitDone(std::chrono::seconds(10)));
    const std::vector<std::string> requests = Requests(run.server);
    for (const char* fusion :
         {"game 0x0832 SendChaoticSquare_Op0832", "game 0x0833 SendChaoticSquare_Op0833"}) {
        EXPECT_EQ(std::count(requests.begin(), requests.end(), std::string(fusion)), 1)
            << fusion << "\n"
            << testing::PrintToString(requests);
    }
    EXPECT_EQ(MissingMessageLines(ReadFileText(run.output)), std::vector<std::string>{});
}

}  // namespace
