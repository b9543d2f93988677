// Start-up makes the community window and the guild point alarm as themselves: the window
// manager's key opens the community window on the guild tab (refused on maps 100 to 120), and
// the guild handlers rebuild its member menu when the player's own grade becomes known.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/received_packet.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/window_manager.h"
#include "ui/social/community_window.h"
#include "ui/social/guild_point_alarm.h"

namespace {

class CommunityHooksTest : public velmor::test::ShellTest {};

TEST_F(CommunityHooksTest, TheManagerMakesTheWindowsAndTheGuildListRebuildsTheMemberMenu) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    g_GameData.m_GuildPosition = 255;
    g_GameData.m_CharId = 500;
    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    CWindowManager& windows = *WindowManager();
    auto* community =
        dynamic_cast<CSheetGuildWindow*>(windows.Find<CSheetGuild>(WindowClass::SheetGuild));
    ASSERT_NE(community, nullptr);
    EXPECT_NE(dynamic_cast<CGuildRankMiniWindow*>(
                  windows.Find<CGuildRankMini>(WindowClass::GuildRankMini)),
              nullptr);
    const CUI_Menu* menu = community->Menu(CSheetGuildWindow::kMenuMember);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Items().size(), 3u) << "without a guild: party, friend and whisper";

    // The guild list names the player a guild master: the menu gains the officers' items.
    CNetWork net;
    velmor::test::ReceivePacket(
        net, 0x0D12,
        velmor::test::PacketWriter().U8(1).U32(500).U8(1).U16(40).U8(0).Text("Me", 21));
    EXPECT_EQ(g_GameData.m_GuildPosition, 1);
    EXPECT_EQ(menu->Items().size(), 7u);
    // Demoted to grade 3 (code 203): the officers' items go again.
    velmor::test::ReceivePacket(net, 0x0D0C, velmor::test::PacketWriter().U8(203).U32(500));
    EXPECT_EQ(menu->Items().size(), 3u);

    // A member's whisper item opens the chat line as a whisper to the member.
    velmor::test::ReceivePacket(
        net, 0x0D12, velmor::test::PacketWriter().U8(1).U32(7).U8(3).U16(30).U8(1).Text("Bob", 21));
    community->Open();
    community->m_bShown = 1;
    g_Cursor.m_nX = community->m_nX + 100;
    g_Cursor.m_nY = community->m_nY + 112 + 23 + 5;
    g_Input.m_nLButton = kButtonPressed;
    g_Input.m_nPrevLButton = kButtonUp;
    community->Update();
    g_Input.m_nLButton = g_Input.m_nPrevLButton = kButtonUp;
    ASSERT_EQ(community->SelectedGuildEntry(0), 7u);
    ASSERT_NE(windows.Find<CChat>(WindowClass::Chat), nullptr);
    community->OnMenuItem("Whisper_Guild");
    EXPECT_EQ(std::u16string(windows.Find<CChat>(WindowClass::Chat)->m_WhisperName), u"Bob");
    EXPECT_NE(windows.Find<CChat>(WindowClass::Chat)->m_bTakingText, 0);
    community->ReleaseResources();
    community->m_bShown = 0;
    g_bTextInputActive = 0;
    g_bChatInputActive = 0;

    // The community key opens the window on the guild tab, except on maps 100 to 120.
    std::vector<int32_t> lines;
    GetStateHooks().systemChatLine = [&](int32_t id, int32_t, int32_t) { lines.push_back(id); };
    SKeyboardDevice keyboard;
    g_Input.m_pKeyboard = &keyboard;
    struct Case {
        uint16_t map;
        bool opens;
    };
    for (const Case c : {Case{110, false}, Case{121, true}}) {
        g_GameData.m_MapId = c.map;
        community->m_bShown = 0;
        community->m_nPage = 2;
        lines.clear();
        keyboard.Clear();
        keyboard.m_State[static_cast<size_t>(keyboard.m_nCurrent)]
                        [static_cast<size_t>(g_Settings.OPTION.KEY[17])] = 0x80;
        windows.ProcessHotKeys();
        EXPECT_EQ(community->m_bShown != 0, c.opens) << c.map;
        if (c.opens) {
            EXPECT_EQ(community->CurrentTab(), 0u);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(lines, std::vector<int32_t>{5501});
        }
    }
    g_Input.m_pKeyboard = nullptr;
    GetStateHooks().systemChatLine = nullptr;

    DeleteGameWindowManager();
    SetGameWindowManagerFactory({});
    UI_Manager::DestroyInstance();
    g_GameData.RestoreDefaults();
    g_Settings.ConfigIniPath.clear();
}

}  // namespace
