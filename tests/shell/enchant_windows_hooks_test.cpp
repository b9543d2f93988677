// Start-up makes the lapisian upgrade window as itself (hidden, taking the notices of its index)
// and lets the upgrade answers drive its repetition and its container's values.

#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "app/shell/game_windows.h"
#include "app/shell/scenes.h"
#include "app/shell/shell_services.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/handlers/misc_hooks.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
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
    auto* window = dynamic_cast<CRapisian*>(windows.m_pRapisian.get());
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

}  // namespace
