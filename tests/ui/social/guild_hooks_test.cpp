// The guild-house windows as the program runs them: the NPC dialogue of the window manager opens
// them as its services, and the guild-house reset (0x0D38) from the server refreshes the open
// one's services, also while its confirmation keeps its frames from doing so.

#include <gtest/gtest.h>

#include "shell/program_hooks.h"
#include "shell/shell_services.h"
#include "state/net_work.h"
#include "tests/support/received_packet.h"
#include "tests/ui/social/guild_fixture.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"
#include "ui/social/guild_etin_manager.h"
#include "ui/social/guild_manager.h"

namespace ui_test {
namespace {

using velmor::test::PacketWriter;
using velmor::test::ReceivePacket;

class GuildHooksTest : public GuildUiTest {
protected:
    void SetUp() override {
        GuildUiTest::SetUp();
        InstallDefaultShellServices();
        InstallProgramHooks();
        InstallWindowManager();
        ASSERT_TRUE(RebuildGameWindowManager());
        dialogue_ = dynamic_cast<CNpcDialogue*>(
            WindowManager()->Find<CNpc_Communication>(WindowClass::NpcCommunication));
        ASSERT_NE(dialogue_, nullptr);
        SetMessages();  // the program's start-up leaves an empty message table
    }
    void TearDown() override {
        dialogue_ = nullptr;
        DeleteGameWindowManager();
        SetGameWindowManagerFactory({});
        ResetProgramHooks();
        ResetShellServices();
        GuildUiTest::TearDown();
    }
    // The dialogue opens its service as the NPC's menu does.
    template <class Window>
    Window& OpenService(int32_t service) {
        dialogue_->m_nServiceType = service;
        dialogue_->OpenServiceWindow();
        auto* window = dynamic_cast<Window*>(dialogue_->ServiceWindow());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // One frame of the service: its input, then two draws (the second sees the first's etin).
    template <class Window>
    void Frame(Window& window) {
        window.Update();
        window.Draw();
        Mark();
        window.Draw();
    }

    CNetWork net_;
    CNpcDialogue* dialogue_ = nullptr;
};

TEST_F(GuildHooksTest, AResetShowsAServiceRaisedWhileTheUpgradeIsBeingConfirmed) {
    Member(1);
    SetLevels({{513, 2}});
    g_GameData.m_GuildValue23 = 100000;
    CGuildManager& manager = OpenService<CGuildManager>(kServiceGuildManager);
    manager.OnNotice(Entry(2));
    ASSERT_EQ(manager.Page(), CGuildManager::kUpgradePage);
    Frame(manager);
    const int32_t arrowX = manager.m_nX + 28 + 234 + 5, arrowY = manager.m_nY + 71 + 43 * 2 + 5;
    h.Click(arrowX, arrowY, [&] { return manager.Update(); });
    ASSERT_NE(manager.Box(), nullptr) << "the upgrade to level 3 is being confirmed";
    h.Idle();

    // Another officer's upgrade reaches the game state; the box holds the frames' refresh back.
    ReceivePacket(net_, 0x0D25, PacketWriter().U8(0).U16(513).U8(3).U8(1));
    Frame(manager);
    EXPECT_EQ(manager.ArrowCellOf(kRow513), CGuildManager::kArrowNormal) << "still level 2";
    const int32_t bx = manager.m_nX + 28, ry = manager.m_nY + 71 + 43 * kRow513;
    EXPECT_TRUE(Drew(bx + 127, ry + 24, 0xFFFFFFFF, "M8048 3000 M8021"))
        << testing::PrintToString(TextLines());

    ReceivePacket(net_, 0x0D38, PacketWriter().U32(1500));
    EXPECT_EQ(manager.ArrowCellOf(kRow513), CGuildManager::kArrowOff) << "level 3 is the top";
    Frame(manager);
    EXPECT_TRUE(Drew(bx + 42, ry + 5, 0xFFFFFFFF, "M5156 M52114"));
    EXPECT_FALSE(Drew(bx + 127, ry + 24, 0xFFFFFFFF, "M8048 3000 M8021"))
        << "no cost line at the top level";
    // The reset's reserve ties 1,500 etin, with the upkeeps of the listed services.
    EXPECT_TRUE(Drew(manager.m_nX + 261, manager.m_nY + 433, 0xFFFFFFFF, "1,800"))
        << testing::PrintToString(TextLines());
}

TEST_F(GuildHooksTest, TheGuildHouseWindowRefreshesUnderItsItemRequestToo) {
    Member(1);
    CEtinManager& house = OpenService<CEtinManager>(kServiceGuildRanking);
    house.OnNotice(Entry(2));
    ASSERT_EQ(house.Page(), CEtinManager::kInfoPage);
    house.OnNotice(Entry(4));
    ASSERT_NE(house.ConfirmBox(), nullptr);

    SetLevels({{2, 1}});
    Frame(house);
    const int32_t bx = house.m_nX + 28, ry = house.m_nY + 76;  // row 0: service 2
    EXPECT_TRUE(Drew(bx + 42, ry, 0xFFFFFFFF, "M5160 M52111")) << "level 0, as opened";

    ReceivePacket(net_, 0x0D38, PacketWriter().U32(0));
    Frame(house);
    EXPECT_TRUE(Drew(bx + 42, ry, 0xFFFFFFFF, "M5160 M52112"))
        << testing::PrintToString(TextLines());
}

}  // namespace
}  // namespace ui_test
