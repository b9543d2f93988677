// The skill sheet: which skills a tab lists and on which page, when a skill may be raised and
// what raising sends, and what a click on a learned skill's icon does.

#include "state/skill_stats.h"
#include "tests/ui/character/sheet_fixture.h"
#include "ui/character/sheet_skill.h"
#include "tests/support/tactics_zone_builder.h"

namespace ui_test {
namespace {

using velmor::test::NamedRow;

// Builds a row that passes the ordinary checks, then lets the caller's columns replace or extend
// the defaults: {"typeshow", 0} overwrites the 1, while {"point", 5} adds a column.
NamedRow SkillRow(uint16_t id, uint8_t level, NamedRow more = {}) {
    NamedRow row = {{"id", id},    {"skilllevel", level}, {"typeshow", 1},
                    {"typeeffect", 1}, {"attackfighter", 1}, {"level", 1}};
    for (const auto& [column, value] : more) {
        row[column] = value;
    }
    return row;
}

// The seven bytes of a skill request, low byte first: 0x0511 becomes 11 05, then the skill's
// number, then target 0x01020304 as 04 03 02 01.
std::vector<uint8_t> SkillUse(uint16_t opcode, uint8_t number, uint32_t target) {
    return {static_cast<uint8_t>(opcode), static_cast<uint8_t>(opcode >> 8), number,
            static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8),
            static_cast<uint8_t>(target >> 16), static_cast<uint8_t>(target >> 24)};
}

class SkillSheetTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // Level 10 and 5 skill points are the limits the rows of RaiseAllowance are measured
        // against: level 10 or cost 5 still passes, 11 or 6 does not.
        g_GameData.m_Level = 10;
        g_GameData.m_Job = 0;
        PlayerProgress().skillPoints = 5;
        m_sheet = std::make_unique<CSheetSkillWindow>();
    }
    void TearDown() override {
        // The sheet goes first, while the game state it works on is still in place.
        m_sheet.reset();
        g_WorldMgr.tacticsZones.clear();
        ResetPlayerProgress();
        SheetTest::TearDown();
    }
    // The rows and skills of a test have to be set before this call, because Build fills the entry
    // list from them.
    void Open() {
        m_sheet->m_bShown = 1;
        m_sheet->Build();
    }
    // The icon of entry i.
    std::pair<int32_t, int32_t> Icon(int32_t entry) const {
        int32_t x = 0;
        int32_t y = 0;
        // CellOrigin already includes the sheet's position; 19 and 84 lead from the cell's corner
        // to the icon's corner.
        m_sheet->CellOrigin(entry, x, y);
        return {x + 19, y + 84};
    }
    // A press and a release on the icon of entry 0; the release frame's result.
    int ClickIcon(float seconds = 0.1f) {
        // The press and the release are separate frames, each followed by one Update. The time
        // passed between them is how long the button counts as held, and the skill is used on the
        // release.
        const auto [x, y] = Icon(0);
        H().Frame(x + 4, y + 4, kButtonPressed, kButtonUp);
        m_sheet->Update();
        Elapse(seconds);
        H().Frame(x + 4, y + 4, kButtonReleased, kButtonHeld);
        const int result = m_sheet->Update();
        // Frames after the click start without elapsed time again.
        Elapse(0.0f);
        return result;
    }
    std::unique_ptr<CSheetSkillWindow> m_sheet;
};

