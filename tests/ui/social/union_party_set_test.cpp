// The union settings window: what its clicks report to the window manager, which boxes a role
// may change, the member grid's presses, its place on the screen and what it draws.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "tests/ui/social/union_party_fixture.h"
#include "ui/social/union_party_set.h"

namespace ui_test {
namespace {

// Runs the settings window without a manager and reads what each Update returns: 0 for nothing, 1
// for input taken by a box, a grid cell or the question, 2 for a right press on the grid, 3 for a
// move, 4 for OK, 5 for Cancel or close and 6 for the slider. Side effects are read from
// g_GameData, which the window shares with the overview and the grid. The drawing fixture names
// the window's images so that the recorded quads and text lines can be compared.
class UnionSetTest : public UnionWindowTest {
protected:
    void SetUp() override {
        UnionWindowTest::SetUp();
        g_GameData.m_UnionSetUpShown = 1;
        g_GameData.m_UnionWindowVisible = 1;
    }
    // A press and a release at (x, y): the two frames' results.
    static std::pair<int, int> Click(CUnionPartySetWindow& w, int32_t x, int32_t y) {
        Mouse(x, y, kButtonPressed);
        const int pressed = w.Update();
        Mouse(x, y, kButtonReleased);
        const int released = w.Update();
        // The frame with the button up ends the click, so the next call begins with a fresh press.
        Mouse(x, y, kButtonUp);
        w.Update();
        return {pressed, released};
    }
    // Boxes answer on the press and the OK, Cancel and close buttons on the release, hence the
    // first of the two results here.
    static int ClickBox(CUnionPartySetWindow& w, int box) {
        const auto& at = kUnionSettingBoxes[box];
        return Click(w, w.m_nX + at[0] + 8, w.m_nY + at[1] + 8).first;
    }
    // Boxes 0 to 2 are the division types, 3 is auto join, 4 shows the overview and 5 lets it take
    // the mouse.
    static std::array<bool, 6> Ticks(const CUnionPartySetWindow& w) {
        std::array<bool, 6> out{};
        for (int i = 0; i < 6; ++i) {
            out[static_cast<size_t>(i)] = w.Ticked(i);
        }
        return out;
    }
    // A press of one button at a grid cell; the frame's result.
    static int PressCell(CUnionPartySetWindow& w, int32_t column, int32_t row, bool right) {
        // The press lands on the cell's top left pixel, so the cell's own edge has to count as
        // inside.
        const int32_t x = w.m_nX + 21 + 111 * column;
        const int32_t y = w.m_nY + 80 + 36 * row;
        Mouse(x, y, right ? kButtonUp : kButtonPressed, right ? kButtonPressed : kButtonUp);
        const int r = w.Update();
        Mouse(x, y, kButtonUp);
        w.Update();
        return r;
    }
};

TEST_F(UnionSetTest, ButtonsAndSliderReportTheirResults) {
    CUnionPartySetWindow w;
    ASSERT_EQ(w.m_nX, 262);
    ASSERT_EQ(w.m_nY, 105);
    EXPECT_EQ(Click(w, w.m_nX + 380 + 30, w.m_nY + 402 + 14).second, 4) << "OK";
    EXPECT_EQ(Click(w, w.m_nX + 467 + 30, w.m_nY + 402 + 14).second, 5) << "Cancel";
    EXPECT_EQ(Click(w, w.m_nX + 538 + 10, w.m_nY + 14 + 10).second, 5) << "close";

    // Puts the thumb near the left end, so the press at 280 pixels along the track is well past
    // it.
    w.m_fAlphaSlider = 16.0f;
    Mouse(w.m_nX + 286 + 280, w.m_nY + 355 + 14, kButtonPressed);
    EXPECT_EQ(w.Update(), 6) << "a press on the track past the thumb moves it";
    EXPECT_GT(w.m_fAlphaSlider, 16.0f);
    EXPECT_LE(w.m_fAlphaSlider, 100.0f);

    g_GameData.m_UnionSetUpShown = 0;
    Mouse(w.m_nX + 380 + 30, w.m_nY + 402 + 14, kButtonPressed);
    EXPECT_EQ(w.Update(), 0) << "closed";
}

TEST_F(UnionSetTest, TheSliderThumbOrAHeldButtonDoesNotDragTheWindow) {
    struct Case {
        std::string what;
        int32_t x, y;
    };
    for (const Case& c : {Case{"the thumb at 100 %", 262 + 286 + 280, 105 + 355 + 14},
                          Case{"OK", 262 + 380 + 30, 105 + 402 + 14}}) {
        SCOPED_TRACE(c.what);
        CUnionPartySetWindow w;
        Mouse(c.x, c.y, kButtonPressed);
        w.Update();
        // If the window took this press for a drag, it would now follow the mouse by 60 to the
        // left and 30 down, to (202, 135).
        Mouse(c.x - 60, c.y + 30, kButtonHeld);
        w.Update();
        Mouse(c.x - 60, c.y + 30, kButtonReleased);
        w.Update();
        EXPECT_EQ(w.m_nX, 262);
        EXPECT_EQ(w.m_nY, 105);
    }
}

TEST_F(UnionSetTest, DivisionBoxesTickOneTypeAndOnlyOutsideAUnionOrForItsLeader) {
    struct Case {
        std::string who;
        uint32_t inUnion;
        int32_t role;
        bool mayChange;
    };
    for (const Case& c : {Case{"outside a union", 0, -1, true}, Case{"the leader", 1, 0, true},
                          Case{"the sub-leader", 1, 1, false}, Case{"a member", 1, 2, false}}) {
        SCOPED_TRACE(c.who);
        g_GameData.m_InUnion = c.inUnion;
        g_GameData.m_UnionRole = c.role;
        CUnionPartySetWindow w;
        // A type is ticked beforehand, so a click on box 1 has to clear box 0 as well as tick its
        // own. For those who may not change it, the tick must survive.
        w.m_DivisionTicked[0] = 1;
        const std::array<bool, 6> before = Ticks(w);
        const int r = ClickBox(w, 1);
        if (!c.mayChange) {
            EXPECT_EQ(Ticks(w), before);
            // Without the right to change it, auto join neither ticks nor raises its question.
            ClickBox(w, 3);
            EXPECT_EQ(Ticks(w), before) << "auto join stays";
            EXPECT_EQ(w.m_pMessage, nullptr);
            continue;
        }
        EXPECT_EQ(r, 1);
        // Boxes 4 and 5 start ticked and have to stay so while the types change.
        EXPECT_EQ(Ticks(w), (std::array<bool, 6>{false, true, false, false, true, true}));
        ClickBox(w, 2);
        EXPECT_EQ(Ticks(w), (std::array<bool, 6>{false, false, true, false, true, true}));
        // Clearing the type this way leaves none chosen, which is a state the window allows.
        ClickBox(w, 2);
        EXPECT_EQ(Ticks(w), (std::array<bool, 6>{false, false, false, false, true, true}))
            << "a second click clears the type";
    }
}

TEST_F(UnionSetTest, AutoJoinAsksAndItsSecondButtonTakesTheTickBack) {
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "refused");
        CUnionPartySetWindow w;
        ClickBox(w, 3);
        ASSERT_NE(w.m_pMessage, nullptr);
        // The tick is set as soon as the box is clicked, before the question is answered.
        // Confirming keeps it, and the second button removes it.
        EXPECT_EQ(w.m_AutoJoinTicked, 1);
        CButton& answer = confirm ? w.m_pMessage->m_First : w.m_pMessage->m_Second;
        // Aims at the middle of the answer button's hit area, so the test does not depend on the
        // box's layout.
        const int32_t x = answer.m_nX + answer.m_nHitWidth / 2;
        const int32_t y = answer.m_nY + answer.m_nHitHeight / 2;
        Mouse(x, y, kButtonPressed);
        EXPECT_EQ(w.Update(), 1) << "the box takes the input";
        Mouse(x, y, kButtonReleased);
        EXPECT_EQ(w.Update(), 1);
        EXPECT_EQ(w.m_pMessage, nullptr);
        EXPECT_EQ(w.m_AutoJoinTicked, confirm ? 1 : 0);
    }
}

