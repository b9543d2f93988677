// The item work on the demo's world road, end to end, in one client run: the inventory's enchant
// windows (the lapisian upgrade with the server's rates and fee, the lapis combination and
// extraction with the server's previews, the remodeling's random options and the choice among
// them), the perfect lapisian mix the charm opens, and the mixers' item mix, rune mix and lapis
// mix (the server takes the inputs and hands out what it made). The pilot's lines, the server's
// log and the pictures' pixels are checked. (Named as the OpenGL
// tests are: the leak checker cannot follow the software GL driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_itemwork.h"
#include "tools/testserver/world_road.h"

namespace {

using namespace velmor::e2e;
using namespace velmor::demo;
using velmor::test::ReadFileText;

// A flat face or icon within this of its colour.
constexpr uint32_t kIconNear = 8;

// A colour as an item held by a window draws in the bags and the panels: modulated by 0x55.
uint32_t InUse(uint32_t colour) {
    uint32_t out = 0xFF000000;
    for (int shift : {0, 8, 16}) {
        out |= ((colour >> shift & 0xFF) * 0x55 / 0xFF) << shift;
    }
    return out;
}

std::string Said(const WorldRoadRun& run) {
    return ReadFileText(run.output);
}

// The window's origin from a pilot line "<prefix><x>, <y>..."; false when it did not come.
bool Origin(const WorldRoadRun& run, const std::string& prefix, int& x, int& y) {
    const std::string line = WaitForOutput(run.output, prefix, run.client);
    return !line.empty() && std::sscanf(line.c_str() + prefix.size(), "%d, %d", &x, &y) == 2;
}

// Played after a talk and a walk away from that NPC: an ended talk must leave nothing that ends the
// inventory's enchant windows once the player stands far from the NPC it talked to.
TEST(GlDemoItemWorkTest, TheUpgradeAndTheMixesAreAnsweredAndShown) {
    WorldRoadRun run("talk,walk,lapis,mixing");
    ASSERT_TRUE(run.Started());

    // The upgrade: the panel lists the lapisian with the server's fee and rate, the answer puts
    // the blade one level up for one lapisian and the fee.
    int upX = 0, upY = 0;
    ASSERT_TRUE(Origin(run, "demo pilot: upgrade window at ", upX, upY)) << Said(run);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: upgrading ", run.client),
              "demo pilot: upgrading Runed Blade at level 0 with one of 5 lapisians, fee 250, "
              "rate 80 %")
        << Said(run);
    const unsigned money = velmor::practice::kRoadPlayerMoney - velmor::practice::kWorkUpgradeFee;
    EXPECT_EQ(WaitForLogLine(run.server, "# game: upgraded "),
              "# game: upgraded Runed Blade to level 1, 4 lapisians left, money " +
                  std::to_string(money));
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: upgraded ", run.client),
              "demo pilot: upgraded Runed Blade to level 1, 4 lapisians left, money " +
                  std::to_string(money))
        << Said(run);
    Shot upgrade;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "lapisian-upgrade", upgrade)) << Said(run);
    ExpectProbes(
        upgrade,
        {{"the upgrade window's face", upX + 8, upY + 120, kDemoUpgradeColor},
         {"the blade in the window's slot", upX + 126 + 6, upY + 64 + 6, kDemoBladeIconColor},
         {"the chosen lapisian, held, in the panel", upX + 21 + 6, upY + 242 + 6,
          InUse(kDemoLapisianIconColor)}},
        kIconNear);
    Shot upgraded;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "lapisian-upgraded", upgraded)) << Said(run);
    // The lapisian used goes back to the panel's list, no longer held.
    ExpectProbes(upgraded,
                 {{"the lapisians left, listed in the panel", upX + 21 + 6, upY + 242 + 6,
                   kDemoLapisianIconColor}},
                 kIconNear);

    // The lapis window: the lapis set into the blade's first socket for the previewed fee, then
    // taken out again into the bags' first free place.
    int gemX = 0, gemY = 0;
    ASSERT_TRUE(Origin(run, "demo pilot: lapis window at ", gemX, gemY)) << Said(run);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: setting an ", run.client),
              "demo pilot: setting an Ember Lapis into Runed Blade: fee 300, rate 75 %")
        << Said(run);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: set "),
              "# game: set Ember Lapis into socket 1 of Runed Blade, money " +
                  std::to_string(money - velmor::practice::kWorkCombineFee));
    EXPECT_EQ(WaitForLogLine(run.server, "# game: took "),
              "# game: took 1 lapis out of Runed Blade, money " +
                  std::to_string(money - velmor::practice::kWorkCombineFee -
                                 velmor::practice::kWorkExtractFee));
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: took the lapis out", run.client),
              "demo pilot: took the lapis out of Runed Blade: 3 ember lapis in the bags, money " +
                  std::to_string(money - velmor::practice::kWorkCombineFee -
                                 velmor::practice::kWorkExtractFee))
        << Said(run);
    const int socketX = gemX + 21 + 6, socketY = gemY + 168 + 6;
    Shot combine;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "lapis-combine", combine)) << Said(run);
    ExpectProbes(
        combine,
        {{"the lapis window's face", gemX + 8, gemY + 120, kDemoCombineColor},
         {"the blade in the target cell", gemX + 126 + 6, gemY + 64 + 6, kDemoBladeIconColor}},
        kIconNear);
    Shot combined;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "lapis-combined", combined)) << Said(run);
    ExpectProbes(combined,
                 {{"the lapis in the first socket", socketX, socketY, kDemoLapisIconColor}},
                 kIconNear);
    Shot extracted;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "lapis-extracted", extracted)) << Said(run);
    ExpectProbes(extracted,
                 {{"the extraction tab's face", gemX + 8, gemY + 120, kDemoExtractColor},
                  {"the emptied first socket", socketX, socketY, kDemoInventoryCellColor}},
                 kIconNear);

    // The remodeling: the stone buys two offers that keep the blade's level; the first is
    // chosen and the blade carries it.
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: offered options ", run.client),
              "demo pilot: offered options 05030000000000000001 and 00000407000000000001")
        << Said(run);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: option choice "),
              "# game: option choice 1: Runed Blade has 05030000000000000001");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: Runed Blade carries ", run.client),
              "demo pilot: Runed Blade carries the options 05030000000000000001")
        << Said(run);
    Shot options;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "remodel-options", options)) << Said(run);
    // The choice stands in the screen's middle: the blade over each of its three columns.
    const int choiceX = (options.width - 600) / 2, choiceY = (options.height - 500) / 2;
    for (const int column : {0, 1, 2}) {
        ExpectProbes(options,
                     {{"the blade over a column of the choice", choiceX + 95 + 199 * column + 6,
                       choiceY + 70 + 6, kDemoBladeIconColor}},
                     kIconNear);
    }

    // The perfect lapisian mix: two lapisians of the four perfected into the next one, whose
    // icon the window previews in red.
    int perfectX = 0, perfectY = 0;
    ASSERT_TRUE(Origin(run, "demo pilot: perfect lapisian mix at ", perfectX, perfectY))
        << Said(run);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: perfect lapisian mix made "),
              "# game: perfect lapisian mix made Blaze Lapisian from 2 Ember Lapisians");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: perfected ", run.client),
              "demo pilot: perfected a Blaze Lapisian from 2 of 4 Ember Lapisians")
        << Said(run);
    Shot perfect;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "perfect-lapisian", perfect)) << Said(run);
    ExpectProbes(perfect,
                 {{"the perfect mix's face", perfectX + 8, perfectY + 120, kDemoPerfectColor},
                  {"the lapisian in the material cell", perfectX + 320 + 6, perfectY + 22 + 6,
                   kDemoLapisianIconColor},
                  {"the next lapisian previewed in red", perfectX + 320 + 6, perfectY + 129 + 6,
                   0xFFFF0000}},
                 kIconNear);

    // The item mix: three daggers in, one honed dagger out into the first one's place.
    int mixX = 0, mixY = 0;
    ASSERT_TRUE(Origin(run, "demo pilot: item mix at ", mixX, mixY)) << Said(run);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: item mix made "),
              "# game: item mix made Honed Dagger in bag 2, slot 14");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: item mix made ", run.client),
              "demo pilot: item mix made a Honed Dagger: 0 rusty daggers left")
        << Said(run);
    Shot mix;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "item-mix", mix)) << Said(run);
    ExpectProbes(
        mix,
        {{"the item mix's face", mixX + 8, mixY + 120, kDemoItemMixColor},
         {"the first dagger", mixX + 66 + 6, mixY + 153 + 6, kDemoDaggerIconColor},
         {"the second dagger", mixX + 111 + 6, mixY + 153 + 6, kDemoDaggerIconColor},
         {"the third dagger", mixX + 156 + 6, mixY + 153 + 6, kDemoDaggerIconColor},
         {"the empty result cell", mixX + 111 + 6, mixY + 235 + 6, kDemoInventoryCellColor}},
        kIconNear);
    Shot mixed;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "item-mixed", mixed)) << Said(run);
    ExpectProbes(
        mixed,
        {{"the honed dagger in the result cell", mixX + 111 + 6, mixY + 235 + 6,
          kDemoHonedIconColor},
         {"the emptied first cell", mixX + 66 + 6, mixY + 153 + 6, kDemoInventoryCellColor}},
        kIconNear);

    // The rune mix: two of the four runes and one of the two dusts make a blazing rune, which
    // goes to the first free place of the bags.
    int runeX = 0, runeY = 0;
    ASSERT_TRUE(Origin(run, "demo pilot: rune mix at ", runeX, runeY)) << Said(run);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: rune mix made "),
              "# game: rune mix made Blazing Rune in bag 1, slot 5");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: rune mix made ", run.client),
              "demo pilot: rune mix made a Blazing Rune: 2 ember runes and 1 ember dust left")
        << Said(run);
    Shot rune;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "rune-mix", rune)) << Said(run);
    ExpectProbes(rune,
                 {{"the rune mix's face", runeX + 8, runeY + 120, kDemoRuneMixColor},
                  {"the runes", runeX + 55 + 6, runeY + 138 + 6, kDemoRuneIconColor},
                  {"the dust", runeX + 167 + 6, runeY + 138 + 6, kDemoDustIconColor}},
                 kIconNear);
    Shot runeMixed;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "rune-mixed", runeMixed)) << Said(run);
    ExpectProbes(runeMixed,
                 {{"the blazing rune in the result cell", runeX + 111 + 6, runeY + 234 + 6,
                   kDemoBlazingIconColor}},
                 kIconNear);

    // The lapis mix: the three ember lapis (one back from the blade first) make a blaze lapis in
    // the first one's place.
    int lapisX = 0, lapisY = 0;
    ASSERT_TRUE(Origin(run, "demo pilot: lapis mix at ", lapisX, lapisY)) << Said(run);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: lapis mix made "),
              "# game: lapis mix made Blaze Lapis in bag 1, slot 3");
    Shot lapisMix;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "lapis-mix", lapisMix)) << Said(run);
    ExpectProbes(lapisMix,
                 {{"the lapis mix's face", lapisX + 8, lapisY + 120, kDemoLapisMixColor},
                  {"the first lapis", lapisX + 66 + 6, lapisY + 91 + 6, kDemoLapisIconColor},
                  {"the third lapis", lapisX + 156 + 6, lapisY + 91 + 6, kDemoLapisIconColor}},
                 kIconNear);
    Shot lapisMixed;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "lapis-mixed", lapisMixed)) << Said(run);
    ExpectProbes(lapisMixed,
                 {{"the blaze lapis in the result cell", lapisX + 111 + 6, lapisY + 288 + 6,
                   kDemoBlazeLapisIconColor}},
                 kIconNear);

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << Said(run);
    EXPECT_EQ(MissingMessageLines(Said(run)), std::vector<std::string>{});
    // Each request once, in the road's order: the rates before the upgrade, then the mixes.
    const std::vector<std::string> requests = Requests(run.server);
    const auto at = [&](const char* request) {
        return std::find(requests.begin(), requests.end(), request);
    };
    const char* const kOnce[] = {
        "game 0x0805 SendLapis_Op0805",   "game 0x0801 SendGem_Op0801",
        "game 0x0802 SendGem_Op0802",     "game 0x0834 SendRemodel_Op0834",
        "game 0x0835 SendRemodel_Op0835", "game 0x080E SendLapisMix_Op080E",
        "game 0x0807 SendItemMix_Op0807", "game 0x080D SendRuneMix_Op080D",
        "game 0x080B SendLapis_Op080B",
    };
    for (const char* request : kOnce) {
        EXPECT_EQ(std::count(requests.begin(), requests.end(), request), 1) << request;
    }
    for (size_t i = 1; i < std::size(kOnce); ++i) {
        EXPECT_LT(at(kOnce[i - 1]), at(kOnce[i])) << kOnce[i];
    }
    // Each operation after the server's figures for it: the rates, the previews.
    EXPECT_LT(at("game 0x0816 SendItemContainer_Op0816"), at("game 0x0805 SendLapis_Op0805"));
    EXPECT_LT(at("game 0x0809 SendGem_Op0809"), at("game 0x0801 SendGem_Op0801"));
    EXPECT_LT(at("game 0x080A SendGem_Op080A"), at("game 0x0802 SendGem_Op0802"));
}

}  // namespace