TEST_F(SkillSheetTest, TabZeroListsTabsOneToFourOnPagesOfTwentyTwo) {
    std::vector<NamedRow> rows;
    for (uint16_t id = 1; id <= 22; ++id) {
        // The ids go round the tabs: 1 to tab 2, 2 to tab 3, 3 to tab 4, 4 to tab 1. Tab 2
        // therefore gets 1, 5, 9, 13, 17 and 21.
        rows.push_back(SkillRow(id, 1, {{"typeshow", 1 + id % 4}}));
    }
    rows.push_back(SkillRow(40, 1, {{"typeshow", 0}}));
    rows.push_back(SkillRow(41, 1, {{"typeshow", 5}}));
    H().Game().SkillRows(rows);
    // The two unlisted skills are added first, so they take list places 0 and 1 and skill 1 takes
    // place 2. Entries hold these places, not skill ids.
    H().Game().Skill(40, 1).Skill(41, 1);
    for (uint16_t id = 1; id <= 22; ++id) {
        H().Game().Skill(id, 1);
    }
    H().Game().Skill(99, 1);  // no information
    Open();
    // The last page is the number of listed skills divided by 22, so exactly 22 give 1 and not 0.
    EXPECT_EQ(m_sheet->m_LastPage[0], 1) << "22 listed skills leave an empty second page";
    EXPECT_EQ(m_sheet->m_Entries[0], 2) << "tab 0 and tab 5 are never listed";
    EXPECT_EQ(m_sheet->m_Entries[21], 23);
    m_sheet->m_Page[0] = 1;
    m_sheet->BuildPage();
    // Unused entries are -1, so the empty second page has 22 of them.
    EXPECT_EQ(std::count(m_sheet->m_Entries.begin(), m_sheet->m_Entries.end(), -1), 22);
    m_sheet->m_Page[0] = 7;
    m_sheet->BuildPage();
    EXPECT_EQ(m_sheet->m_Page[0], 1) << "a page past the last is brought back";

    m_sheet->m_Tab = 2;
    m_sheet->BuildPage();
    // Each tab keeps its own page and last page; six skills fit on page 0.
    EXPECT_EQ(m_sheet->m_LastPage[2], 0);
    EXPECT_EQ(m_sheet->m_Entries[0], 2) << "skill 1 (tab 2) first";
    // Skill 21 is the sixth and last of tab 2 and stands at list place 2 + 20 = 22.
    EXPECT_EQ(m_sheet->m_Entries[5], 22) << "every fourth skill";
    EXPECT_EQ(m_sheet->m_Entries[6], -1);
}

TEST_F(SkillSheetTest, EntriesLieInTwoColumns) {
    int32_t x = 0;
    int32_t y = 0;
    // Entries run left to right, then down: entry 5 is row 2, column 1, which gives 2 x 45 = 90
    // down and one column width of 241 across. No Build is needed for this.
    m_sheet->CellOrigin(5, x, y);
    EXPECT_EQ(x, m_sheet->m_nX + 241);
    EXPECT_EQ(y, m_sheet->m_nY + 90);
}

TEST_F(SkillSheetTest, RaiseAllowance) {
    // A skill not yet learned is judged by the row of its own level, a learned one by the row of
    // the next level. Skill 4 meets both limits exactly. Skill 10 has a row for level 16, so its
    // refusal comes from level 15 itself and not from a missing row.
    H().Game().SkillRows({
        SkillRow(1, 1, {{"level", 10}, {"point", 5}}),
        SkillRow(2, 1, {{"level", 11}, {"point", 1}}),
        SkillRow(3, 1, {{"level", 1}, {"point", 6}}),
        SkillRow(4, 1), SkillRow(4, 2, {{"level", 10}, {"point", 5}}),
        SkillRow(5, 1, {{"attackfighter", 0}}), SkillRow(5, 2),
        SkillRow(6, 1), SkillRow(6, 2, {{"level", 0}}),
        SkillRow(7, 1), SkillRow(7, 2, {{"level", 11}}),
        SkillRow(8, 1), SkillRow(8, 2, {{"point", 6}}),
        SkillRow(9, 1),
        SkillRow(10, 15), SkillRow(10, 16),
    });
    struct Case {
        // The three values are number, id and level, so {1, 10, 15} is skill 10 at level 15, and
        // 255 in front means not learned.
        SKILL_DATA skill;
        bool allowed, known;
        const char* why;
    };
    const Case cases[] = {
        {{255, 1, 1}, true, true, "not learned, level and points enough"},
        {{255, 2, 1}, false, true, "level too low"},
        {{255, 3, 1}, false, true, "points too few"},
        {{1, 4, 1}, true, true, "learned, next level open"},
        {{1, 5, 1}, false, true, "job flag of the current level off"},
        {{1, 6, 1}, false, true, "next level without a required level"},
        {{1, 7, 1}, false, true, "next level needs a higher level"},
        {{1, 8, 1}, false, true, "next level costs too much"},
        {{1, 9, 1}, false, false, "no next level: no input"},
        {{1, 10, 15}, false, true, "level 15 never"},
    };
    for (const Case& c : cases) {
        // The flag is an output argument. It starts as true for each case, so a false can only
        // come from the call, as for skill 9, which has no level 2 row.
        bool known = true;
        EXPECT_EQ(CSheetSkillWindow::RaiseAllowed(c.skill, known), c.allowed) << c.why;
        EXPECT_EQ(known, c.known) << c.why;
    }
}

