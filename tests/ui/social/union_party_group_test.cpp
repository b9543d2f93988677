// The union group window: choosing the group by keys and tabs, selecting a row, its hit test,
// and drawing a group's rows with bars, job icons, leader marks and buff icons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/excelxml/excel_xml_data.h"
#include "tests/support/game_state_builder.h"
#include "tests/ui/social/union_party_fixture.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/union_party_group.h"

namespace ui_test {
namespace {

// Drives the group window directly: a test sets g_GameData, feeds mouse and key states, calls
// Update or draws, then reads back the globals, the tabs or the recorded quads. A group is six
// consecutive slots, so row r of group g is slot 6 * g + r, and row 4 of group 2 is slot 16. The
// drawing fixture names the window's images so that quads can be picked out by image, and the buff
// fixture adds a window manager, skill rows and icon images on top. The key numbers are keyboard
// codes; kF is the F key's.
constexpr int kF = 0x21;

class UnionGroupTest : public UnionWindowTest {
protected:
    void SetUp() override {
        UnionWindowTest::SetUp();
        // Update ignores keys and presses while the group window is not shown, so the flag is set
        // for each test here.
        g_GameData.m_InUnion = 1;
        g_GameData.m_UnionGroupShown = 1;
    }
    // Returns the index of every selected tab, not just the first, so a test also fails when two
    // tabs are marked at once or none is.
    static std::vector<int> MarkedTabs(const CUnionPartyGroupWindow& w) {
        std::vector<int> out;
        for (size_t i = 0; i < w.m_Tabs.size(); ++i) {
            if (w.m_Tabs[i].m_bSelected != 0) {
                out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }
};

TEST_F(UnionGroupTest, FHeldWithFiveToNineChoosesTheGroup) {
    struct Case {
        std::string what;
        std::vector<int> keys;
        int32_t group;
    };
    // The cases run in order on one window and build on each other: 7 alone keeps the 2 chosen
    // before it, and F with 0 keeps the 4 chosen by F with 9. Keys 5 to 9 have the codes 0x06 to
    // 0x0A and choose groups 0 to 4.
    const Case cases[] = {
        {"F and 7", {kF, 0x08}, 2},
        {"7 alone", {0x08}, 2},
        {"F and 5", {kF, 0x06}, 0},
        {"F alone", {kF}, 0},
        {"F and 9", {kF, 0x0A}, 4},
        {"F and 0 is no group key", {kF, 0x0B}, 4},
    };
    CUnionPartyGroupWindow w;
    EXPECT_EQ(MarkedTabs(w), std::vector<int>{0});
    // Set behind the window's back. The tab mark stays on 0 after Update, so the marks follow a
    // choice made in the window and not this value.
    g_GameData.m_UnionShownGroup = 3;
    Keys({0x08});
    Mouse(0, 0, kButtonUp);
    w.Update();
    EXPECT_EQ(g_GameData.m_UnionShownGroup, 3) << "7 alone does nothing";
    EXPECT_EQ(MarkedTabs(w), std::vector<int>{0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_keyboard.Clear();
        for (const int key : c.keys) {
            // Writes the held keys into the keyboard's current state buffer; Clear has just
            // removed those of the previous case.
            m_keyboard.m_State[static_cast<size_t>(m_keyboard.m_nCurrent)][static_cast<size_t>(key)] =
                plat::kKeyDownBit;
        }
        w.Update();
        EXPECT_EQ(g_GameData.m_UnionShownGroup, c.group);
        EXPECT_EQ(MarkedTabs(w), std::vector<int>{c.group});
    }
}

TEST_F(UnionGroupTest, ATabClickChoosesItsGroupAndARowPressSelectsItsSlot) {
    Member(16, 90, "Cid");
    CUnionPartyGroupWindow w;  // at (25, 150)
    // Tabs are 24 pixels apart, so x = 105 falls in the third one, index 2. The y of 168 lies
    // above the rows, which start at 174, and so no slot gets selected.
    const int32_t tabX = 25 + 20 + 24 * 2 + 12, tabY = 150 + 7 + 11;
    Mouse(tabX, tabY, kButtonPressed);
    w.Update();
    Mouse(tabX, tabY, kButtonReleased);
    w.Update();
    EXPECT_EQ(g_GameData.m_UnionShownGroup, 2);
    EXPECT_EQ(MarkedTabs(w), std::vector<int>{2});
    EXPECT_EQ(g_GameData.m_UnionSelectedSlot, -1) << "a tab is no row";

    struct Case {
        std::string what;
        int32_t y;
        int32_t right;
        int32_t selected;
        uint32_t target;
    };
    // Group 2 is still shown from the tab click, so the rows are slots 12 to 17. Selecting an
    // empty slot moves the selection but leaves the target at 90, which is why the order of the
    // cases matters. In the last case y is 486, and (486 - 174) / 52 gives 6, one row too many;
    // the inclusive bottom edge must still count as row 5, slot 17.
    const Case cases[] = {
        {"row 4 holds a member", 150 + 24 + 52 * 4 + 20, kButtonUp, 16, 90},
        {"row 0 is empty: no new target", 150 + 24 + 5, kButtonPressed, 12, 90},
        {"the last pixel of row 5", 150 + 24 + 52 * 6, kButtonUp, 17, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly one button is pressed in each case, the left one unless the case names the
        // right. Either button selects a row.
        Mouse(25 + 80, c.y, c.right == kButtonPressed ? kButtonUp : kButtonPressed, c.right);
        w.Update();
        // A frame with both buttons up, so the next case starts with a fresh press.
        Mouse(25 + 80, c.y, kButtonUp);
        w.Update();
        EXPECT_EQ(g_GameData.m_UnionSelectedSlot, c.selected);
        EXPECT_EQ(g_GameData.m_TargetIdNow, c.target);
    }
    // x = 186 is one pixel past the rows' inclusive right edge of 185, so slot 17 stays selected.
    Mouse(25 + 161, 150 + 24 + 52 * 4 + 20, kButtonPressed);
    w.Update();
    EXPECT_EQ(g_GameData.m_UnionSelectedSlot, 17) << "beside the rows";
}

TEST_F(UnionGroupTest, NothingWhileHiddenOrWhileTheSettingsAreOpen) {
    Member(0, 90, "Cid");
    CUnionPartyGroupWindow w;
    // The first pair has the group window shown but the settings open over it, the second has both
    // closed. Either one must block the input.
    for (const auto& [setUp, shown] : {std::pair{1, 1}, std::pair{0, 0}}) {
        g_GameData.m_UnionSetUpShown = static_cast<uint8_t>(setUp);
        g_GameData.m_UnionGroupShown = static_cast<uint32_t>(shown);
        // F with 8 would choose group 3 and the press would select slot 0 if the window were
        // listening; both values must stay at -1.
        Keys({kF, 0x09});
        Mouse(25 + 80, 150 + 30, kButtonPressed);
        EXPECT_EQ(w.Update(), 0);
        EXPECT_EQ(g_GameData.m_UnionSelectedSlot, -1);
        EXPECT_EQ(g_GameData.m_UnionShownGroup, -1);
    }
}

TEST_F(UnionGroupTest, HitTestCoversTheRowsWhileAButtonIsNotUp) {
    CUnionPartyGroupWindow w;
    struct Case {
        int32_t x, y, left;
        int hit;
    };
    // The rows cover x 25 to 185 and y 174 to 486, edges included. Pressed, held and released all
    // count, and only a button that is up does not. The point at y 173 belongs to the tab strip
    // and misses although the button is held.
    const Case cases[] = {{25, 174, kButtonHeld, 1},       {185, 486, kButtonPressed, 1},
                          {100, 173, kButtonHeld, 0},      {186, 300, kButtonHeld, 0},
                          {100, 487, kButtonReleased, 0},  {100, 300, kButtonReleased, 1},
                          {100, 300, kButtonUp, 0}};
    for (const Case& c : cases) {
        Mouse(0, 0, c.left);
        EXPECT_EQ(w.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

class UnionGroupDrawTest : public UnionGroupTest {
protected:
    // Ties a short name to each of the window's images before drawing, so DrawnOf can pick out one
    // kind of quad whatever else the window draws.
    void Draw(CUnionPartyGroupWindow& w) {
        DrawNamed(w, {{&w.m_Row, "row"}, {&w.m_HpBar, "hp"}, {&w.m_JobIcons, "job"},
                      {&w.m_Marks, "mark"}});
    }
};

TEST_F(UnionGroupDrawTest, RowsWithBarsJobIconsAndLeaderMarks) {
    // Group 1 shows slots 6 to 11. The selected slot 8 is therefore row 2, the leader 71 is row 1
    // and the sub-leader 72 is row 2.
    g_GameData.m_UnionShownGroup = 1;
    g_GameData.m_UnionSelectedSlot = 8;
    g_GameData.m_UnionLeaderId = 71;
    g_GameData.m_UnionSubLeaderId = 72;
    const uint8_t jobs[6] = {0, 1, 2, 3, 4, 5};
    for (uint32_t row = 0; row < 6; ++row) {
        Member(6 + row, 70 + row, "M", 100, 100, jobs[row]);
    }
    // Slot 0 belongs to group 0. If it were drawn too, the counts of six below would be seven.
    Member(0, 99, "Other group");
    CUnionPartyGroupWindow w;
    Draw(w);

    const std::vector<Drawn> rows = DrawnOf("row");
    ASSERT_EQ(rows.size(), 6u);
    for (size_t r = 0; r < 6; ++r) {
        EXPECT_FLOAT_EQ(rows[r].top, 150.0f + 24 + 52 * static_cast<float>(r));
        EXPECT_FLOAT_EQ(rows[r].v0, r == 2 ? 0.5f : 0.0f) << "the selected slot's lower half";
    }
    const std::vector<Drawn> bars = DrawnOf("hp");
    ASSERT_EQ(bars.size(), 6u);
    EXPECT_FLOAT_EQ(bars[0].left, 25.0f + 33);
    EXPECT_FLOAT_EQ(bars[0].top, 174.0f + 3);
    EXPECT_FLOAT_EQ(bars[0].width, 106.0f);
    EXPECT_FLOAT_EQ(bars[0].height, 18.0f);
    // The bar shows 18 of its image's 32 pixel rows, and 18 / 32 is 0.5625, so the image is
    // cropped and not squeezed.
    EXPECT_FLOAT_EQ(bars[0].v1, 0.5625f);

    const std::vector<Drawn> icons = DrawnOf("job");
    ASSERT_EQ(icons.size(), 6u);
    // The icon columns do not follow the job numbers. Job 1, for example, uses column 5 of 8,
    // which gives u0 = 0.625.
    const int columns[6] = {2, 5, 1, 0, 3, 4};
    for (size_t r = 0; r < 6; ++r) {
        EXPECT_FLOAT_EQ(icons[r].u0, static_cast<float>(columns[r]) / 8.0f) << "job " << r;
        EXPECT_FLOAT_EQ(icons[r].left, 28.0f);
    }
    // Both marks share one image: the leader takes its left half and the sub-leader its right
    // half. Their tops are two pixels below their rows, 174 + 52 + 2 = 228 and 174 + 104 + 2 =
    // 280.
    const std::vector<Drawn> marks = DrawnOf("mark");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_FLOAT_EQ(marks[0].left, 25.0f + 34) << "the leader's mark";
    EXPECT_FLOAT_EQ(marks[0].top, 150.0f + 24 + 52 + 2);
    EXPECT_FLOAT_EQ(marks[0].u1, 0.5f);
    EXPECT_FLOAT_EQ(marks[1].left, 25.0f + 2) << "the sub-leader's";
    EXPECT_FLOAT_EQ(marks[1].top, 150.0f + 24 + 104 + 2);
    EXPECT_FLOAT_EQ(marks[1].u0, 0.5f);
}

TEST_F(UnionGroupDrawTest, ADeadMemberIsGreyWithAnEmptyBarAndNoMaximumMeansNoBar) {
    Member(0, 70, "Dead", 0, 500, 0, 3);
    Member(1, 71, "New", 80, 0, 0, 4);
    CUnionPartyGroupWindow w;
    Draw(w);
    const std::vector<Drawn> bars = DrawnOf("hp");
    // A bar quad is still drawn for each member, with no width. For the second member this also
    // covers a maximum of zero, which must not be used as a divisor.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_FLOAT_EQ(bars[0].width, 0.0f);
    EXPECT_FLOAT_EQ(bars[1].width, 0.0f);
    const std::vector<std::string> texts = TextLines();
    // Each member gives two text lines with the name second, so the names are at 1 and 3. Only
    // zero hit points turn the name grey; the member without a maximum still has 80 and keeps the
    // normal colour.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], Line("default", 25 + 66, 174 + 6, 0xFFA49D9D, "Dead"));
    EXPECT_EQ(texts[3], Line("default", 25 + 66, 226 + 6, 0xFFEDEDE3, "New"));
}

// The buff icons need the window manager's icon settings and the shared icon images.
class UnionGroupBuffTest : public UnionGroupDrawTest {
protected:
    // Calls the base first so that the group window's own images stay in the archive beside the
    // icon images.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        UnionGroupDrawTest::AddArchiveFiles(writer);
        AddImage(writer, "interface/icon/icon_skill.tga", 64, 64);
        AddImage(writer, "interface/icon/Icon_Debuff.tga", 64, 16);
    }
    void SetUp() override {
        UnionGroupDrawTest::SetUp();
        InstallWindowManager();
        ASSERT_TRUE(RebuildGameWindowManager());
        // The set is global, so a copy is kept here and put back in TearDown. The manager has to
        // exist before the lines below change its icon settings.
        m_saved = g_ExcelXmlData.m_VisiblePartyBufSkills;
        // Skills 1..5 plain buffs shown on party rows, 6 and 7 two status kinds (9 and 8).
        velmor::test::GameStateBuilder(g_GameData)
            .SkillRows({{{"id", 1}, {"skilllevel", 1}, {"image", 1}},
                        {{"id", 2}, {"skilllevel", 1}, {"image", 2}},
                        {{"id", 3}, {"skilllevel", 1}, {"image", 3}},
                        {{"id", 4}, {"skilllevel", 1}, {"image", 4}},
                        {{"id", 5}, {"skilllevel", 1}, {"image", 5}},
                        {{"id", 6}, {"skilllevel", 1}, {"type", 64}},
                        {{"id", 7}, {"skilllevel", 1}, {"type", 66}}});
        g_ExcelXmlData.m_VisiblePartyBufSkills = {1, 2, 3, 4, 5};
        CWindowManager& manager = *WindowManager();
        // The sizes are read in pairs, the skill icon's and then the status icon's, chosen by how
        // many lines of icons a row needs: 20 and 18 for one line, 14 and 12 for two, 10 and 8 for
        // three.
        const int32_t sizes[6] = {20, 18, 14, 12, 10, 8};
        std::copy(std::begin(sizes), std::end(sizes), manager.m_PartyIconSizes);
        // This colour also serves the tests as the mark by which the quads over the status icons
        // are recognised.
        manager.m_dwDebuffColor = 0x80FFFFFF;
        Name(g_IconImages.skills[0], "skill");
        Name(g_IconImages.debuffs, "status");
    }
    // Undoes SetUp before the base fixture goes down. The skill set, the manager, its factory and
    // the icon images are all shared state that a later test would otherwise inherit.
    void TearDown() override {
        g_ExcelXmlData.m_VisiblePartyBufSkills = m_saved;
        DeleteGameWindowManager();
        SetGameWindowManagerFactory({});
        ReleaseIconImages();
        UnionGroupDrawTest::TearDown();
    }
    std::set<uint16_t> m_saved;
};

TEST_F(UnionGroupBuffTest, FiveBuffsAndTwoStatusIconsInThreeLinesOfFour) {
    ASSERT_TRUE(g_IconImages.skills[0].IsLoaded());
    WindowManager()->m_nMaxIconCountInLine = 4;
    PARTY_DATA& member = Member(0, 70, "Ann");
    // The two status skills are mixed in among the plain buffs on purpose: the window must still
    // draw the five plain ones together and the two statuses on a line of their own. Five at four
    // per line need two lines, and the statuses make the third.
    for (uint16_t id : {6, 1, 2, 3, 7, 4, 5}) {
        member.buffs.Add(new PARTY_BUFF{id, 1, 0});
    }
    CUnionPartyGroupWindow w;
    Draw(w);
    // Three lines: sizes of the third set, d = 10 and e = 8; y0 = Y + 17 - (8 + 10 * 2) / 2.
    const float d = 10, e = 8, y0 = 174 + 17 - 14;
    const std::vector<Drawn> skills = DrawnOf("skill");
    ASSERT_EQ(skills.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Skill icons step by their size plus a gap of 2. Icon 4 wraps to column 0 of the second
        // line, at left 171 and top 177 + 12 = 189.
        EXPECT_FLOAT_EQ(skills[i].left, 25 + 146 + (d + 2) * static_cast<float>(i % 4));
        EXPECT_FLOAT_EQ(skills[i].top, y0 + (d + 2) * static_cast<float>(i / 4));
        EXPECT_FLOAT_EQ(skills[i].width, d);
    }
    std::vector<Drawn> statuses;
    std::vector<Drawn> blinks;
    for (const Drawn& q : DrawnQuads()) {
        if (q.image == "status") {
            // A blinking overlay has no image, so it is told apart by its colour. Each one must
            // lie exactly on its status icon.
            statuses.push_back(q);
        } else if (q.image.empty() && q.color == 0x80FFFFFF) {
            blinks.push_back(q);
        }
    }
    ASSERT_EQ(statuses.size(), 2u);
    ASSERT_EQ(blinks.size(), 2u);
    for (size_t j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        // Status icons follow each other without a gap. Their top is 177 + 2 + 20 = 199, where the
        // second skill line ends.
        EXPECT_FLOAT_EQ(statuses[j].left, 25 + 144 + e * static_cast<float>(j));
        EXPECT_FLOAT_EQ(statuses[j].top, y0 + 2 + d * 2) << "below both skill lines";
        EXPECT_FLOAT_EQ(statuses[j].width, e);
        EXPECT_FLOAT_EQ(blinks[j].left, statuses[j].left);
        EXPECT_FLOAT_EQ(blinks[j].top, statuses[j].top);
    }
    // The status image has 8 columns and 2 rows. Kind 9 gives 9 % 8 = 1 and 9 / 8 = 1, hence u0 of
    // 1/8 and v0 of 0.5. It comes first because skill 6 was added before skill 7.
    EXPECT_FLOAT_EQ(statuses[0].u0, 1.0f / 8.0f) << "kind 9: column 1 of row 1";
    EXPECT_FLOAT_EQ(statuses[0].v0, 0.5f);
    EXPECT_FLOAT_EQ(statuses[1].u0, 0.0f) << "kind 8";

    // The mouse over the second skill icon: its tooltip is what the window shows last.
    Mouse(25 + 146 + 12 + 5, static_cast<int32_t>(y0) + 5, kButtonUp);
    // The hovered icon is found while drawing, so no Update is needed. The second icon spans x 183
    // to 193 and the mouse is at 188. The later draw with the mouse away has to clear the tooltip
    // again.
    Draw(w);
    EXPECT_EQ(w.m_Hovered.m_bShown, 1);
    EXPECT_EQ(w.m_Hovered.m_wSkillId, 2);
    Mouse(0, 0, kButtonUp);
    Draw(w);
    EXPECT_EQ(w.m_Hovered.m_bShown, 0);
}

TEST_F(UnionGroupBuffTest, NoCountPerLineMeansOneIconPerLine) {
    // Zero would be a bad divisor for the line count; the window has to treat it as one icon per
    // line.
    WindowManager()->m_nMaxIconCountInLine = 0;
    PARTY_DATA& member = Member(0, 70, "Ann");
    member.buffs.Add(new PARTY_BUFF{1, 1, 0});
    member.buffs.Add(new PARTY_BUFF{2, 1, 0});
    CUnionPartyGroupWindow w;
    Draw(w);
    // Two lines: d = 14, e = 12; y0 = Y + 17 - 14.
    const std::vector<Drawn> skills = DrawnOf("skill");
    ASSERT_EQ(skills.size(), 2u);
    EXPECT_FLOAT_EQ(skills[0].left, skills[1].left);
    EXPECT_FLOAT_EQ(skills[0].top, 174 + 17 - 14);
    // The second line lies one icon and the gap of 2 lower, 14 + 2 = 16.
    EXPECT_FLOAT_EQ(skills[1].top, 174 + 17 - 14 + 16);
    EXPECT_FLOAT_EQ(skills[1].width, 14);
}

TEST_F(UnionGroupBuffTest, ThePlayersRowTakesThePlayersActiveBuffs) {
    WindowManager()->m_nMaxIconCountInLine = 4;
    Own();
    PARTY_DATA& record = Member(0, kOwnId, "Hero");
    record.buffs.Add(new PARTY_BUFF{1, 1, 0});  // stale: the player's own buffs count
    // Skill 3 is a plain buff and skill 6 a status, so exactly one icon of each kind is expected.
    // Drawing the record's skill 1 as well would make two skill icons.
    for (const uint16_t id : {3, 6}) {
        auto* effect = new SETSKILL_DATA{};
        effect->effectKey = id;
        effect->skillId = id;
        effect->level = 1;
        g_GameData.m_SetSkills.Set(id, effect);
    }
    CUnionPartyGroupWindow w;
    Draw(w);
    const std::vector<Drawn> skills = DrawnOf("skill");
    ASSERT_EQ(skills.size(), 1u);
    // Image numbers count from 1 and cells from 0, so image 3 is cell 2 of 16 across.
    EXPECT_FLOAT_EQ(skills[0].u0, 2.0f / 16.0f) << "skill 3's cell";
    EXPECT_EQ(DrawnOf("status").size(), 1u);
}

}  // namespace
}  // namespace ui_test
