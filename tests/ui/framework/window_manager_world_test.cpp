// What the world's control step asks of the windows, answered by the window manager itself: each
// request of the world reaches its window, a right click on the selected player opens the player
// menu on the next routed frame, and a move to another game server holds the world's input.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/input/input_hooks.h"
#include "app/program/program_state.h"
#include "tests/ui/framework/window_manager_frame_fixture.h"
#include "ui/character/party_mini_bar.h"
#include "ui/quest/target_popup_menu.h"
#include "world/entity/character.h"
#include "world/input/world_windows.h"
#include "world/world_mgr.h"

namespace ui_test {
namespace {

class WorldRequestsTest : public WindowManagerFrameTest {
protected:
    static constexpr uint32_t kMe = 1, kOther = 400;

    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        // The program's own party bar and player menu.
        CWindowCreators::Get().Register(WindowClass::PartyMiniBar, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CPartyMiniBar>());
        });
        CWindowCreators::Get().Register(WindowClass::TargetPopupMenu, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CTargetMenu>());
        });
        g_GameData.m_CharId = kMe;
        g_GameData.m_CharCountry = 0;
        me_ = Add(kMe, {0.0f, 1.0f, 0.0f});
        me_->ownPlayer = 1;
        g_WorldMgr.myCharacter = me_;
        // As the world's factory installs it at each world load.
        SetWorldWindows(&Ready());
    }
    void TearDown() override {
        InGameTransition = 0;
        ResetInputHooks();
        g_WorldMgr.myCharacter = nullptr;
        for (uint32_t id : added_) {
            g_WorldMgr.characters.Erase(id);
        }
        g_WorldMgr.zoneMovePending = 0;
        g_WorldMgr.moveState = 2;
        WindowManagerFrameTest::TearDown();
    }
    CCharacter* Add(uint32_t id, plat::math::Vec3 at) {
        auto character = std::make_unique<CCharacter>();
        character->objectId = id;
        character->country = 0;
        character->visible = 1;
        character->position[0] = at.x;
        character->position[1] = at.y;
        character->position[2] = at.z;
        added_.push_back(id);
        return g_WorldMgr.AddCharacter(std::move(character));
    }

    CCharacter* me_ = nullptr;
    std::vector<uint32_t> added_;
};

TEST_F(WorldRequestsTest, EveryRequestOfTheWorldReachesTheManagersWindows) {
    CWindowManager& m = Manager();
    IWorldWindows& world = WorldWindows();
    ASSERT_EQ(&world, static_cast<IWorldWindows*>(&m));

    // The scene's transition.
    for (int32_t transition : {0, 1, 3, 6}) {
        InGameTransition = transition;
        EXPECT_EQ(world.SceneSubState(), transition);
    }
    InGameTransition = 1;

    // The NPC shop.
    m.Find<CShop>(WindowClass::Shop)->m_bShown = 0;
    EXPECT_FALSE(world.ShopShown());
    m.Find<CShop>(WindowClass::Shop)->m_bShown = 1;
    m.Find<CShop>(WindowClass::Shop)->m_nX = 100;
    m.Find<CShop>(WindowClass::Shop)->m_nY = 100;
    m.Find<CShop>(WindowClass::Shop)->m_nWidth = 50;
    m.Find<CShop>(WindowClass::Shop)->m_nHeight = 50;
    EXPECT_TRUE(world.ShopShown());
    EXPECT_TRUE(world.ShopUnderMouse(120, 120));
    EXPECT_FALSE(world.ShopUnderMouse(20, 120));

    // The NPC dialogue.
    m.Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_bShown = 0;
    EXPECT_FALSE(world.DialogueWindowShown());
    world.OpenDialogueWindow();
    EXPECT_TRUE(world.DialogueWindowShown());

    // The party bar's row, made by the first routed frame.
    auto* bar = dynamic_cast<CPartyMiniBar*>(m.Find<CPartyBar>(WindowClass::PartyMiniBar));
    ASSERT_NE(bar, nullptr);
    world.SetPartyRow(1);
    EXPECT_EQ(bar->m_nSelected, 1);
    world.SetPartyRow(-1);
    EXPECT_EQ(bar->m_nSelected, -1);

    // The player menu: asked now, opened at the mouse by the next routed frame.
    Add(kOther, {0.0f, 1.0f, 3.0f});
    world.OpenPlayerMenu(kOther);
    EXPECT_EQ(g_GameData.m_TargetMenuRequest, 1);
    EXPECT_EQ(g_GameData.m_TargetMenuTarget, kOther);
    g_Cursor.m_nX = 300;
    g_Cursor.m_nY = 200;
    Frame();
    ASSERT_NE(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu), nullptr);
    EXPECT_EQ(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->m_nTargetId, kOther);
    EXPECT_EQ(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->m_nX, 290);
    EXPECT_EQ(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->m_nY, 190);
    EXPECT_EQ(g_GameData.m_TargetMenuRequest, 2);

    // The guild masters' reach and the dungeon's gates (without its window: none).
    EXPECT_FALSE(world.AreRivalGuildMasters(kOther, kMe));
    EXPECT_EQ(world.FindGateGroup(5, 77), -1);
    world.OpenGateDialog(0, 4242);

    // A deleted manager lets the world go.
    m_manager.reset();
    EXPECT_NE(&WorldWindows(), static_cast<IWorldWindows*>(&m));
    EXPECT_FALSE(WorldWindows().ShopShown());
}

