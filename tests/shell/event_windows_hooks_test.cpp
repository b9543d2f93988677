// Start-up makes the events window, the level-up guide and the tutorial tips as themselves in the
// window manager (taking the notices of windows 8 and 46), and the tutorial quests open their
// tips through the quest hooks, one at a time.

#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "state/quest_guide.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/events_window.h"
#include "ui/quest/guide_ui.h"
#include "ui/quest/tutorial_tip.h"

namespace {

class EventWindowsHooksTest : public velmor::test::ShellTest {};

TEST_F(EventWindowsHooksTest, TheManagerMakesTheEventWindowsAndTheQuestsOpenTheirTips) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    const QuestWindowHooks& quests = GetQuestWindowHooks();
    ASSERT_TRUE(quests.openTutorial);
    quests.openTutorial(7);  // no window manager: nothing to open it in

    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    CWindowManager& windows = *WindowManager();
    auto* events =
        dynamic_cast<EventSystem::CSheetEvent*>(windows.Find<CSheetEvent>(WindowClass::SheetEvent));
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->m_bShown, 0);
    EXPECT_EQ(windows.m_NoticeTable[8], events);
    auto* guide = dynamic_cast<CGuideUI*>(windows.Find(WindowClass::GuideUI));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(windows.m_NoticeTable[46], guide);

    windows.DeleteWindow(WindowClass::Tutorial);
    quests.openTutorial(7);
    auto* tip = dynamic_cast<CTutorialTip*>(windows.Find<CTutorial>(WindowClass::Tutorial));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->m_nKind, 7);
    quests.openTutorial(8);
    EXPECT_EQ(windows.Find<CTutorial>(WindowClass::Tutorial), tip) << "one tip at a time";

    DeleteGameWindowManager();
    SetGameWindowManagerFactory({});
    g_Settings.ConfigIniPath.clear();
}

}  // namespace