TEST_F(UnionSetTest, TheOverviewBoxesRuleWhetherItTakesTheMouse) {
    g_GameData.m_InUnion = 1;
    // A plain member is used to show that these two boxes do not depend on the role.
    g_GameData.m_UnionRole = 2;
    CUnionPartySetWindow w;
    ASSERT_TRUE(w.Ticked(4) && w.Ticked(5)) << "both start ticked";
    Mouse(0, 0, kButtonUp);
    // A frame without any click already publishes the flag, so the overview has the right value
    // before a box is touched.
    w.Update();
    EXPECT_EQ(g_GameData.m_UnionOverviewClickable, 1);
    ClickBox(w, 5);
    EXPECT_FALSE(w.Ticked(5));
    EXPECT_EQ(g_GameData.m_UnionOverviewClickable, 0);
    ClickBox(w, 5);
    EXPECT_EQ(g_GameData.m_UnionOverviewClickable, 1);
    // Hiding the overview also clears box 5, and box 5 cannot be ticked while box 4 is off.
    ClickBox(w, 4);
    EXPECT_FALSE(w.Ticked(4));
    EXPECT_FALSE(w.Ticked(5)) << "no overview, nothing to click";
    ClickBox(w, 5);
    EXPECT_FALSE(w.Ticked(5)) << "box 6 waits for box 5";
}

