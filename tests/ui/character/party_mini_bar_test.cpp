// The party frames: which row a press selects, targeting and the results the window manager
// acts on, the member-count reset, the buff icon collection and the job icon cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/character/status_mini_bar_fixture.h"
#include "ui/character/party_mini_bar.h"

namespace ui_test {
namespace {

// Checks the party frames at two levels. The icon cell, name colour and buff collection rules are
// static functions called without a bar, while selection runs through the fixture, which fills the
// global party list and feeds one mouse frame at a time to Update. Each such test then compares
// the code Update returns with the bar's selected row and, where it matters, the global target.
// Party data, input and the visible-buff set are globals, so the fixture sets them up before a
// test and puts back what it changed.
TEST(PartyJobIcon, CellsByJob) {
    // Indexed by job. Jobs 6 and 7 get cell 0, the same cell as job 3, and so does the
    // out-of-range 255 below.
    const int32_t want[] = {2, 5, 1, 0, 3, 4, 0, 0};
    for (uint8_t job = 0; job < 8; ++job) {
        EXPECT_EQ(CPartyMiniBar::JobIconCell(job), want[job]) << int(job);
    }
    EXPECT_EQ(CPartyMiniBar::JobIconCell(255), 0);
}

// The flags rank from first to last, and the first one set decides: (false, true, true) gives the
// second flag's colour although the third is set too.
TEST(PartyNameColour, DeadBeforeSelectedBeforeLeader) {
    EXPECT_EQ(CPartyMiniBar::NameColor(true, true, true), 0xA49D9Du);
    EXPECT_EQ(CPartyMiniBar::NameColor(false, true, true), 0xFFF4D4u);
    EXPECT_EQ(CPartyMiniBar::NameColor(false, false, true), 0xD6BCF7u);
    EXPECT_EQ(CPartyMiniBar::NameColor(false, false, false), 0xEDEDE3u);
}

class PartyMiniBarTest : public MinibarTest {
protected:
    void SetUp() override {
        MinibarTest::SetUp();
        g_GameData.m_InParty = 1;
        Members(3);
        m_saved = g_ExcelXmlData.m_VisiblePartyBufSkills;
    }
    void TearDown() override {
        g_ExcelXmlData.m_VisiblePartyBufSkills = m_saved;
        g_Input.m_nRButton = kButtonUp;
        MinibarTest::TearDown();
    }
    // Replaces the party. Ids start at 1000, so row i holds member 1000 + i and an expected target
    // of 1001 reads as row 1. The in-party flag is set again after ClearParty, so the result does
    // not depend on what clearing does to it.
    void Members(uint32_t count) {
        g_GameData.ClearParty();
        g_GameData.m_InParty = 1;
        for (uint32_t i = 0; i < count; ++i) {
            auto* member = new PARTY_DATA;
            member->memberId = 1000 + i;
            g_GameData.m_PartyList.Add(member);
        }
    }
    // One frame: the mouse at (x, y) and the left and right buttons.
    int Frame(CPartyMiniBar& bar, int32_t x, int32_t y, int32_t left, int32_t right) {
        MouseFrame(x, y, left, left == kButtonPressed ? kButtonUp : kButtonHeld);
        g_Input.m_nRButton = right;
        return bar.Update();
    }
    std::set<uint16_t> m_saved;
};

TEST_F(PartyMiniBarTest, PressesSelectTheUpperFiftyPixelsOfARowAndTargetTheMember) {
    CPartyMiniBar bar;  // at (100, 100)
    // The first update takes in the three members, giving a height of 156, and returns 0 because
    // there was no selection to clear.
    EXPECT_EQ(Frame(bar, 300, 300, kButtonUp, kButtonUp), 0);
    EXPECT_EQ(bar.m_nHeight, 3 * 52);
    struct Case {
        std::string what;
        int32_t x, y, left, right;
        int result, selected;
        uint32_t target;
    };
    // The cases run in order on one bar, so each starts from the selection and target the one
    // before left. Rows are 52 pixels apart: y offset 154 is 50 into row 2 and still selects,
    // while offset 51 in row 0 is in the gap. A left press there drops the selection but leaves
    // the target at 1001; a right press keeps both.
    const Case cases[] = {
        {"left on row 1", 150, 100 + 52 + 10, kButtonPressed, kButtonUp, 3, 1, 1001},
        {"left again: no change", 150, 100 + 52 + 10, kButtonPressed, kButtonUp, 0, 1, 1001},
        {"left in the gap", 150, 100 + 52 + 51, kButtonPressed, kButtonUp, 3, -1, 1001},
        {"right on row 2", 260, 100 + 104 + 50, kButtonUp, kButtonPressed, 2, 2, 1002},
        {"right in the gap keeps it and asks again", 150, 100 + 51, kButtonUp, kButtonPressed, 2, 2,
         1002},
        {"right off the bar keeps it", 500, 500, kButtonUp, kButtonPressed, 0, 2, 1002},
        {"release over the bar", 150, 120, kButtonReleased, kButtonUp, 1, 2, 1002},
        {"release elsewhere", 500, 120, kButtonReleased, kButtonUp, 0, 2, 1002},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Frame(bar, c.x, c.y, c.left, c.right), c.result) << c.what;
        EXPECT_EQ(bar.m_nSelected, c.selected) << c.what;
        EXPECT_EQ(g_GameData.m_TargetIdNow, c.target) << c.what;
        if (c.selected >= 0) {
            EXPECT_EQ(g_GameData.m_TargetKindNow, 2u) << c.what;
        }
    }
}

TEST_F(PartyMiniBarTest, AChangeOfMembersClearsTheSelectionAndLeavingClearsIt) {
    CPartyMiniBar bar;
    Frame(bar, 150, 110, kButtonUp, kButtonUp);
    EXPECT_EQ(Frame(bar, 150, 110, kButtonPressed, kButtonUp), 3);
    EXPECT_EQ(bar.m_nSelected, 0);
    // Going from three members to four is what resets the selection. The pointer is off the bar
    // with no button down in the next frame, so the result 3 comes from the reset alone.
    Members(4);
    EXPECT_EQ(Frame(bar, 500, 500, kButtonUp, kButtonUp), 3) << "the cleared selection reported";
    EXPECT_EQ(bar.m_nSelected, -1);
    EXPECT_EQ(bar.m_nHeight, 4 * 52);
    Frame(bar, 150, 110, kButtonPressed, kButtonUp);
    // Row 0 was selected again just before, so there is something to clear. Outside a party even a
    // press on that row returns 0 and selects nothing.
    g_GameData.m_InParty = 0;
    EXPECT_EQ(Frame(bar, 150, 110, kButtonPressed, kButtonUp), 0);
    EXPECT_EQ(bar.m_nSelected, -1);
}

TEST_F(PartyMiniBarTest, MouseOverBarOnlyWithAButtonDown) {
    CPartyMiniBar bar;
    // This test reaches 42 pixels per member, not the 52 of a row: with three members y = 226 is
    // inside and 227 is not. The bar is never updated here, so the answer does not depend on an
    // earlier Update.
    MouseFrame(150, 100 + 42 * 3, kButtonHeld, kButtonHeld);
    EXPECT_TRUE(bar.IsMouseOverBar());
    MouseFrame(150, 100 + 42 * 3 + 1, kButtonHeld, kButtonHeld);
    EXPECT_FALSE(bar.IsMouseOverBar());
    MouseFrame(150, 120, kButtonUp, kButtonUp);
    EXPECT_FALSE(bar.IsMouseOverBar());
}

TEST_F(PartyMiniBarTest, BuffIconsOnlyWhenVisibleAndOneIconPerStatusKind) {
    // 1 and 2 plain buffs (2 listed as visible), 3 and 4 the same status kind, 5 another kind.
    velmor::test::GameStateBuilder(g_GameData)
        .SkillRows({{{"id", 1}, {"skilllevel", 1}},
                    {{"id", 2}, {"skilllevel", 1}},
                    {{"id", 3}, {"skilllevel", 1}, {"type", 64}},
                    {{"id", 4}, {"skilllevel", 1}, {"type", 64}},
                    {{"id", 5}, {"skilllevel", 1}, {"type", 66}}});
    g_ExcelXmlData.m_VisiblePartyBufSkills = {2};
    std::vector<PARTY_ICON> icons;
    std::set<int32_t> kinds;
    // Plain buffs count from 0 and statuses from 100, which keeps the two ranges of order numbers
    // apart.
    int32_t buffs = 0, statuses = 100;
    for (const uint16_t id : {3, 1, 2, 4, 5, 9}) {
        CPartyMiniBar::CollectBuffIcon(id, 1, icons, kinds, buffs, statuses);
    }
    std::vector<std::pair<uint16_t, int32_t>> got;
    for (const PARTY_ICON& icon : icons) {
        got.emplace_back(icon.skillId, icon.order);
    }
    // Icons stay in the order they were collected, not sorted by their order number. Skill 3 takes
    // 100, 1 is not visible, 2 takes 0, 4 repeats the kind of 3, 5 takes 101, and 9 has no skill
    // row.
    const std::vector<std::pair<uint16_t, int32_t>> want = {{3, 100}, {2, 0}, {5, 101}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(buffs, 1);
    EXPECT_EQ(statuses, 102);
}

}  // namespace
}  // namespace ui_test
