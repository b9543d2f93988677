// Start-up makes the radar and the war minimap as themselves, and a leader's ping echoed by the
// server reaches the war minimap through the party handlers.

#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "state/net_work.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/received_packet.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
#include "ui/map/radar.h"
#include "ui/map/war_minimap.h"

namespace {

class RadarWindowsHooksTest : public velmor::test::ShellTest {};

TEST_F(RadarWindowsHooksTest, TheManagerMakesBothWindowsAndAnEchoedPingReachesTheWarMinimap) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    InstallDefaultShellServices();
    InstallDefaultSceneHooks();
    CreateHandler();
    const auto ping = [] {
        velmor::test::ReceivePacket(*g_pNetWork, 0x0B1C,
                                    velmor::test::PacketWriter().U32(40).U32(50).U32(1));
    };
    ping();  // without a window manager there is no map to mark, and nothing breaks

    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    // Whatever the checks say, the manager goes before the next test.
    struct ManagerGone {
        ~ManagerGone() {
            DeleteGameWindowManager();
            SetGameWindowManagerFactory({});
            g_Settings.ConfigIniPath.clear();
        }
    } gone;
    CWindowManager& windows = *WindowManager();
    EXPECT_NE(dynamic_cast<CRaderWindow*>(windows.Find<CRader>(WindowClass::Rader)), nullptr);
    // The manager makes the war minimap on its first input frame, through the creators.
    windows.MakeWindow<CWarMiniMap>(WindowClass::WarMiniMap);
    CWarMiniMapWindow* map = ActiveWarMiniMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->m_Pings.empty());
    ping();
    ASSERT_EQ(map->m_Pings.size(), 1u);
    EXPECT_EQ(map->m_Pings[0].x, 40);
    EXPECT_EQ(map->m_Pings[0].y, 50);
    EXPECT_EQ(map->m_Pings[0].kind, 1);
}

}  // namespace
