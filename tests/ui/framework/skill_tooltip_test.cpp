// The skill and buff tooltips on the record device: the lines a skill's columns give, the
// next level's box beside it, the buff's time left and the server's bonus list.

#include "ui/framework/window/skill_tooltip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/sdata_writer.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/tool_tip.h"

namespace ui_test {
namespace {

using velmor::test::GameStateBuilder;

// The quoted texts of recorded text lines.
std::vector<std::string> Texts(const std::vector<std::string>& lines) {
    // The text runs from the first quote to the last, so a quote inside it stays part of it. A
    // line without quotes comes back whole: both searches give npos, the start wraps to 0 and the
    // length to npos.
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        const size_t open = line.find('"');
        texts.push_back(line.substr(open + 1, line.rfind('"') - open - 1));
    }
    return texts;
}

class SkillTooltipTest : public UiTest {
protected:
    // Mark comes last so that what the set-up itself records stays out of the first check. A test
    // that draws several times has to call Mark again before each drawing.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(LoadFrameImages(), 1);
        // Box positions below follow from this width: with the mouse at x 600 a single box starts
        // at 600 - 200 = 400.
        g_nTooltipWidth = 200;
        g_nTooltipWrapWidth = 185;
        // Each system message gets its own id as text, so an expected line such as "M5324:
        // 1.5M5330" shows which messages it was put together from.
        for (int id : {905, 906, 5223, 5224, 5320, 5321, 5322, 5323, 5324, 5330}) {
            const std::string text = "M" + std::to_string(id);
            SystemMessages().Set(id, std::u16string(text.begin(), text.end()));
        }
        g_GameData.RestoreDefaults();
        // Each skill covers one matter: 1 to 3 the costs, times, range and state, 4 the ability
        // pairs, 7 and 8 the next level. Skill 7's second level asks for level 0 and skill 8's for
        // level 10, and that difference decides whether a second box appears.
        GameStateBuilder(g_GameData)
            .SkillRows({
                {{"id", 1},
                 {"skilllevel", 1},
                 {"type", 1},
                 {"typeeffect", 1},
                 {"resettime", 1},
                 {"readytime", 6},
                 {"mp", 1}},
                {{"id", 2},
                 {"skilllevel", 1},
                 {"type", 1},
                 {"typeeffect", 1},
                 {"resettime", 2},
                 {"readytime", 5},
                 {"sp", 3}},
                {{"id", 3},
                 {"skilllevel", 1},
                 {"type", 1},
                 {"typeeffect", 1},
                 {"readytime", 8},
                 {"attackrange", 12},
                 {"statetype", 99}},
                {{"id", 4},
                 {"skilllevel", 1},
                 {"abilitytype1", 4},
                 {"abilityvalue1", 12},
                 {"abilitytype2", 35},
                 {"abilityvalue2", 1},
                 {"abilitytype3", 1},
                 {"abilityvalue3", 7}},
                {{"id", 7}, {"skilllevel", 1}, {"level", 1}},
                {{"id", 7}, {"skilllevel", 2}, {"level", 0}},
                {{"id", 8}, {"skilllevel", 1}, {"level", 1}},
                {{"id", 8}, {"skilllevel", 2}, {"level", 10}},
            })
            .NpcSkillRows({{{"id", 1}, {"skilllevel", 1}, {"type", 1}, {"sp", 9}}});
        // Level 1 texts have an empty description. Only level 2 of skill 8 has one, so "Hits
        // harder." can come from nowhere but the next level's box.
        std::vector<velmor::test::SDataTextRow> texts;
        for (uint64_t id : {1, 2, 3, 4, 7, 8}) {
            texts.push_back({{id, 1}, {"Skill" + std::to_string(id), ""}});
        }
        texts.push_back({{8, 2}, {"Skill8+", "Hits harder."}});
        g_GameData.m_DataFile.ReadSkillTexts(
            velmor::test::WriteSDataTextTable({"id", "level", "name", "text"}, texts), "texts");
        Mark();
    }
    // The game data, messages, rings and screen size are globals shared with other tests. One test
    // narrows the screen to 500, so the size has to be put back here.
    void TearDown() override {
        g_GameData.RestoreDefaults();
        SystemMessages().Clear();
        ResetMessageRings();
        g_nScreenWidth = 1280;
        g_nScreenHeight = 1024;
        UiTest::TearDown();
    }

