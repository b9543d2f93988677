// The chat window: its settings and geometry, tabs, the lines its panes draw, the pane borders
// and the click on a speaker's name.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/ini_file.h"
#include "platform/gfx/record/record_device.h"
#include "platform/window/cursor.h"
#include "state/chat_add.h"
#include "state/game_data.h"
#include "tables/text/chat_tabs.h"
#include "tests/ui/social/chat_window_fixture.h"
#include "tools/writers/ini_writer.h"

namespace text_test {
namespace {

using plat::gfx::EventKind;
using velmor::test::IniWriter;

// Covers how the chat window loads and saves its settings, and how its tabs, panes and borders
// answer drawing and the mouse. Chat() builds the window on first use, so configuration has to be
// written before that call. Destroying the window writes its sizes and tabs to the ini and deletes
// the chat log, so a test that builds a second window creates a new log first. Filters and names
// are set on the log's current tab, which adding a tab changes.
class ChatWindowSettingsTest : public ChatWindowTest {
protected:
    std::string Read(const std::string& section, const std::string& key) {
        return plat::IniReadString(g_Settings.ConfigIniPath, section, key, "<none>");
    }
};

// The frame's top is 692 - 16 x (lower + 7) - 16 x (upper + 2), so 5 and 5 give 692 - 192 - 112 =
// 388. Sizes are held to 0..20: "99" and "-4" act as 20 and 0, which gives 692 - 112 - 352 = 228.
TEST_F(ChatWindowSettingsTest, PaneSizesPlaceTheFrameAndTheLineStaysPut) {
    const struct {
        const char* upper;
        const char* lower;
        int32_t frameY;
    } cases[] = {{"5", "5", 388}, {"0", "0", 548}, {"20", "20", -92}, {"99", "-4", 228}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " " + c.lower);
        chat_.reset();  // saves its own sizes
        IniWriter ini;
        ini.Section(InterfaceSectionName()).Key("CHAT_SIZE0", c.upper).Key("CHAT_SIZE1", c.lower);
        H().WriteConfig(ini);
        // From the second case on, the reset above has deleted the log together with the window.
        CreateChatLog();
        EXPECT_EQ(Chat().FrameY(), c.frameY);
        EXPECT_EQ(Chat().InputLineY(), 692);
        EXPECT_EQ(Chat().FrameY() + 16 * (Chat().LowerLines() + 7) + 16 * (Chat().UpperLines() + 2),
                  692);
    }
}

TEST_F(ChatWindowSettingsTest, MissingTabsGiveOneTabWithEveryFilter) {
    Chat();
    EXPECT_EQ(Chat().TabCount(), 1);
    EXPECT_TRUE(Chat().BoxView());
    // Kinds count from 1, not 0, here and in the flag strings, where the third flag belongs to
    // kind 3.
    for (int32_t kind = 1; kind <= kChatFilterKindCount; ++kind) {
        EXPECT_TRUE(IsChatTabFilterOn(Log(), kind)) << kind;
    }
    EXPECT_STREQ(Log().m_szTabFullName[0], "General");
}

TEST_F(ChatWindowSettingsTest, TabsComeFromTheCharacterSection) {
    IniWriter ini;
    ini.Section("INTERFACE").Key("CHAT_BOX_VIEW", "FALSE");
    ini.Section("Hero").Key("TAB_COUNT_K", "7");
    for (int i = 1; i <= 7; ++i) {
        ini.Key("CHAT_GROUP" + std::to_string(i) + "_FILTER_K", "0 0 1")
            .Key("TAB_NAME_" + std::to_string(i), "T" + std::to_string(i));
    }
    H().WriteConfig(ini);
    Chat();
    EXPECT_FALSE(Chat().BoxView());
    // Seven tabs are configured but only five are taken. The ini keys count from 1 and the log's
    // arrays from 0, so T5 stands at index 4.
    EXPECT_EQ(Chat().TabCount(), 5);
    EXPECT_STREQ(Log().m_szTabFullName[4], "T5");
    EXPECT_EQ(Log().m_nCurrentTab, 0);
    EXPECT_TRUE(IsChatTabFilterOn(Log(), 3));
    EXPECT_FALSE(IsChatTabFilterOn(Log(), 1));
}

// The window is built with the world, before the own character stands in it: the character
// chosen at the selection names the section then, so saved tabs come back on the next entry.
TEST_F(ChatWindowSettingsTest, TabsSavedOnLeavingComeBackBeforeTheCharacterStandsInTheWorld) {
    // The argument false adds a tab and true removes the current one. The added tab becomes
    // current, so the filter and the name below go to it and not to the first tab.
    Chat().AddOrRemoveTab(false);
    SetChatTabFilter(Log(), 3, 1);
    Log().SetCurrentChatTabName("Band");
    chat_.reset();
    EXPECT_EQ(Read("Hero", "TAB_COUNT_K"), "2");

    g_WorldMgr.myCharacter = nullptr;
    std::strcpy(g_GameData.m_SelectedCharacter.name, "Hero");
    CreateChatLog();
    Chat();
    EXPECT_EQ(Chat().TabCount(), 2);
    EXPECT_STREQ(Log().m_szTabFullName[1], "Band");
    // The filter query looks at the current tab, and a newly built window starts on tab 0, so the
    // restored tab has to be selected first.
    Log().m_nCurrentTab = 1;
    EXPECT_TRUE(IsChatTabFilterOn(Log(), 3));
    EXPECT_FALSE(IsChatTabFilterOn(Log(), 4));

    // Another character's section is not this one's.
    chat_.reset();
    std::strcpy(g_GameData.m_SelectedCharacter.name, "Other");
    CreateChatLog();
    Chat();
    // Nothing was saved under "Other", so the window falls back to its single default tab.
    EXPECT_EQ(Chat().TabCount(), 1);
    g_GameData.m_SelectedCharacter = {};
}

TEST_F(ChatWindowSettingsTest, SavingWritesEveryTabAndDeletesTheLog) {
    Chat().AddOrRemoveTab(false);
    SetChatTabFilter(Log(), 15, 1);
    SetChatTabFilter(Log(), 7, 1);
    Log().SetCurrentChatTabName("Mine");
    chat_.reset();
    EXPECT_EQ(GetChatLog(), nullptr);
    // The settings go to three places: box view to INTERFACE, pane sizes to the section
    // InterfaceSectionName() gives, and tabs to the section named after the character.
    EXPECT_EQ(Read("INTERFACE", "CHAT_BOX_VIEW"), "TRUE");
    EXPECT_EQ(Read(InterfaceSectionName(), "CHAT_SIZE0"), "5");
    EXPECT_EQ(Read("Hero", "TAB_COUNT_K"), "2");
    EXPECT_EQ(Read("Hero", "CHAT_GROUP1_FILTER_K"), "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
    // The flags are not simply in kind order: with kinds 7 and 15 on, the seventh and eighth flags
    // are set and the fifteenth is 0.
    EXPECT_EQ(Read("Hero", "CHAT_GROUP2_FILTER_K"), "0 0 0 0 0 0 1 1 0 0 0 0 0 0 0");
    EXPECT_EQ(Read("Hero", "TAB_NAME_1"), "General");
    EXPECT_EQ(Read("Hero", "TAB_NAME_2"), "Mine");
}

class ChatTabsWindowTest : public ChatWindowTest {};

TEST_F(ChatTabsWindowTest, AddedTabsStartEmptyAndRemovedTabsCloseTheGap) {
    CChatWindow& chat = Chat();
    chat.AddOrRemoveTab(false);
    EXPECT_EQ(Log().m_nCurrentTab, 1);
    for (int32_t kind = 1; kind <= kChatFilterKindCount; ++kind) {
        EXPECT_FALSE(IsChatTabFilterOn(Log(), kind)) << kind;
    }
    chat.AddOrRemoveTab(false);
    Log().SetCurrentChatTabName("two");
    chat.AddOrRemoveTab(false);
    Log().SetCurrentChatTabName("three");
    ASSERT_EQ(chat.TabCount(), 4);

    // The tabs are now General, an unnamed one, "two" and "three". Removing index 2 moves "three"
    // down into it and blanks index 3, while the current index stays 2.
    Log().m_nCurrentTab = 2;
    chat.AddOrRemoveTab(true);
    EXPECT_EQ(chat.TabCount(), 3);
    EXPECT_STREQ(Log().m_szTabFullName[2], "three");
    EXPECT_STREQ(Log().m_szTabFullName[3], "");
    EXPECT_EQ(Log().m_nCurrentTab, 2) << "the last tab";

    Log().m_nCurrentTab = 0;
    // The first tab cannot be removed, so the count and the current index stay as they are.
    chat.AddOrRemoveTab(true);
    EXPECT_EQ(chat.TabCount(), 3);
    EXPECT_EQ(Log().m_nCurrentTab, 0);
}

TEST_F(ChatTabsWindowTest, PanesDrawTheLinesTheirTabShows) {
    Chat();
    AddChatLineW(u"sys", 0, 1);
    AddChatLineW(u"hello", 0, 36);
    AddChatLineW(u"shout", 0, 41);  // in no filter kind
    // Draws one frame and returns only the text events recorded since the mark that hold one of
    // the three test lines, so tab names and other window text do not disturb the counts.
    const auto texts = [&] {
        const size_t mark = Device()->Mark();
        Chat().Draw();
        std::vector<std::string> lines;
        for (const std::string& line : Device()->Lines(EventKind::Text, mark)) {
            if (line.find("sys") != std::string::npos || line.find("hello") != std::string::npos ||
                line.find("shout") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    const std::vector<std::string> all = texts();
    ASSERT_EQ(all.size(), 2u) << ::testing::PrintToString(all);
    // The newest rows: the upper pane at y + 53 + 16 x 5, the lower at y + 94 + 16 x 7 + 16 x 5.
    EXPECT_NE(all[0].find("(25,521,"), std::string::npos) << all[0];
    EXPECT_NE(all[1].find("(25,674,"), std::string::npos) << all[1];

    // The added tab is current and has every kind off, so neither pane has a line to draw until
    // kind 4, which takes in type 36, is switched on.
    Chat().AddOrRemoveTab(false);
    EXPECT_TRUE(texts().empty());
    SetChatTabFilter(Log(), 4, 1);
    const std::vector<std::string> normal = texts();
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_NE(normal[0].find("hello"), std::string::npos);
}

TEST_F(ChatTabsWindowTest, BordersResizeThePanesWithinTheirRange) {
    Chat();
    plat::ResetCursorState();
    g_Cursor.LoadCursors();
    // The upper border's handle lies at y + 28 .. y + 36 (y = 388).
    H().Frame(100, 420, kButtonPressed, kButtonUp);
    EXPECT_EQ(Chat().Update(), 1);
    EXPECT_EQ(g_Cursor.m_nKind, kCursorSizeNS);
    EXPECT_EQ(plat::CursorName(plat::GetShownCursor()), "system SizeNS") << "shown at once";
    // Clears the shown cursor, so that the next check can pass only if the dragging frame sets it
    // again.
    plat::ResetCursorState();
    // The mouse moves up 40 pixels, two whole 16 pixel rows and a rest of 8, so the pane grows
    // from 5 lines to 7.
    H().Frame(100, 380, kButtonHeld, kButtonPressed);
    Chat().Update();
    EXPECT_EQ(Chat().UpperLines(), 7);
    EXPECT_EQ(plat::CursorName(plat::GetShownCursor()), "system SizeNS") << "while dragging";
    g_Cursor.Reset();
    plat::ResetCursorState();
    // Far beyond either end the size stops at its limits, 20 lines upwards and 0 downwards. The
    // input line stays at 692 because the frame's top moves instead.
    H().Frame(100, -2000, kButtonHeld, kButtonHeld);
    Chat().Update();
    EXPECT_EQ(Chat().UpperLines(), 20);
    H().Frame(100, 5000, kButtonHeld, kButtonHeld);
    Chat().Update();
    EXPECT_EQ(Chat().UpperLines(), 0);
    EXPECT_EQ(Chat().InputLineY(), 692);
    H().Frame(100, 5000, kButtonReleased, kButtonHeld);
    Chat().Update();
    // The button is held but was not newly pressed on the border, so this movement must not take
    // up the drag again.
    H().Frame(100, 300, kButtonHeld, kButtonHeld);
    Chat().Update();
    EXPECT_EQ(Chat().UpperLines(), 0) << "the drag ended with the release";

    // Locked borders do not move.
    Chat().SetOption(1);
    // The handle moves with the frame, so the press is placed from FrameY(): 30 lies within its
    // 28..36. With the borders free, the drag to 0 would enlarge the pane.
    H().Frame(100, Chat().FrameY() + 30, kButtonPressed, kButtonUp);
    Chat().Update();
    H().Frame(100, 0, kButtonHeld, kButtonPressed);
    Chat().Update();
    EXPECT_EQ(Chat().UpperLines(), 0);
}

TEST_F(ChatTabsWindowTest, ClickingASpeakerStartsAWhisper) {
    Chat();
    AddChatLineW(u"[Party]Bob: hi", 0, 37);
    // Glyphs are 7 pixels wide: "[Party]" ends at 25 + 49, the name follows; the text ends at
    // 25 + 94. The newest lower row is at 674.
    const struct {
        int32_t x;
        bool whisper;
    } cases[] = {{60, false}, {80, true}, {200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Each case gets a new window and log, so an input line opened by one click cannot carry
        // over into the next case.
        chat_.reset();
        CreateChatLog();
        AddChatLineW(u"[Party]Bob: hi", 0, 37);
        H().Frame(c.x, 680, kButtonPressed, kButtonUp);
        Chat().Update();
        EXPECT_EQ(Chat().InputOpen(), c.whisper);
        if (c.whisper) {
            EXPECT_EQ(Chat().WhisperTarget(), u"Bob");
            EXPECT_EQ(Chat().Mode(), 1);
        }
    }
}

}  // namespace
}  // namespace text_test
