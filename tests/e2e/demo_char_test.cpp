// The character windows on the demo's world road, end to end, in one client run: the pilot
// kills the straw boar and the practice server levels the player (the level-up message); the
// status sheet shows the worn ring's bonuses and takes a point the server grants; the skill and
// behaviour sheets open and close; the trainer resets the stats, the gene tome's conversion takes
// an amount and Ysolde's equipment shows in the inspect window; then the skill trainer's reset,
// cancelled once and then confirmed twice, frees the spent skill points. The pictures are checked
// by pixel probes. (Named as the OpenGL tests are: the leak checker cannot follow the software GL
// driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_char_layout.h"
#include "tools/demodata/demo_layout.h"

namespace {

using namespace velmor::e2e;
using velmor::test::ReadFileText;

// A colour drawn at `alpha` (0..255) over another, as the blending gives it.
uint32_t OverCharTest(uint32_t top, uint32_t under, uint32_t alpha) {
    uint32_t out = 0xFF000000u;
    for (const int shift : {0, 8, 16}) {
        const uint32_t a = top >> shift & 0xFF, b = under >> shift & 0xFF;
        out |= ((a * alpha + b * (255 - alpha)) / 255) << shift;
    }
    return out;
}

// The count of the road's requests of an opcode's line.
long CountRequestsCharTest(const std::vector<std::string>& requests, const std::string& line) {
    return std::count(requests.begin(), requests.end(), line);
}

TEST(GlDemoCharTest, SheetsLevelUpResetsGeneConversionAndInspectionInOneRun) {
    using namespace velmor::demo;
    WorldRoadRun run("charsheets,charservices,charreset");
    ASSERT_TRUE(run.Started());

    // The boar's kill levels the player: the server says to which level, the pilot sees it.
    const std::string level = WaitForLogLine(run.server, "# game: the player reached level ");
    unsigned newLevel = 0, experience = 0, points = 0;
    ASSERT_EQ(std::sscanf(level.c_str(),
                          "# game: the player reached level %u with %u experience, %u free points",
                          &newLevel, &experience, &points),
              3)
        << level;
    EXPECT_EQ(newLevel, 8u);
    EXPECT_EQ(points, 8u) << "three at the entry and five of the level";
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: levelled up: ", run.client),
              "demo pilot: levelled up: level 7 -> 8, 8 free points, experience 1000 of 900..1600")
        << ReadFileText(run.output);
    Shot levelUp;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "level-up", levelUp)) << ReadFileText(run.output);
    // The message's background: the death view's picture under the level-up texts.
    EXPECT_LE(NearestIn(levelUp, 312, 120, 412, 180, kDemoDeathViewColor), 6u)
        << "the level-up message's background";

    // The status sheet: its face, the HP bar, the fighter's emblem and the ring's bonus in
    // yellow beside the first stat (STR 14 + 1 of the level, + 5 of the ring).
    const std::string sheetAt =
        WaitForOutput(run.output, "demo pilot: status sheet at ", run.client);
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(sheetAt.c_str(), "demo pilot: status sheet at %d, %d", &x, &y), 2)
        << ReadFileText(run.output);
    EXPECT_NE(sheetAt.find("level 8, 8 free points, STR 15 + 5, DEX 11 + 3"), std::string::npos)
        << sheetAt;
    Shot status;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "status-sheet", status)) << ReadFileText(run.output);
    ExpectProbes(status, {{"the sheet's face", x + 6, y + 160, kDemoStatusColor},
                          {"the HP bar", x + 74, y + 324, kDemoStatusHpColor},
                          {"the MP bar", x + 74, y + 343, kDemoStatusMpColor},
                          {"the fighter's emblem", x + 52, y + 70, kDemoJobEmblemColor}});
    EXPECT_LE(NearestIn(status, x + 60, y + 182, x + 128, y + 200, 0xFFFFFF00), 60u)
        << "the ring's bonus beside STR";
    EXPECT_LE(NearestIn(status, x + 60, y + 182, x + 128, y + 200, 0xFFFFFFFF), 60u)
        << "STR's value";

    EXPECT_EQ(WaitForLogLine(run.server, "# game: stat points taken"),
              "# game: stat points taken, stats 16 6 11 9 5 7, 7 free");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: STR raised ", run.client),
              "demo pilot: STR raised 15 -> 16, 7 free points")
        << ReadFileText(run.output);
    Shot raised;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "status-raised", raised)) << ReadFileText(run.output);

    // The skill sheet's face and an empty icon cell (the road's one skill fills the first); the
    // behaviour sheet's first icon.
    const std::string skillAt =
        WaitForOutput(run.output, "demo pilot: skill sheet at ", run.client);
    ASSERT_EQ(std::sscanf(skillAt.c_str(), "demo pilot: skill sheet at %d, %d", &x, &y), 2);
    Shot skills;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "skill-sheet", skills));
    ExpectProbes(skills, {{"the skill sheet's face", x + 6, y + 30, kDemoSkillSheetColor},
                          {"the last entry's empty cell", x + 241 + 19 + 4, y + 450 + 84 + 4,
                           kDemoSkillCellColor}});
    const std::string actionsAt =
        WaitForOutput(run.output, "demo pilot: behaviour sheet at ", run.client);
    ASSERT_EQ(std::sscanf(actionsAt.c_str(), "demo pilot: behaviour sheet at %d, %d", &x, &y), 2);
    Shot actions;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "behaviour-sheet", actions));
    ExpectProbes(actions,
                 {{"the behaviour sheet's face", x + 6, y + 40, kDemoBehaviourColor},
                  {"the first behaviour's icon", x + 46 + 4, y + 58 + 4, kDemoBehaviourIconColor}});

    // The trainer's question, both answered; the server gives the point back.
    Shot ask;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "stat-reset-ask", ask)) << ReadFileText(run.output);
    EXPECT_EQ(WaitForLogLine(run.server, "# game: stats reset"),
              "# game: stats reset, stats 15 6 11 9 5 7, 8 free, 1 resets left");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: stats reset: ", run.client),
              "demo pilot: stats reset: 1 resets left, STR 15")
        << ReadFileText(run.output);

    // The gene tome's conversion: its face and field, the amount typed, the server's answer.
    const std::string geneAt =
        WaitForOutput(run.output, "demo pilot: gene conversion at ", run.client);
    ASSERT_EQ(std::sscanf(geneAt.c_str(), "demo pilot: gene conversion at %d, %d", &x, &y), 2)
        << ReadFileText(run.output);
    EXPECT_NE(geneAt.find("for bag 4, slot 0: 250"), std::string::npos) << geneAt;
    Shot gene;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "gene-conversion", gene));
    ExpectProbes(gene, {{"the conversion's face", x + 6, y + 30, kDemoGeneColor},
                        {"the amount's field", x + 72, y + 163, 0xFF0C0E14}});
    EXPECT_LE(NearestIn(gene, x + 150, y + 162, x + 186, y + 178, 0xFFFFFFFF), 40u)
        << "the typed amount";
    EXPECT_EQ(WaitForLogLine(run.server, "# game: converted "),
              "# game: converted 250 into the gene tome");
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: gene conversion closed", run.client).empty());

    // Ysolde's equipment: the spear in the hand cell and the ring in its small cell, drawn at
    // 0x99 over the cells.
    const std::string inspectAt =
        WaitForOutput(run.output, "demo pilot: inspect window at ", run.client);
    ASSERT_EQ(std::sscanf(inspectAt.c_str(), "demo pilot: inspect window at %d, %d", &x, &y), 2)
        << ReadFileText(run.output);
    EXPECT_NE(inspectAt.find("with 4 items"), std::string::npos) << inspectAt;
    Shot inspect;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "inspect", inspect));
    ExpectProbes(inspect,
                 {{"the inspect window's face", x + 6, y + 30, kDemoInspectColor},
                  {"the spear in the hand's cell", x + 66 + 4, y + 156 + 4,
                   OverCharTest(kDemoSpearIconColor, kDemoInspectCellColor, 0x99)},
                  {"an empty cell", x + 123 + 4, y + 48 + 4, kDemoInspectCellColor}},
                 8);
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: inspect window closed", run.client).empty());

    // The skill trainer (NPC id 1 of the trainers) asks about the skills, not the stats; the
    // first question cancelled changes nothing, the next two answered OK reset the skills: the
    // point spent on the road's skill comes back beside the five free after the level.
    Shot skillAsk;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "skill-reset-ask", skillAsk))
        << ReadFileText(run.output);
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: Master Edda asks", run.client),
              "demo pilot: Master Edda asks, 1 resets left");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: the question cancelled", run.client),
              "demo pilot: the question cancelled: 1 resets left, 5 skill points");
    Shot skillConfirm;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "skill-reset-confirm", skillConfirm));
    EXPECT_EQ(WaitForLogLine(run.server, "# game: skills reset"),
              "# game: skills reset, 6 skill points free, 0 resets left");
    EXPECT_EQ(WaitForOutput(run.output, "demo pilot: skills reset: ", run.client),
              "demo pilot: skills reset: 0 resets left, skill points 5 -> 6")
        << ReadFileText(run.output);
    EXPECT_FALSE(WaitForOutput(run.output,
                               "demo pilot: chat Your skills are forgotten; their points are free "
                               "again.",
                               run.client)
                     .empty());
    Shot skillDone;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "skill-reset-done", skillDone));

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << ReadFileText(run.output);
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_EQ(CountRequestsCharTest(requests, "game 0x0208 SendStat_Distribute"), 1)
        << testing::PrintToString(requests);
    EXPECT_EQ(CountRequestsCharTest(requests, "game 0x0214 SendSkillStatReset_Stats"), 1);
    EXPECT_EQ(CountRequestsCharTest(requests, "game 0x0215 SendSkillStatReset_Skills"), 1)
        << "the cancelled question sends nothing";
    EXPECT_EQ(CountRequestsCharTest(requests, "game 0x0307 SendChar_RequestOp0307"), 1);
    EXPECT_EQ(CountRequestsCharTest(requests, "game 0x0812 SendGeneExp_Convert"), 1);
    EXPECT_EQ(MissingMessageLines(ReadFileText(run.output)), std::vector<std::string>{});
}

}  // namespace
