// Where the option window's work meets other windows: the quick-slot bar asks it for the key
// names after loading its settings, and the character select shows the system page as its
// option sheet.

#include <gtest/gtest.h>

#include "shell/program_hooks.h"
#include "tests/ui/character/quick_slot_fixture.h"
#include "tests/ui/quest/option_fixture.h"
#include "ui/character/quick_slot.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/quest/lobby_option_sheet.h"
#include "ui/quest/option_window.h"
#include "ui/lobby/lobby_wait.h"

namespace {

class QuickSlotKeyNamesTest : public character_test::SlotWindowTest {
protected:
    void TearDown() override {
        QuickSlotKeyNameHook() = {};
        SlotWindowTest::TearDown();
    }
};

TEST_F(QuickSlotKeyNamesTest, TheBarRefreshesTheOptionWindowsNamesWhenItLoadsItsSettings) {
    COptionWindow option;
    QuickSlotKeyNameHook().refresh = [&] { option.RefreshAddKeyNames(); };
    g_Settings.OPTION.ADD_KEY[0] = 35;
    EXPECT_EQ(option.GetAddKeyName(0), "NumPad1");
    CQuickSlotWindow bar(1);
    EXPECT_EQ(option.GetAddKeyName(0), "H");
    int refreshes = 0;
    QuickSlotKeyNameHook().refresh = [&] { ++refreshes; };
    bar.LoadSettings();
    EXPECT_EQ(refreshes, 1);
}

using LobbyOptionSheetTest = option_test::OptionTest;

TEST_F(LobbyOptionSheetTest, TheSheetIsTheSystemPageShownByReload) {
    const std::unique_ptr<ILobbyOptionSheet> sheet = CreateLobbyOptionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Width(), 504);
    EXPECT_EQ(sheet->Height(), 508);
    h.Idle();
    EXPECT_EQ(sheet->Update(), 0) << "hidden until reloaded";
    g_Settings.VIDEO.GAMMA = 4;
    sheet->Reload();
    sheet->MoveTo(260, 130);
    // Escape on the shown sheet reverts its graphics preview and hides it.
    h.Frame(-100, -100, kButtonUp, kButtonUp, {1});
    EXPECT_EQ(sheet->Update(), 1);
    ASSERT_EQ(gammas.size(), 1u);
    EXPECT_FLOAT_EQ(gammas[0], 1.3f);
    h.Frame(-100, -100, kButtonUp, kButtonUp, {1});
    EXPECT_EQ(sheet->Update(), 0) << "hidden";
}

class OptionStartUpTest : public option_test::OptionTest {
protected:
    void SetUp() override {
        OptionTest::SetUp();
        InstallProgramHooks();
    }
    void TearDown() override {
        ResetProgramHooks();
        OptionTest::TearDown();
    }
};

TEST_F(OptionStartUpTest, TheManagerAndTheLobbyMakeTheRealOptionWindows) {
    std::unique_ptr<CSheetoption_V2> option =
        CWindowCreators::Get().CreateAs<CSheetoption_V2>(WindowClass::SheetOption);
    EXPECT_NE(dynamic_cast<COptionWindow*>(option.get()), nullptr);
    EXPECT_EQ(option->m_bShown, 0);
    ASSERT_TRUE(GetLobbyHooks().createOptionSheet);
    EXPECT_NE(GetLobbyHooks().createOptionSheet(), nullptr);
    // Without a window manager the quick-slot bar's labels stay empty.
    std::string name = "x";
    EXPECT_FALSE(QuickSlotKeyNameHook().name(0, name));
    QuickSlotKeyNameHook().refresh();
    EXPECT_EQ(GetOptionHooks().ownPlayer().exists, false) << "no own character in the world";
}

}  // namespace