TEST_F(SkillSheetTest, RaisingAsksFirstAndSendsTheNextLevel) {
    H().Game().SkillRows({SkillRow(4, 1), SkillRow(4, 2, {{"level", 10}, {"point", 5}})});
    H().Game().Skill(4, 1, 3);
    Open();
    int32_t x = 0;
    int32_t y = 0;
    m_sheet->CellOrigin(0, x, y);
    // Reading the count also clears it; this call drops the sounds played while the sheet was
    // opened.
    H().SoundPlays();
    // The button is probed at two opposite corners: (235, 113) here and (213, 91) further down
    // both count, and x 236 is already outside.
    H().Frame(x + 235, y + 113, kButtonPressed, kButtonUp);
    EXPECT_EQ(m_sheet->Update(), 1);
    EXPECT_EQ(BoxesOpened(), 1);
    EXPECT_EQ(H().SoundPlays(), 1);
    EXPECT_TRUE(H().TakeRequests().empty());
    // Enter answers the box with OK.
    H().Frame(-100, -100, kButtonUp, kButtonUp, {kKeyEnter});
    EXPECT_EQ(m_sheet->Update(), 1);
    EXPECT_EQ(BoxesOpened(), 0);
    // Opcode 0x0209 low byte first, the skill id 4 in two bytes, then the level asked for, 2.
    EXPECT_EQ(H().TakeRequests(), (std::vector<std::vector<uint8_t>>{{0x09, 0x02, 4, 0, 2}}));

    // With the warning setting off, the press sends at once. The skill is still at level 1, since
    // no answer has raised it, so the same request goes out again.
    g_Settings.USER.WARNING_MSG = 0;
    H().Frame(x + 213, y + 91, kButtonPressed, kButtonUp);
    EXPECT_EQ(m_sheet->Update(), 1);
    EXPECT_EQ(BoxesOpened(), 0);
    EXPECT_EQ(H().TakeRequests(), (std::vector<std::vector<uint8_t>>{{0x09, 0x02, 4, 0, 2}}));
    H().Frame(x + 236, y + 100, kButtonPressed, kButtonUp);
    m_sheet->Update();
    EXPECT_TRUE(H().TakeRequests().empty()) << "right of the clickable area";
}

TEST_F(SkillSheetTest, AClickOnALearnedIconUsesTheSkillByItsKind) {
    CCharacter& own = Own();
    // The target has to be set on the own character, exist as a player and have target kind 2
    // before a click can send its id.
    own.targetId = 0x01020304;
    Player(0x01020304);
    g_GameData.m_TargetKind = 2;
    struct Case {
        NamedRow columns;
        std::vector<std::vector<uint8_t>> sent;
        // What the click should leave in m_GroundSkill and m_QuickSlotSkill. Armed skills send
        // nothing yet, and the value left there is 1, not the skill's number 7.
        uint8_t area, aimed;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{}, {SkillUse(0x0511, 7, 0)}, 0, 0, "plain: used without a target"},
        {{{"typeeffect", 0}}, {}, 0, 0, "passive: nothing"},
        {{{"targettype", 3}, {"typeeffect", 2}}, {SkillUse(0x0511, 7, 0x01020304)}, 0, 0,
         "on the player target"},
        {{{"typeeffect", 5}}, {}, 1, 0, "area skill armed"},
        {{{"targettype", 7}}, {}, 0, 1, "target skill armed"},
        {{{"type", 90}, {"targettype", 2}, {"changetype", 100}}, {SkillUse(0x0511, 7, 0x01020304)},
         0, 0, "form 100"},
        {{{"type", 90}, {"targettype", 2}, {"changetype", 102}}, {SkillUse(0x0517, 7, 0x01020304)},
         0, 0, "form 102"},
        {{{"type", 90}, {"targettype", 2}, {"changetype", 7}}, {}, 0, 0, "other form"},
    };
    for (const Case& c : cases) {
        // Both the skill list and the armed values outlive a case, so they are cleared before the
        // next one is set up.
        g_GameData.m_Skills.DeleteAll();
        g_GameData.m_GroundSkill = 0;
        g_GameData.m_QuickSlotSkill = 0;
        // The level 2 row is there because a skill without a next level is reported as unknown and
        // takes no input.
        H().Game().SkillRows({SkillRow(30, 1, c.columns), SkillRow(30, 2)});
        H().Game().Skill(30, 1, 7);
        m_sheet->m_bShown = 1;
        m_sheet->Build();
        ClickIcon();
        EXPECT_EQ(H().TakeRequests(), c.sent) << c.what;
        EXPECT_EQ(g_GameData.m_GroundSkill, c.area) << c.what;
        EXPECT_EQ(g_GameData.m_QuickSlotSkill, c.aimed) << c.what;
    }
}