TEST_F(WorldRequestsTest, ARightClickOnTheSelectedPlayerOpensThePlayerMenu) {
    CWindowManager& m = Manager();
    Add(kOther, {0.0f, 1.0f, 5.0f});
    // The camera behind the player, the mouse ray along +z at the other player's height.
    g_WorldMgr.camera.m_vEye = {0.0f, 1.0f, -10.0f};
    g_WorldMgr.camera.m_vLookAt = {0.0f, 1.0f, 0.0f};
    g_WorldMgr.pickOrigin = {0.0f, 0.8f, -10.0f};
    g_WorldMgr.pickDirection = {0.0f, 0.0f, 1.0f};
    g_Cursor.m_nX = 500;
    g_Cursor.m_nY = 400;

    struct Case {
        const char* name;
        uint32_t selected;
        bool opens;
    };
    for (const Case& c : {Case{"another target", 7, false}, Case{"the selected player", kOther, true}}) {
        SCOPED_TRACE(c.name);
        me_->targetId = c.selected;
        g_WorldMgr.RightClickPlayer();
        Frame();
        ASSERT_EQ(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu) != nullptr, c.opens);
        if (c.opens) {
            EXPECT_EQ(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->m_nTargetId, kOther);
            EXPECT_EQ(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->m_nX, 490);
            EXPECT_EQ(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->m_nY, 390);
            EXPECT_EQ(g_GameData.m_TargetMenuRequest, 2);
            EXPECT_EQ(g_GameData.m_TargetKind, 2u);
        }
    }
}

// A right click on a row of the party bar opens the menu of the member on that row, whatever
// row the party keys chose before.
TEST_F(WorldRequestsTest, ARightClickOnThePartyBarOpensTheMenuOfThatMember) {
    CWindowManager& m = Manager();
    g_GameData.m_InParty = 1;
    g_GameData.m_PartyLeaderId = kMe;
    for (const uint32_t id : {kMe, 500u, 600u}) {
        auto* member = new PARTY_DATA;
        member->memberId = id;
        g_GameData.m_PartyList.Add(member);
    }
    auto* bar = dynamic_cast<CPartyMiniBar*>(m.Find<CPartyBar>(WindowClass::PartyMiniBar));
    ASSERT_NE(bar, nullptr);
    WorldWindows().SetPartyRow(1);  // F2 chose the second member
    Frame();                        // the bar reports the changed row
    g_Cursor.m_nX = bar->m_nX + 20;
    g_Cursor.m_nY = bar->m_nY + CPartyMiniBar::kRowStep * 2 + 10;
    g_Input.m_nRButton = kButtonPressed;
    Frame();
    g_Input.m_nRButton = kButtonUp;
    EXPECT_EQ(bar->m_nSelected, 2);
    ASSERT_NE(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu), nullptr);
    EXPECT_EQ(m.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu)->m_nTargetId, 600u);
    EXPECT_EQ(g_GameData.m_TargetMenuRequest, 2);

    // A button held over the bar keeps the frame from the world; over no row it does not.
    m.CloseTargetMenu();
    g_Input.m_nLButton = kButtonHeld;
    EXPECT_EQ(Frame(), 1);
    g_Cursor.m_nX = bar->m_nX + 300;
    bar->m_nLastReported = bar->m_nSelected;
    EXPECT_EQ(Frame(), 0);
    g_Input.m_nLButton = kButtonUp;
    g_GameData.m_PartyList.DeleteAll();
}

TEST_F(WorldRequestsTest, AMoveToAnotherGameServerHoldsTheWorldsInput) {
    // An inactive game window stops the player, which shows whether the step ran at all.
    GetInputHooks().isApplicationActive = [] { return false; };
    struct Case {
        int32_t transition;
        int32_t moveStateAfter;
    };
    for (const Case& c : {Case{6, 1}, Case{1, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.transition);
        InGameTransition = c.transition;
        g_WorldMgr.moveState = 1;
        EXPECT_EQ(g_WorldMgr.HandleMouseInput(false), 1);
        EXPECT_EQ(g_WorldMgr.moveState, c.moveStateAfter);
    }
}

}  // namespace
}  // namespace ui_test