    // Shows the tooltip once on a new tip and returns only that call's texts, since Mark runs just
    // before it. Cases in a loop therefore do not see each other's lines.
    std::vector<std::string> ShownLines(uint16_t skill, uint8_t level = 1) {
        CToolTip tip;
        tip.m_bShown = 1;
        tip.m_bFirst = 0;
        tip.m_wSkillId = skill;
        tip.m_bySkillLevel = level;
        Mark();
        ShowSkillTooltipAtMouse(tip);
        return Texts(TextLines());
    }
};

// The lines come in a fixed order: name, cost, ready time, then cool-down or range and state.
// Ready times count in quarters of a second, so 5 gives 1.25 and 8 gives a plain 2 without
// decimals, while a cool-down of 2 is already in seconds.
TEST_F(SkillTooltipTest, TheColumnsGiveCostsTimesRangeAndState) {
    MouseFrame(600, 300, 0, 0);
    struct Case {
        uint16_t skill;
        uint8_t level;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        // A cool-down of 1 s has no line; an MP cost of 1 is a word; 6 quarters are 1.5 s.
        {1, 1, {"Skill1", "M5320: M5322", "M5324: 1.5M5330"}},
        {2, 1, {"Skill2", "M5321: 3", "M5324: 1.25M5330", "M5223: 2M5330"}},
        // A state type without a job text shows the label alone.
        {3, 1, {"Skill3", "M5324: 2M5330", "M5224: 12m", "M5323: "}},
        // Level 100: the non-player table at level 1.
        {1, 100, {"", "M5321: 9"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownLines(c.skill, c.level), c.lines) << c.skill;
    }
}

// The middle pair of skill 4, type 35 with value 1, gives no line. The others keep the order of
// their columns, so type 4 with 12 comes before type 1 with 7.
TEST_F(SkillTooltipTest, AbilityLinesNameTheStatAndSkipUnknownTypes) {
    MouseFrame(600, 300, 0, 0);
    EXPECT_EQ(ShownLines(4),
              (std::vector<std::string>{"Skill4", "근력STR(+): 12", "최대HP(+): 7"}));
    EXPECT_STREQ(kAbilityNames[34], "마법불가");
}

TEST_F(SkillTooltipTest, TheNextLevelStandsBesideWhenItCanBeLearned) {
    g_nScreenWidth = 500;
    MouseFrame(300, 100, 0, 0);
    CToolTip tip;
    tip.m_bShown = 1;
    tip.m_bFirst = 0;
    tip.m_wSkillId = 8;
    tip.m_bySkillLevel = 1;
    ShowSkillTooltip(tip);
    // 400 pixels wide would leave the screen on either side of the mouse: against the edge.
    const NineSlice first = NineSliceAt(0);
    const NineSlice second = NineSliceAt(9);
    EXPECT_EQ(first.left, 100.0f);
    EXPECT_EQ(first.top, 110.0f);
    EXPECT_EQ(second.left, 310.0f);
    EXPECT_EQ(second.top, 110.0f);
    // The first box's lines are recorded before the second's: M905 heads the current level and
    // M906 the next one.
    const std::vector<std::string> texts = Texts(TextLines());
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "M905");
    EXPECT_EQ(texts[1], "Skill8");
    EXPECT_EQ(texts[2], "M906");
    EXPECT_EQ(texts[3], "Skill8+");
    EXPECT_EQ(texts.back(), "Hits harder.");
}

