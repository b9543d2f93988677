// The chat window's own controls: the input line's mode menu, whisper list and whisper name
// field, the two option pages (the tab's filters and name; the chat mode and box view), the
// panes' wheel scrolling, and where the input method's candidate list opens.
#include <gtest/gtest.h>

#include "state/chat_add.h"
#include "tables/text/chat_log.h"
#include "tables/text/chat_tabs.h"
#include "tests/ui/social/chat_window_fixture.h"
#include "ui/framework/window/scroll_bar.h"

namespace text_test {
namespace {

using Anchor = plat::ScriptedIme::Anchor;

class ChatControlsTest : public ChatWindowTest {
protected:
    void TearDown() override {
        SetUiWheelSource({});
        g_bWheelTaken = 0;
        ChatWindowTest::TearDown();
    }
    int32_t L() { return Chat().InputLineY(); }
    // A press (and nothing the frame before) at (x, y), then a frame at rest there.
    int Press(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonPressed, kButtonUp);
        const int r = Chat().Update();
        H().Frame(x, y, kButtonUp, kButtonUp);
        Chat().Update();
        return r;
    }
    int Hover(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonUp, kButtonUp);
        return Chat().Update();
    }
    int Click(int32_t x, int32_t y) {
        const int r = H().Click(x, y, [&] { return Chat().Update(); });
        H().Idle();
        Chat().Update();
        return r;
    }
};

TEST_F(ChatControlsTest, TheCandidateListOpensBesideTheFieldThatTakesTheText) {
    Keys({kEnter});
    ASSERT_TRUE(Chat().InputOpen());
    ASSERT_FALSE(H().ime.anchors.empty());
    EXPECT_EQ(H().ime.anchors.back(), (Anchor{250, 768 - 200}));
    Chat().AddOrRemoveTab(false);
    Chat().SetTabRenaming(true);
    EXPECT_EQ(H().ime.anchors.back(), (Anchor{975, 768 - 326}));
}

TEST_F(ChatControlsTest, TheModeMenuHighlightsTheHoveredRowAndAPressPicksIt) {
    Chat().BeginInput();
    const int32_t line = L();
    ASSERT_EQ(line, 692);
    EXPECT_EQ(Click(10, line + 10), 1);
    ASSERT_TRUE(Chat().ModeMenuOpen());
    // Rows of 15 pixels from L - 90; the last row reaches down to the line.
    const struct {
        int32_t y;
        int32_t row;
    } rows[] = {{line - 90, 0}, {line - 90 + 15 * 2 + 7, 2}, {line - 1, 5}};
    for (const auto& r : rows) {
        Hover(20, r.y);
        EXPECT_EQ(Chat().HotMode(), r.row) << r.y;
    }
    H().Frame(20, line - 90 + 15 * 2 + 7, kButtonPressed, kButtonUp);
    EXPECT_EQ(Chat().Update(), 1);
    EXPECT_FALSE(Chat().ModeMenuOpen());
    EXPECT_EQ(Chat().Mode(), 2);
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"@ ");

    // A press anywhere else closes the menu without choosing.
    H().Idle();
    Chat().Update();
    EXPECT_EQ(Click(10, line + 10), 1);
    ASSERT_TRUE(Chat().ModeMenuOpen());
    Press(700, 300);
    EXPECT_FALSE(Chat().ModeMenuOpen());
    EXPECT_EQ(Chat().Mode(), 2);
}

TEST_F(ChatControlsTest, TheWhisperListOpensOnlyWithNamesAndAPressOnARowChoosesIt) {
    Chat().BeginWhisper("Ann");
    ASSERT_EQ(Chat().Mode(), 1);
    const int32_t line = L();
    // The list button at (118, L + 26): with no names the list stays shut.
    EXPECT_EQ(Click(118 + 8, line + 26 + 8), 1);
    EXPECT_FALSE(Chat().WhisperListOpen());
    Chat().AddWhisperName("Ann");
    Chat().AddWhisperName("Bob");
    EXPECT_EQ(Click(118 + 8, line + 26 + 8), 1);
    ASSERT_TRUE(Chat().WhisperListOpen());
    // Two rows from L - 2 * 15 + 22, 15 pixels each.
    Hover(30, line - 8 + 2);
    EXPECT_EQ(Chat().WhisperCursor(), 0);
    Hover(30, line + 10);
    EXPECT_EQ(Chat().WhisperCursor(), 1);
    H().Frame(30, line + 10, kButtonPressed, kButtonUp);
    EXPECT_EQ(Chat().Update(), 1);
    EXPECT_FALSE(Chat().WhisperListOpen());
    EXPECT_EQ(Chat().WhisperTarget(), u"Bob");
    EXPECT_TRUE(Chat().InputOpen());
}

TEST_F(ChatControlsTest, TheWhisperNameFieldTakesATypedNameAndTheCloseKeyRestoresTheOldOne) {
    Chat().SetMode(1);
    Chat().BeginInput();
    const int32_t line = L();
    // Confirmed by a press on the line.
    EXPECT_EQ(Press(50, line + 30), 1);
    ASSERT_TRUE(Chat().EditingWhisperName());
    g_Input.m_IMEEdit.SetText(u"Cy");
    Hover(500, 300);
    EXPECT_EQ(Chat().WhisperTarget(), u"Cy") << "the target follows the edit";
    EXPECT_EQ(Press(200, line - 5), 1);
    EXPECT_FALSE(Chat().EditingWhisperName());
    EXPECT_EQ(Chat().WhisperTarget(), u"Cy");
    EXPECT_EQ(Chat().WhisperHistory(), std::deque<std::string>{"Cy"});

    // Cancelled by the close key: the last confirmed name comes back.
    EXPECT_EQ(Press(50, line + 30), 1);
    EXPECT_EQ(Chat().WhisperTarget(), u"") << "a new edit starts empty";
    g_Input.m_IMEEdit.SetText(u"Dee");
    Hover(500, 300);
    EXPECT_EQ(Chat().WhisperTarget(), u"Dee");
    Keys({kEscape});
    EXPECT_FALSE(Chat().EditingWhisperName());
    EXPECT_EQ(Chat().WhisperTarget(), u"Cy");
    EXPECT_TRUE(Chat().InputOpen());
    EXPECT_EQ(Chat().WhisperHistory().size(), 1u);
}

