// The community window's frame: construction and its saved place, the tab strip, the rows from
// the scroll position with their colours, row clicks and menus, the boxes that take every click,
// the fields closed by a tab change or closing, and the window manager's toggle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "tests/ui/social/community_fixture.h"
#include "ui/framework/window/input_focus.h"

namespace ui_test {
namespace {

using ::testing::IsEmpty;

// Covers what all tabs of the community window share: construction and destruction, tab switching,
// row drawing, hit testing and the handling of boxes and text fields. The tests click at
// window-relative points, run frames, and then look at the window's state, the recorded draws, the
// sounds and the requests sent. The first row's highlight starts at y + 106 and its text at y +
// 112, with 23 pixels from one row to the next. A tab is chosen by its band on the left edge.
class CommunityWindowTest : public CommunityTest {};

TEST_F(CommunityWindowTest, ConstructionIsHiddenAtTheRightEdgeAndThePositionRoundTrips) {
    // Must be set before the first window is constructed and stay set until it is destroyed: the
    // place is read on construction and written on destruction.
    g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
    {
        CSheetGuildWindow window;
        EXPECT_EQ(window.m_bShown, 0);
        EXPECT_EQ(window.m_nWidth, 330);
        EXPECT_EQ(window.m_nHeight, 466);
        // 350 is the window's width of 330 and a margin of 20, so the window starts at x = 674
        // when no place has been saved.
        EXPECT_EQ(window.m_nX, 1024 - 350);
        EXPECT_EQ(window.m_nY, 0);
        EXPECT_EQ(window.CurrentTab(), 0u);
        EXPECT_EQ(window.SelectedPartyFind(), -1);
        EXPECT_TRUE(window.GradeInfoShown());
        window.m_nX = 120;
        window.m_nY = 40;
    }
    const std::string section = InterfaceSectionName();
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, section, "SHEET_GUILD_POS_X", ""),
              "120");
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, section, "SHEET_GUILD_POS_Y", ""),
              "40");
    {
        // Reads the saved 120 and 40 instead of falling back to 674 and 0.
        CSheetGuildWindow again;
        EXPECT_EQ(again.m_nX, 120);
        EXPECT_EQ(again.m_nY, 40);
    }
    // The setting is global and outlives this test, so it is cleared to keep later windows away
    // from the temporary file.
    g_Settings.ConfigIniPath.clear();
}

TEST_F(CommunityWindowTest, TabBandsSwitchTabsAndTheCurrentOneRebuildsWithTheClick) {
    CSheetGuildWindow& window = Make();
    struct Case {
        int32_t y;
        uint32_t tab;
    };
    // The pairs are the first and last pixel of each band: 61 to 123, 124 to 185, 186 to 247 and
    // 248 to 310. The first case clicks the tab that is already current, which still counts as a
    // click and plays the sound.
    for (const Case c : {Case{61, 0}, Case{123, 0}, Case{124, 1}, Case{185, 1}, Case{186, 2},
                         Case{247, 2}, Case{248, 3}, Case{310, 3}}) {
        // Reading the count also resets it, so the check below counts this click alone.
        h.SoundPlays();
        EXPECT_EQ(h.Press(kX + 10, kY + c.y, [&] { return Frame(); }).first, 1) << c.y;
        EXPECT_EQ(window.CurrentTab(), c.tab) << c.y;
        EXPECT_EQ(h.SoundPlays(), 1) << "the tab's click sound, once, at " << c.y;
    }
    // Right of the strip's 25 pixels, or above its first band: no tab.
    Click(kX + 10, kY + 124);
    ASSERT_EQ(window.CurrentTab(), 1u);
    // x + 26 is just past the strip, at a height that would mean tab 0; y + 60 is one pixel above
    // the first band. Starting from tab 1 makes a wrong hit visible.
    Click(kX + 26, kY + 70);
    Click(kX + 10, kY + 60);
    EXPECT_EQ(window.CurrentTab(), 1u);
}

TEST_F(CommunityWindowTest, TheTabStripDrawsTheSelectedTabShiftedAndTheHoveredOneLit) {
    CSheetGuildWindow& window = Make();
    // Both button states are up, so the frame hovers over the tab without clicking it.
    h.Frame(kX + 5, kY + 130, kButtonUp, kButtonUp);  // over the friend tab
    Mark();
    window.Draw();
    // The selected tab is drawn 2 pixels to the right of the others. The texture's quarters hold
    // the looks: plain from 0, hovered from 0.25 and selected from 0.5 to 0.75.
    const auto selected = DrawnAt(kX + 2, kY + 61);
    ASSERT_TRUE(selected.has_value());
    EXPECT_FLOAT_EQ(selected->TexCoord(0).y, 0.5f);
    EXPECT_FLOAT_EQ(selected->TexCoord(2).y, 0.75f);
    const auto hovered = DrawnAt(kX, kY + 124);
    ASSERT_TRUE(hovered.has_value());
    EXPECT_FLOAT_EQ(hovered->TexCoord(0).y, 0.25f);
    const auto other = DrawnAt(kX, kY + 186);
    ASSERT_TRUE(other.has_value());
    EXPECT_FLOAT_EQ(other->TexCoord(0).y, 0.0f);
}