// Level 2 of skill 7 exists but its level column is 0, so no second box is drawn. The single box
// takes its heading from m_byNextLevel: 0 gives M905 as for a current level, 255 gives M906 as for
// a next one.
TEST_F(SkillTooltipTest, ANextLevelThatNeedsLevelZeroCountsAsNone) {
    MouseFrame(600, 300, 0, 0);
    struct Case {
        uint8_t mark;
        std::string state;
    };
    for (const Case& c : {Case{0, "M905"}, Case{255, "M906"}}) {
        CToolTip tip;
        tip.m_bShown = 1;
        tip.m_bFirst = 0;
        tip.m_wSkillId = 7;
        tip.m_bySkillLevel = 1;
        tip.m_byNextLevel = c.mark;
        Mark();
        ShowSkillTooltip(tip);
        EXPECT_EQ(Draws().size(), 9u) << "one box";
        EXPECT_EQ(Texts(TextLines()), (std::vector<std::string>{c.state, "Skill7"}));
    }
    // This tip keeps its default m_bShown, and the call must then draw nothing even though the
    // skill exists.
    CToolTip hidden;
    hidden.m_wSkillId = 7;
    hidden.m_bySkillLevel = 1;
    Mark();
    ShowSkillTooltip(hidden);
    EXPECT_TRUE(Draws().empty());
}

// The arguments are days, hours, minutes and seconds, each padded to two digits. Only the days are
// dropped at 0; seconds of 0 still print as "00".
TEST_F(SkillTooltipTest, TheBuffTimeHasDaysOnlyWhenThereAreAny) {
    EXPECT_EQ(FormatBuffTime(3, 4, 5, 6), "03 - 04:05:06");
    EXPECT_EQ(FormatBuffTime(0, 4, 5, 6), "04:05:06");
    EXPECT_EQ(FormatBuffTime(12, 23, 59, 0), "12 - 23:59:00");
}

TEST_F(SkillTooltipTest, TheBuffTooltipEndsWithTheServersBonusesAndTheTimeLeft) {
    // The record is found by skill id 2. A bonus of 0 gets no line, a positive value gets a plus
    // sign, and Guard is shown before Power although it is listed after it here.
    g_GameData.m_SkillBonusRecords.push_back({2, {{"Power", 5}, {"Zero", 0}, {"Guard", -2}}});
    MouseFrame(600, 300, 0, 0);
    CToolTip tip;
    tip.m_bShown = 1;
    tip.m_bFirst = 0;
    tip.m_wSkillId = 2;
    tip.m_bySkillLevel = 1;
    ShowBuffTooltip(tip, 3, 4, 5, 6);
    // Showing the tooltip sets m_bFirst, which was 0 before the call.
    EXPECT_EQ(tip.m_bFirst, 1);
    const NineSlice box = NineSliceAt();
    EXPECT_EQ(box.left, 400.0f);
    EXPECT_EQ(box.top, 310.0f);
    const std::vector<std::string> lines = TextLines();
    ASSERT_FALSE(lines.empty());
    // The time in the small font, 15 above the box's bottom (the frame adds 3 below).
    EXPECT_EQ(lines.back(),
              Line("small", 410, static_cast<int>(box.bottom) - 18, 0xFFFFFFFF, "03 - 04:05:06"));
    const std::vector<std::string> texts = Texts(lines);
    // The last text is the time left, so the four before it are the bonus block: a rule, two
    // bonuses and a rule.
    const std::vector<std::string> bonus(texts.end() - 5, texts.end() - 1);
    EXPECT_EQ(bonus, (std::vector<std::string>{"------------------", "Guard: -2", "Power: +5",
                                               "------------------"}));
    EXPECT_NE(lines[lines.size() - 3].find("FFFFA500"), std::string::npos)
        << lines[lines.size() - 3];
}

}  // namespace
}  // namespace ui_test
