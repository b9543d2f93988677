// Start-up makes the item detail view and the enchant help page as themselves, lets the tooltip
// builder's detail mode read the view, and lets the enchant quests end the help page.

#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "state/game_data.h"
#include "state/quest_guide.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/enchant_help.h"
#include "ui/item/item_detailed_view.h"

namespace {

class ItemPanelsHooksTest : public velmor::test::ShellTest {};

// Checks the hooks in two states: first with no window manager, where they must cope with missing
// windows, then with the manager built, where they must reach its windows.
TEST_F(ItemPanelsHooksTest, StartUpMakesTheViewAndTheHelpPageAndTheQuestsEndThePage) {
    velmor::test::TempDir dir;
    // Declared after the directory, so it is destroyed first and the old working directory is back
    // before the temporary one goes.
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    const CWindowCreators& creators = CWindowCreators::Get();
    EXPECT_NE(creators.CreateAs<CEnchantHelpUI>(WindowClass::EnchantHelpUI), nullptr);

    // The tooltip builder's detail mode reads the view's own copy.
    const ItemTooltipSources& tooltips = GetItemTooltipSources();
    // A hook is checked for being set before it is called, since calling an empty function object
    // would throw.
    ASSERT_TRUE(tooltips.detailViewItem);
    EXPECT_EQ(tooltips.detailViewItem(), nullptr) << "no view";
    ASSERT_TRUE(tooltips.detailViewLapis);
    EXPECT_EQ(tooltips.detailViewLapis(0), 0) << "no view";
    {
        // The view registers itself as the current one when made and withdraws when destroyed. The
        // inner scope ends its life so that the check after it can see the withdrawal.
        const std::unique_ptr<CItemDetailedView> view =
            creators.CreateAs<CItemDetailedView>(WindowClass::ItemDetailedView);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(CItemDetailedView::Current(), view.get());
        EXPECT_EQ(tooltips.detailViewItem(), nullptr) << "nothing shown";
        // The value passed to the hook must arrive in the first line origin of the live view.
        tooltips.detailViewPlace(321);
        EXPECT_EQ(view->m_LineOrigin[0], 321);
    }
    EXPECT_EQ(CItemDetailedView::Current(), nullptr);

    // Ending the help page without a window manager does nothing.
    const QuestWindowHooks& quests = GetQuestWindowHooks();
    ASSERT_TRUE(quests.endEnchantHelp);
    quests.endEnchantHelp();
    InstallWindowManager();
    // Building the manager creates its windows, so Find can return them from here on.
    ASSERT_TRUE(RebuildGameWindowManager());
    CWindowManager& windows = *WindowManager();
    ASSERT_NE(dynamic_cast<CItemDetailedView*>(windows.Find(WindowClass::ItemDetailedView)),
              nullptr);
    ASSERT_NE(dynamic_cast<CEnchantHelpUI*>(windows.Find(WindowClass::EnchantHelpUI)), nullptr);
    // The notice table must point to the same objects that Find returns, at index 37 for the
    // detail view and 30 for the help page.
    EXPECT_EQ(windows.m_NoticeTable[37], windows.Find(WindowClass::ItemDetailedView));
    EXPECT_EQ(windows.m_NoticeTable[30], windows.Find(WindowClass::EnchantHelpUI));
    // The page is shown and the mode is non-zero beforehand, so the checks below prove that the
    // hook hides the page and also sets the mode back to 0.
    windows.Find(WindowClass::EnchantHelpUI)->m_bShown = 1;
    g_GameData.m_UIMode = 104;
    quests.endEnchantHelp();
    EXPECT_EQ(windows.Find(WindowClass::EnchantHelpUI)->m_bShown, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0) << "the enchant window is detached";
    // Manager, factory and settings path are global and would reach later tests, the path even
    // after its directory is gone.
    DeleteGameWindowManager();
    SetGameWindowManagerFactory({});
    g_Settings.ConfigIniPath.clear();
}

}  // namespace