TEST_F(UnionSetTest, APressInTheGridSelectsTargetsAndReports) {
    g_GameData.m_InUnion = 1;
    Member(0, 70, "Ann");
    Member(13, 71, "Bob");
    CUnionPartySetWindow w;
    struct Case {
        std::string what;
        int32_t column, row;
        bool right;
        int32_t picked;
        int result, selected;
        uint32_t target;
    };
    // The slot is 6 * column + row, so column 2, row 1 is slot 13. Targets carry over from case to
    // case: the empty slots 29 and 8 keep 71 and 70 from the case before, so the order matters.
    const Case cases[] = {
        {"left on a member", 2, 1, false, -1, 1, 13, 71},
        {"left on an empty slot keeps the target", 4, 5, false, -1, 1, 29, 71},
        {"right on a member asks for the menu", 0, 0, true, -1, 2, 0, 70},
        {"right on an empty slot too", 1, 2, true, -1, 2, 8, 70},
        {"left with a slot picked moves", 3, 0, false, 13, 3, 18, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case. With a slot picked, a left press reports 3 instead of 1, though it
        // still selects the cell it lands on.
        g_GameData.m_UnionPickedSlot = c.picked;
        EXPECT_EQ(PressCell(w, c.column, c.row, c.right), c.result);
        EXPECT_EQ(g_GameData.m_UnionSelectedSlot, c.selected);
        EXPECT_EQ(g_GameData.m_TargetIdNow, c.target);
    }
    g_GameData.m_InUnion = 0;
    g_GameData.m_UnionSelectedSlot = -1;
    // Slot 0 holds a member, so the press would select it if the grid were active.
    PressCell(w, 0, 0, true);
    EXPECT_EQ(g_GameData.m_UnionSelectedSlot, -1) << "outside a union the grid is only shown";
}

TEST_F(UnionSetTest, HitTestWantsAButtonNotUpWithinTheWindow) {
    CUnionPartySetWindow w;
    Mouse(0, 0, kButtonHeld);
    // The window reaches from 262 to 837 and from 105 to 545, both ends included; 838 is already
    // outside.
    EXPECT_EQ(w.HitTest(262 + 575, 105 + 440), 1) << "edges included";
    EXPECT_EQ(w.HitTest(262, 105), 1);
    EXPECT_EQ(w.HitTest(262 + 576, 200), 0);
    // The left button is up here, so the hit comes from the right button alone.
    Mouse(0, 0, kButtonUp, kButtonReleased);
    EXPECT_EQ(w.HitTest(300, 200), 1) << "the right button's release counts";
    Mouse(0, 0, kButtonUp, kButtonUp);
    EXPECT_EQ(w.HitTest(300, 200), 0);
}

TEST_F(UnionSetTest, ConstructionKeepsTheGridsFirstCellOnTheScreen) {
    struct Case {
        int32_t screenW, screenH, x, y;
    };
    // The corner may lie no further than the screen size less one cell of 111 x 36: 300 - 111 =
    // 189 and 120 - 36 = 84. On the smallest screen both differences are negative, and the corner
    // stops at 0.
    for (const Case& c : {Case{1024, 768, 262, 105}, Case{300, 120, 189, 84}, Case{50, 20, 0, 0}}) {
        g_nScreenWidth = c.screenW;
        g_nScreenHeight = c.screenH;
        CUnionPartySetWindow w;
        EXPECT_EQ(w.m_nX, c.x) << c.screenW;
        EXPECT_EQ(w.m_nY, c.y) << c.screenH;
    }
}

TEST_F(UnionSetTest, OnlyTheExactFalseHidesTheOverview) {
    struct Case {
        const char* stored;
        uint32_t visible;
        bool box5;
    };
    for (const Case& c : {Case{"FALSE", 0, false}, Case{"false", 1, true}, Case{"TRUE", 1, true},
                          Case{nullptr, 1, true}}) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "missing");
        // The INI file outlives each round, so the key is removed first; the last case needs it to
        // be really missing.
        plat::IniDeleteKey(g_Settings.ConfigIniPath, "UNIONPARTY", "UNION_WINODW_VISIBLE");
        if (c.stored != nullptr) {
            plat::IniWriteString(g_Settings.ConfigIniPath, "UNIONPARTY", "UNION_WINODW_VISIBLE",
                                 c.stored);
        }
        // Set to 1 first, so a 0 afterwards can only come from the constructor reading the file.
        // The comparison is case-sensitive: the lower-case false leaves the overview visible.
        g_GameData.m_UnionWindowVisible = 1;
        CUnionPartySetWindow w;
        EXPECT_EQ(g_GameData.m_UnionWindowVisible, c.visible);
        EXPECT_EQ(w.Ticked(4), c.box5);
    }
}

