// Start-up makes the lapisian upgrade window as itself (hidden, taking the notices of its index)
// and lets the upgrade answers drive its repetition and its container's values; the lapis
// combination window likewise, linked by the inventory and fed by the preview answers.

#include <gtest/gtest.h>

#include <bit>

#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/handlers/misc_hooks.h"
#include "state/net_work.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/gem.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/rapisian.h"

namespace {

class EnchantWindowsHooksTest : public velmor::test::ShellTest {};

TEST_F(EnchantWindowsHooksTest, TheManagerMakesTheLapisianWindowAndTheAnswersReachIt) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    const MiscHandlerHooks& hooks = GetMiscHandlerHooks();
    ASSERT_TRUE(hooks.rapisianFailureAnimation);
    ASSERT_TRUE(hooks.rapisianResult);
    ASSERT_TRUE(hooks.rapisianValues);
    // Without a window manager the answers find no window.
    hooks.rapisianFailureAnimation();
    hooks.rapisianResult();
    hooks.rapisianValues(0, {});

    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    CWindowManager& windows = *WindowManager();
    auto* window = dynamic_cast<CRapisian*>(windows.Find(WindowClass::Rapisian));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_bShown, 0);
    EXPECT_EQ(windows.m_NoticeTable[28], window);

    window->Build(100, 100);
    window->m_AutoRunning = true;
    hooks.rapisianFailureAnimation();
    EXPECT_TRUE(window->m_AutoReady);
    hooks.rapisianResult();
    EXPECT_FALSE(window->IsAutoRunning());

    window->Panel()->Select(1, 2);
    hooks.rapisianValues(0, {RAPISIAN_VALUE{1, 2, 750000, 4000}});
    EXPECT_EQ(window->Panel()->m_nShownRate, 750000);
    EXPECT_EQ(window->Panel()->m_nShownFee, 4000);

    DeleteGameWindowManager();
    SetGameWindowManagerFactory({});
    g_Settings.ConfigIniPath.clear();
}

TEST_F(EnchantWindowsHooksTest, TheInventoryLinksTheLapisCombinationWindowAndPreviewsReachIt) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    CNetWork net;
    // Without a window manager the preview finds no window.
    net.OnPacket_0809(0, std::bit_cast<uint64_t>(12.9), 3400);

    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    CWindowManager& windows = *WindowManager();
    auto* gem = dynamic_cast<CGem*>(windows.Find(WindowClass::Gem));
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->m_bShown, 0);
    EXPECT_EQ(windows.m_NoticeTable[29], gem);

    CSheetItem& inventory = *windows.Find<CSheetItem>(WindowClass::SheetItem);
    inventory.m_nX = 600;
    inventory.m_nY = 80;
    inventory.OpenEnchantWindow(104);
    EXPECT_EQ(g_GameData.m_UIMode, 104);
    EXPECT_EQ(gem->m_bShown, 1);
    EXPECT_EQ(gem->m_nX, 600 - CGem::kWidth);
    ASSERT_NE(gem->PanelB(), nullptr);

    // The rate comes cut toward zero, the fee as it stands.
    net.OnPacket_0809(0, std::bit_cast<uint64_t>(12.9), 3400);
    EXPECT_EQ(gem->m_PreviewRate, 12);
    EXPECT_EQ(gem->m_PreviewFee, 3400);
    EXPECT_EQ(gem->PanelB()->m_nShownFee, 3400);

    inventory.DetachEnchantWindow();
    EXPECT_EQ(gem->m_bShown, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    DeleteGameWindowManager();
    SetGameWindowManagerFactory({});
    g_Settings.ConfigIniPath.clear();
}

}  // namespace