// 20 friends: the rows start at the first entry whose count reaches the bar's position.
TEST_F(CommunityWindowTest, RowsStartAtTheScrollPositionAndAreAtMostFourteen) {
    for (uint32_t i = 1; i <= 20; ++i) {
        Friend(100 + i, "F" + std::to_string(i));
    }
    CSheetGuildWindow& window = Make();
    Click(kX + 10, kY + 130);
    struct Case {
        float position;
        const char* first;
    };
    // Entries are counted from 1, so positions 0 and 1 both start at F1. Position 6 starts at F6
    // and the fourteen rows end at F19, leaving F20 out.
    for (const Case c : {Case{0.0f, "F1"}, Case{1.0f, "F1"}, Case{6.0f, "F6"}}) {
        window.ScrollBar(0).m_fPosition = c.position;
        h.Idle();
        Mark();
        window.Draw();
        EXPECT_TRUE(Drew(kX + 67, kY + 112, 0xFF828078, c.first)) << c.position;
        int rows = 0;
        for (const std::string& line : TextLines()) {
            // A row draws several texts, but its name is the one that opens with a quote and F, so
            // each row counts once.
            rows += line.find("\"F") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(rows, 14) << c.position;
    }
}

TEST_F(CommunityWindowTest, RowColoursFollowTheHoverAndTheSelection) {
    Friend(101, "Hovered");
    Friend(102, "Chosen");
    Friend(103, "Plain");
    CSheetGuildWindow& window = Make();
    Click(kX + 10, kY + 130);
    ClickRow(1);
    // Moves the mouse to the first row with the button up, so that row is hovered while the second
    // stays selected.
    h.Frame(kX + 100, RowY(0), kButtonUp, kButtonUp);
    Mark();
    window.Draw();
    EXPECT_TRUE(Drew(kX + 67, kY + 112, 0xFFAAAAAA, "Hovered"));
    EXPECT_TRUE(Drew(kX + 67, kY + 135, 0xFFFFFFFF, "Chosen"));
    EXPECT_TRUE(Drew(kX + 67, kY + 158, 0xFF828078, "Plain"));
    const auto hover = DrawnAt(kX + 37, kY + 106);
    ASSERT_TRUE(hover.has_value());
    // Hover and selection differ in opacity: 0x4C is 76 of 255, about 30 %, against full opacity
    // for the selected row.
    EXPECT_EQ(hover->Diffuse(0), 0x4CFFFFFFu);
    const auto selected = DrawnAt(kX + 37, kY + 129);
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(selected->Diffuse(0), 0xFFFFFFFFu);
    EXPECT_FALSE(DrawnAt(kX + 37, kY + 152).has_value()) << "a plain row has no highlight";
}

TEST_F(CommunityWindowTest, AnEmptyListDrawsNoRowAndGivesTheBarNoRange) {
    CSheetGuildWindow& window = Make();
    Click(kX + 10, kY + 130);
    Mark();
    window.Draw();
    for (const std::string& line : TextLines()) {
        // Looks for any text at the level column's x, whatever its y, so a row drawn at any height
        // would be found.
        EXPECT_EQ(line.find("(" + std::to_string(kX + 40) + ","), std::string::npos) << line;
    }
    EXPECT_FLOAT_EQ(window.ScrollBar(0).m_fRange, 0.0f);
}

TEST_F(CommunityWindowTest, ARightClickOpensTheMenuAtTheMouseButOnTheOwnRowOnlyClicks) {
    Members({{kOwnId, 1, 40, 0, "Me"}, {7, 3, 30, 1, "Bob"}});
    CSheetGuildWindow& window = Make(1);
    CUI_Menu* menu = window.Menu(CSheetGuildWindow::kMenuMember);
    ASSERT_NE(menu, nullptr);

    h.SoundPlays();
    // The player's own row takes the click and plays its sound, but opens no menu and leaves the
    // selection at 0, meaning none.
    EXPECT_EQ(RightClick(kX + 90, RowY(0)), 0);
    EXPECT_EQ(h.SoundPlays(), 1);
    EXPECT_EQ(menu->m_bVisible, 0);
    EXPECT_EQ(window.SelectedGuildEntry(0), 0u);

    EXPECT_EQ(RightClick(kX + 90, RowY(1)), 0) << "the input is left to the menu";
    EXPECT_EQ(h.SoundPlays(), 1);
    EXPECT_EQ(menu->m_bVisible, 1);
    // The menu's corner is exactly the mouse position, not the row's corner.
    EXPECT_EQ(menu->m_Area.x, static_cast<float>(kX + 90));
    EXPECT_EQ(menu->m_Area.y, static_cast<float>(RowY(1)));
    EXPECT_EQ(window.SelectedGuildEntry(0), 7u);

    // A left click on the own row plays the sound but keeps the selection.
    ClickRow(0);
    EXPECT_EQ(window.SelectedGuildEntry(0), 7u);
}

TEST_F(CommunityWindowTest, TheJoinRequestMenuExistsOnlyWhenTheGradeWasAnOfficersAtConstruction) {
    struct Case {
        uint8_t grade;
        bool join;
    };
    // Grades 1 and 2 get the join menu; 3 and 255, no guild, get a null pointer. The other four
    // menus exist for each of these grades.
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{255, false}}) {
        CSheetGuildWindow& window = Make(c.grade);
        EXPECT_EQ(window.Menu(CSheetGuildWindow::kMenuJoin) != nullptr, c.join) << +c.grade;
        for (auto id : {CSheetGuildWindow::kMenuMember, CSheetGuildWindow::kMenuFriend,
                        CSheetGuildWindow::kMenuBlock, CSheetGuildWindow::kMenuPartyFind}) {
            EXPECT_NE(window.Menu(id), nullptr);
        }
    }
    // A grade-3 member can show the requests, but their rows open no menu.
    Applicant(9, 20, 0, "Newbie");
    CSheetGuildWindow& window = Make(3);
    ClickButton(window.ModeButton(0));
    ASSERT_EQ(window.GuildListMode(), 1);
    // With no join menu to open, the right click must get past the null pointer and still select
    // the applicant.
    EXPECT_EQ(RightClick(kX + 120, RowY(0)), 0);
    EXPECT_EQ(window.SelectedGuildEntry(1), 9u);
}