TEST_F(SkillSheetTest, RefusalsOfAClickedSkill) {
    Own();
    H().Game().SkillRows({SkillRow(30, 1), SkillRow(30, 2)});
    H().Game().Skill(30, 1, 7);
    Open();

    // The reuse time is set on the stored skill itself. While it runs, a click writes message 215,
    // and no drag remains afterwards: 255 means none.
    g_GameData.m_Skills[0]->reuseLeft = 500;
    EXPECT_EQ(ClickIcon(), 0);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{215});
    EXPECT_EQ(m_sheet->m_DragSkill, 255);
    g_GameData.m_Skills[0]->reuseLeft = 0;

    // The press starts normally, but 0.6 seconds exceed the half second that still counts as a
    // click, so the release does not use the skill.
    ClickIcon(0.6f);
    EXPECT_TRUE(H().TakeRequests().empty()) << "held past half a second";

    // This refusal comes with the press and not the release: the message appears after one frame
    // and no drag starts.
    g_GameData.m_ControlModeA = 1;
    const auto [x, y] = Icon(0);
    H().Frame(x, y, kButtonPressed, kButtonUp);
    EXPECT_EQ(m_sheet->Update(), 0);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{487});
    EXPECT_EQ(m_sheet->m_DragSkill, 255);
}

TEST_F(SkillSheetTest, TacticsZonesRefuseByTheSkillsZoneCheck) {
    // The strict check asks for the zone holding both the player and the target.
    Own().targetId = 77;
    Player(77);
    g_GameData.m_TargetKind = 2;
    struct Case {
        // A check of 1 refuses in both zone kinds and leaves the drag in place; a check of 0
        // refuses in kind 1 only and ends it. Use types 2 and 6 pass in a zone where type 1 is
        // refused.
        uint8_t zoneKind, check, useType;
        bool refused, dragKept;
    };
    const Case cases[] = {
        {1, 1, 1, true, true},  {0, 1, 1, true, true},   {1, 1, 2, false, false},
        {1, 0, 1, true, false}, {0, 0, 1, false, false}, {1, 0, 6, false, false},
    };
    for (const Case& c : cases) {
        // A zone left from the case before would also hold the origin, so the list is emptied
        // first.
        g_WorldMgr.tacticsZones.clear();
        velmor::test::AddTacticsZoneAroundOrigin(c.zoneKind);
        g_GameData.m_Skills.DeleteAll();
        H().Game().SkillRows(
            {SkillRow(30, 1, {{"tacticzonebound", c.check}, {"typeeffect", c.useType}}),
             SkillRow(30, 2)});
        H().Game().Skill(30, 1, 7);
        m_sheet->m_bShown = 1;
        m_sheet->Build();
        ClickIcon();
        const std::vector<int32_t> chat = ChatIds();
        EXPECT_EQ(chat == std::vector<int32_t>{216}, c.refused)
            << int(c.zoneKind) << " " << int(c.check) << " " << int(c.useType);
        EXPECT_EQ(m_sheet->m_DragSkill != 255, c.dragKept)
            << int(c.zoneKind) << " " << int(c.check) << " " << int(c.useType);
        EXPECT_EQ(H().TakeRequests().empty(), c.refused);
        // A strict refusal leaves the drag set, and the next case would begin in the middle of it.
        m_sheet->m_DragSkill = 255;
    }
}

TEST_F(SkillSheetTest, IconsOfLearnedAndUnlearnedSkillsAndTheHidingMode) {
    H().Game().SkillRows({SkillRow(30, 1), SkillRow(31, 1)});
    H().Game().Skill(30, 1, 7).Skill(31, 1, 255);
    Open();
    Mark();
    m_sheet->Draw();
    const auto [x0, y0] = Icon(0);
    const auto [x1, y1] = Icon(1);
    // Only the icon of a skill that is not learned is drawn in dark grey, so exactly one such quad
    // may appear, at entry 1.
    const std::vector<Quad> dark = QuadsIn(0xFF404040);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(dark[0].left, static_cast<float>(x1));
    EXPECT_EQ(dark[0].top, static_cast<float>(y1));
    bool learned = false;
    // White is used by other quads too, so the learned icon is recognised by its place and its
    // width of 32.
    for (const Quad& q : QuadsIn(0xFFFFFFFF)) {
        learned = learned || (q.left == static_cast<float>(x0) && q.top == static_cast<float>(y0) &&
                              q.width == 32.0f);
    }
    EXPECT_TRUE(learned);

    // In this mode Draw itself hides the sheet; no Update is needed in between.
    g_GameData.m_WarMode = 3;
    m_sheet->Draw();
    EXPECT_EQ(m_sheet->m_bShown, 0);
}

}  // namespace
}  // namespace ui_test