class UnionSetDrawTest : public UnionSetTest {
protected:
    void Draw(CUnionPartySetWindow& w) {
        DrawNamed(w, {{&w.m_Cell, "cell"}, {&w.m_HpBar, "hp"}});
    }
    // The grid's text lines (the OK and Cancel captions left out).
    std::vector<std::string> GridTexts() {
        std::vector<std::string> out;
        for (const std::string& line : TextLines()) {
            // The leading quotation mark ties the match to the start of the quoted caption.
            if (line.find("\"M1200") == std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
};

TEST_F(UnionSetDrawTest, ThirtyCellsColumnByColumnWithTheirStateRows) {
    CUnionPartySetWindow w;
    g_GameData.m_UnionSelectedSlot = 7;
    g_GameData.m_UnionPickedSlot = 20;
    Draw(w);
    const std::vector<Drawn> cells = DrawnOf("cell");
    ASSERT_EQ(cells.size(), 30u);
    for (int32_t slot = 0; slot < 30; ++slot) {
        SCOPED_TRACE(slot);
        const Drawn& d = cells[static_cast<size_t>(slot)];
        // The integer division gives the column and the remainder the row: slot 20 is column 3,
        // row 2. The quads are 128 wide but only 111 apart, so neighbours overlap by 17 pixels.
        EXPECT_FLOAT_EQ(d.left, 262.0f + 21 + 111 * (slot / 6));
        EXPECT_FLOAT_EQ(d.top, 105.0f + 80 + 36 * (slot % 6));
        EXPECT_FLOAT_EQ(d.width, 128.0f);
        EXPECT_FLOAT_EQ(d.height, 32.0f);
        // The cell image holds four states, one in each quarter of its height: plain, selected,
        // picked, and both at once at 0.75.
        const float v = slot == 7 ? 0.25f : slot == 20 ? 0.5f : 0.0f;
        EXPECT_FLOAT_EQ(d.v0, v);
        EXPECT_FLOAT_EQ(d.v1, v + 0.25f);
    }
    g_GameData.m_UnionSelectedSlot = 20;
    Draw(w);
    EXPECT_FLOAT_EQ(DrawnOf("cell")[20].v0, 0.75f) << "picked and selected";
    g_GameData.m_UnionSetUpShown = 0;
    // The same window object is drawn again, so the closed flag is read at each draw.
    Draw(w);
    EXPECT_TRUE(DrawnQuads().empty()) << "nothing while closed";
}

TEST_F(UnionSetDrawTest, HitPointBarsAndNameColours) {
    struct Case {
        std::string what;
        uint32_t hp, maxHp;
        float width;
        uint32_t colour;
    };
    // A full bar is 96 pixels: 300 of 600 gives 48, and 900 of 600 is held at 96. A maximum of
    // zero gives no width instead of a division by zero. The colour depends on the hit points
    // alone, so 50 without a maximum is not dead.
    const Case cases[] = {
        {"half", 300, 600, 48.0f, 0xFFEDEDE3},
        {"over the maximum", 900, 600, 96.0f, 0xFFEDEDE3},
        {"dead", 0, 600, 0.0f, 0xFFA49D9D},
        {"no maximum yet", 50, 0, 0.0f, 0xFFEDEDE3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case puts its member into slot 8 again, so the previous one is removed first.
        g_GameData.m_PartyMap.RemoveAll();
        Member(8, 70, "Ann", c.hp, c.maxHp, 0, 7);
        CUnionPartySetWindow w;
        Draw(w);
        const std::vector<Drawn> bars = DrawnOf("hp");
        ASSERT_EQ(bars.size(), 1u);
        const float cx = 262.0f + 21 + 111, cy = 105.0f + 80 + 36 * 2;
        EXPECT_FLOAT_EQ(bars[0].left, cx + 1);
        EXPECT_FLOAT_EQ(bars[0].top, cy + 1);
        EXPECT_FLOAT_EQ(bars[0].width, c.width);
        EXPECT_FLOAT_EQ(bars[0].height, 20.0f);
        // The texture coordinates shrink with the bar, 48 / 128 = 0.375 for the half case and 20 /
        // 32 = 0.625 for the height, so the image is cropped and not squeezed.
        EXPECT_FLOAT_EQ(bars[0].u1, c.width / 128.0f);
        EXPECT_FLOAT_EQ(bars[0].v1, 0.625f);
        // The level is padded to three characters and takes the same colour as the name.
        EXPECT_EQ(GridTexts(), (std::vector<std::string>{
                                   Line("default", 262 + 21 + 111 + 6, 105 + 80 + 72 + 6, c.colour,
                                        "  7"),
                                   Line("default", 262 + 21 + 111 + 29, 105 + 80 + 72 + 6,
                                        c.colour, "Ann")}));
    }
}

TEST_F(UnionSetDrawTest, ThePlayersOwnSlotShowsThePlayersOwnValues) {
    CCharacter& own = Own(30, 60);
    own.name = "Hero";
    g_GameData.m_Level = 42;
    // The record differs from the player in name, level and hit points, so any value taken from it
    // would show.
    Member(0, kOwnId, "Stale", 600, 600, 0, 1);
    CUnionPartySetWindow w;
    Draw(w);
    const std::vector<Drawn> bars = DrawnOf("hp");
    ASSERT_EQ(bars.size(), 1u);
    // 30 of 60 is half of 96 pixels; the record's 600 of 600 would give the full 96.
    EXPECT_FLOAT_EQ(bars[0].width, 48.0f);
    EXPECT_EQ(GridTexts(),
              (std::vector<std::string>{Line("default", 262 + 27, 105 + 86, 0xFFEDEDE3, " 42"),
                                        Line("default", 262 + 50, 105 + 86, 0xFFEDEDE3, "Hero")}));
}

}  // namespace
}  // namespace ui_test