TEST_F(CommunityWindowTest, AnOpenBoxTakesEveryClick) {
    Friend(101, "Ann");
    CSheetGuildWindow& window = Make();
    Click(kX + 10, kY + 130);
    ClickRow(0);
    window.OnMenuItem("FriendDel");
    ASSERT_NE(window.FriendDeleteBox(), nullptr);
    // The tab strip, the close button and the list do nothing.
    EXPECT_EQ(Click(kX + 10, kY + 190), 1);
    EXPECT_EQ(window.CurrentTab(), 1u);
    ClickButton(window.CloseButton());
    EXPECT_EQ(window.m_bShown, 1);
    EXPECT_THAT(Sent(), IsEmpty());
    // Answering no closes the box and sends no delete request.
    AnswerBox(window.FriendDeleteBox(), false, [&] { return Frame(); });
    EXPECT_EQ(window.FriendDeleteBox(), nullptr);
    EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(CommunityWindowTest, TheCloseButtonHidesAndReleasesAndDeletesThePartyFindList) {
    Seeker(30, 0, "Seeker");
    CSheetGuildWindow& window = Make();
    ClickButton(window.CloseButton());
    EXPECT_EQ(window.m_bShown, 0);
    // Closing empties the party-find list in the shared game state, so reopening the window does
    // not show the old seekers.
    EXPECT_EQ(g_GameData.m_FindParty.Size(), 0u);
    EXPECT_EQ(window.Update(), 0) << "hidden: no input";
}

// Changing the tab or closing with a field open closes it: nothing sent, the keyboard back.
TEST_F(CommunityWindowTest, ATabChangeOrClosingClosesAnOpenFieldWithoutSending) {
    Friend(101, "Ann");
    CSheetGuildWindow& window = Make();
    // Both ways of leaving the field run on the same window, so each pass opens it again and sets
    // the shown flag by hand.
    for (const bool closing : {false, true}) {
        window.Open();
        window.m_bShown = 1;
        Click(kX + 10, kY + 130);
        Click(kX + 80, kY + 55);  // the name field
        ASSERT_EQ(window.OpenField(), CSheetGuildWindow::kNameField);
        ASSERT_EQ(g_bTextInputActive, 1);
        ASSERT_TRUE(h.ime.textInput);
        // Forgets earlier cancellations, so the count of 1 below belongs to this closing. Text
        // still being composed has to be cancelled once, not zero times or twice.
        h.ime.cancelled.clear();
        if (closing) {
            // Releases directly, without the close button, so the field must be closed by the
            // release itself.
            window.ReleaseResources();
        } else {
            Click(kX + 10, kY + 190);
        }
        EXPECT_EQ(window.OpenField(), CSheetGuildWindow::kNoField) << closing;
        EXPECT_EQ(g_bTextInputActive, 0) << closing;
        EXPECT_FALSE(h.ime.textInput) << closing;
        EXPECT_EQ(h.ime.cancelled.size(), 1u) << closing;
        EXPECT_THAT(Sent(), IsEmpty());
    }
}

}  // namespace
}  // namespace ui_test