TEST_F(ChatControlsTest, PageTwoTogglesTheTabsFiltersAndRenamesOnlyAnAddedTab) {
    CChatLog& log = *GetChatLog();
    Chat();
    // The options button sits left of the lower pane's foot: y + 76 + 16 * 7 + 16 * 5.
    const int32_t buttons = Chat().FrameY() + 76 + 16 * 7 + 16 * 5;
    ASSERT_EQ(buttons, 656);
    EXPECT_EQ(Click(5, buttons + 4), 1);
    ASSERT_TRUE(Chat().Page2Open());
    // The page's corner is (380, H - 373); the first filter box at (23, 111) from it.
    const int32_t px = 380, py = 768 - 373;
    ASSERT_TRUE(IsChatTabFilterOn(log, 1));
    EXPECT_EQ(Press(px + 23 + 8, py + 111 + 8), 1);
    EXPECT_FALSE(IsChatTabFilterOn(log, 1));
    EXPECT_TRUE(IsChatTabFilterOn(log, 2)) << "only the box pressed";
    EXPECT_EQ(Press(px + 23 + 8, py + 111 + 8), 1);
    EXPECT_TRUE(IsChatTabFilterOn(log, 1));

    // The name field of the first tab takes no name.
    const int32_t fieldX = 390 + 95 + 10, fieldY = 768 - 368 + 47 + 5;
    EXPECT_EQ(Press(fieldX, fieldY), 1);
    EXPECT_FALSE(Chat().RenamingTab());

    // An added tab (the plus button at the frame's top left) is renamed; the close key ends
    // the edit, keeps the name and closes the page and the line.
    EXPECT_EQ(Click(5, Chat().FrameY() + 5 + 4), 1);
    ASSERT_EQ(Chat().TabCount(), 2);
    ASSERT_EQ(log.m_nCurrentTab, 1);
    ASSERT_TRUE(Chat().Page2Open());
    EXPECT_EQ(Press(fieldX, fieldY), 1);
    ASSERT_TRUE(Chat().RenamingTab());
    EXPECT_EQ(g_bTextInputActive, 1);
    g_Input.m_IMEEdit.SetText(u"Loot");
    Keys({kEscape});
    EXPECT_FALSE(Chat().Page2Open());
    EXPECT_FALSE(Chat().RenamingTab());
    EXPECT_STREQ(log.m_szTabFullName[1], "Loot");
    EXPECT_FALSE(Chat().InputOpen());
    EXPECT_EQ(g_bTextInputActive, 0);
}

TEST_F(ChatControlsTest, PageOneChoosesTheModeAndTurnsTheBoxView) {
    Chat();
    const int32_t buttons = Chat().FrameY() + 76 + 16 * 7 + 16 * 5;
    // The modes button, 16 pixels under the options button, opens page 1 while the line is shut.
    EXPECT_EQ(Click(5, buttons + 16 + 12), 1);
    ASSERT_TRUE(Chat().Page1Open());
    ASSERT_FALSE(Chat().InputOpen());
    ASSERT_EQ(Chat().Mode(), 0);
    const int32_t px = 380, py = 768 - 373;
    // Mode 3's box at (124, 187), the box view's at (124, 228).
    EXPECT_EQ(Press(px + 124 + 8, py + 187 + 8), 1);
    EXPECT_EQ(Chat().Mode(), 3);
    EXPECT_TRUE(Chat().InputOpen());
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"# ");
    ASSERT_TRUE(Chat().BoxView());
    EXPECT_EQ(Press(px + 124 + 8, py + 228 + 8), 1);
    EXPECT_FALSE(Chat().BoxView());
    EXPECT_EQ(Chat().Mode(), 3);
    // Between the boxes, still on the page: taken, nothing changes.
    EXPECT_EQ(Press(px + 80, py + 100), 1);
    EXPECT_EQ(Chat().Mode(), 3);
    EXPECT_FALSE(Chat().BoxView());
}

TEST_F(ChatControlsTest, TheWheelOverTheLowerPaneScrollsItsLinesBack) {
    const char16_t* speakers[] = {u"Ann", u"Bob", u"Cy", u"Dee", u"Eve", u"Fay",
                                  u"Gus", u"Hal", u"Ivy", u"Jo",  u"Kai", u"Lu"};
    for (const char16_t* name : speakers) {
        AddChatLineW((std::u16string(name) + u": hello").c_str(), 0, 36);
    }
    Chat();
    int32_t wheel = 0;
    SetUiWheelSource([&] { return wheel; });
    Hover(200, Chat().LowerRowY(2));  // the panes' wheel areas are set by a frame
    // One notch (120) over the pane scrolls two lines back (60 a line).
    wheel = 120;
    Hover(200, Chat().LowerRowY(2));
    wheel = 0;
    g_bWheelTaken = 0;  // as the next frame starts
    H().Frame(30, Chat().LowerRowY(0) + 4, kButtonPressed, kButtonUp);
    Chat().Update();
    EXPECT_EQ(Chat().WhisperTarget(), u"Jo") << "the newest shown row holds the third newest line";
}

}  // namespace
}  // namespace text_test
