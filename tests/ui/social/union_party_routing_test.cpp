// The union settings window and overview driven by the window manager's frame: clicks on the
// real windows turn into the requests, boxes and settings the manager applies.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "tests/ui/framework/window_manager_frame_fixture.h"
#include "tests/ui/social/union_party_fixture.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/social/union_party_set.h"
#include "ui/social/union_party_whole.h"

namespace ui_test {
namespace {

using W = WindowClass;

// Follows a click through the whole chain: the window manager's input routing hands it to the real
// settings window, and the manager turns the window's result into a request, a notice box or a
// changed setting. SetUp registers the real windows' creators, and a test then calls Ready for the
// manager and Open for the way through the target menu. Sent returns the requests as hex text and
// empties the record, so a test calls it once just before the step it is about to check.
class UnionRoutingTest : public WindowManagerFrameTest {
protected:
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        SystemMessages().Set(6511, u"M6511");
        SystemMessages().Set(6512, u"M6512");
        CWindowCreators::Get().Register(W::UnionPartySet, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CUnionPartySetWindow>());
        });
        CWindowCreators::Get().Register(W::UnionPartyWhole, [](int32_t) {
            return std::unique_ptr<CWindow>(std::make_unique<CUnionPartyWholeWindow>());
        });
        g_GameData.m_CharId = 1;
    }
    // Looks the window up afresh on each call. The cast to a reference throws std::bad_cast if the
    // manager holds something other than the real window.
    CUnionPartySetWindow& SetUpWindow() {
        return dynamic_cast<CUnionPartySetWindow&>(
            *Manager().Find<CUnionPartySet>(WindowClass::UnionPartySet));
    }
    // A press and a release at (x, y), each a routing frame, then a quiet frame.
    void ClickAt(int32_t x, int32_t y) {
        g_Cursor.m_nX = x;
        g_Cursor.m_nY = y;
        // The previous and current button states are both set by hand, because a press or a
        // release is a change between two frames. The last frame leaves the button up, ready for
        // the next click.
        g_Input.m_nPrevLButton = kButtonUp;
        g_Input.m_nLButton = kButtonPressed;
        Manager().ProcessInputRouting();
        g_Input.m_nPrevLButton = kButtonPressed;
        g_Input.m_nLButton = kButtonReleased;
        Manager().ProcessInputRouting();
        g_Input.m_nPrevLButton = kButtonReleased;
        g_Input.m_nLButton = kButtonUp;
        Manager().ProcessInputRouting();
    }
    // Boxes are placed relative to the window, and 8 pixels in from the corner lands inside the
    // box.
    void ClickBox(int box) {
        const CUnionPartySetWindow& w = SetUpWindow();
        ClickAt(w.m_nX + kUnionSettingBoxes[box][0] + 8, w.m_nY + kUnionSettingBoxes[box][1] + 8);
    }
    void ClickOk() { ClickAt(SetUpWindow().m_nX + 380 + 30, SetUpWindow().m_nY + 402 + 14); }
    void ClickCancel() { ClickAt(SetUpWindow().m_nX + 467 + 30, SetUpWindow().m_nY + 402 + 14); }
    // The set-up opened from the target menu's command (6500 a new union, 6503 edit).
    void Open(int32_t command) {
        g_GameData.m_TargetMenuRequest = 1;
        g_GameData.m_TargetMenuTarget = 5;
        // The first call opens the popup menu and the second picks up the scripted command, so the
        // result must be set between them. A failed ASSERT leaves only this helper and not the
        // test that called it.
        Manager().ProcessTargetMenu();
        ASSERT_NE(Manager().Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu), nullptr);
        Script().results[W::TargetPopupMenu] = {command};
        Manager().ProcessTargetMenu();
        ASSERT_EQ(g_GameData.m_UnionSetUpShown, 1);
    }
    // The player in a union with its role and division type 1.
    static void InUnion(int32_t role, uint8_t autoJoin) {
        g_GameData.m_InUnion = 1;
        g_GameData.m_UnionRole = role;
        g_GameData.m_UnionDivType = 1;
        g_GameData.m_UnionAutoJoin = autoJoin;
    }
    static void Party() {
        // Id 1 is the player, as set in SetUp, and 5 is the target that Open uses.
        for (uint32_t id : {1u, 5u, 6u}) {
            auto* member = new PARTY_DATA{};
            member->memberId = id;
            g_GameData.m_PartyList.Add(member);
        }
    }
};

TEST_F(UnionRoutingTest, ANewUnionOfTypeTwoWithAutoJoinConfirmed) {
    Ready();
    Party();
    Open(6500);
    ClickBox(1);
    // Ticking auto join raises a question box. Its first button confirms, and the box has to be
    // gone before OK can be clicked.
    ClickBox(3);
    ModalMessageBox* box = SetUpWindow().m_pMessage.get();
    ASSERT_NE(box, nullptr);
    ClickAt(box->m_First.m_nX + 5, box->m_First.m_nY + 5);
    ASSERT_EQ(SetUpWindow().m_pMessage, nullptr);
    Sent();
    ClickOk();
    // The last four bytes are the division type as a little-endian number, here 2 for box 1.
    EXPECT_EQ(Sent(), std::vector<std::string>{"0e0b010102000000"});
    EXPECT_EQ(g_GameData.m_UnionSetUpShown, 0);
    EXPECT_EQ(g_GameData.m_UnionWindowVisible, 1u);
}

TEST_F(UnionRoutingTest, TheLeaderChangingOnlyTheTypeSendsOnlyTheType) {
    Ready();
    // The union starts with type 1 and auto join on. Auto join is left alone, so no request may go
    // out for it; box 2 stands for type 4, the number in the request.
    InUnion(0, 1);
    Open(6503);
    ClickBox(2);
    Sent();
    ClickOk();
    EXPECT_EQ(Sent(), std::vector<std::string>{"0f0b04000000"});
}

TEST_F(UnionRoutingTest, AMembersOkAppliesOnlyTheViewOptions) {
    Ready();
    InUnion(2, 0);
    g_GameData.m_UnionWindowVisible = 1;
    Open(6503);
    // A plain member may not change the type or auto join, so boxes 0 and 3 do nothing and no
    // question appears. Box 4, the overview's visibility, is a personal option and is saved to the
    // INI file.
    ClickBox(0);
    ClickBox(3);
    ClickBox(4);
    EXPECT_EQ(SetUpWindow().m_pMessage, nullptr);
    Sent();
    ClickOk();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_GameData.m_UnionWindowVisible, 0u);
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, "UNIONPARTY", "UNION_WINODW_VISIBLE",
                                  ""),
              "FALSE");
}

TEST_F(UnionRoutingTest, NoDivisionTypeAsksForOneAndSendsNothing) {
    CWindowManager& manager = Ready();
    Party();
    Open(6500);
    Sent();
    ClickOk();
    EXPECT_TRUE(Sent().empty());
    // The notice box belongs to the manager, not to the settings window, which stays open so that
    // a type can still be chosen.
    ASSERT_NE(manager.m_pUnionNoticeBox, nullptr);
    EXPECT_EQ(manager.m_pUnionNoticeBox->m_Body.m_Runs.front().text, u"M6511");
    EXPECT_EQ(g_GameData.m_UnionSetUpShown, 1);
}

TEST_F(UnionRoutingTest, MovesFromTheGrid) {
    Ready();
    Party();
    g_GameData.CopyPartyIntoUnion();
    g_GameData.m_InUnion = 1;
    g_GameData.m_UnionSetUpShown = 1;
    const CUnionPartySetWindow& w = SetUpWindow();
    // Slots run down the columns, six to each. Slot 11 is column 1, row 5, which gives the offset
    // (137, 265) with the 5 pixel inset.
    const auto cell = [&](int32_t slot) {
        return std::pair{w.m_nX + 21 + 111 * (slot / 6) + 5, w.m_nY + 80 + 36 * (slot % 6) + 5};
    };
    // An empty slot onto an empty slot.
    g_GameData.m_UnionPickedSlot = 10;
    Sent();
    ClickAt(cell(11).first, cell(11).second);
    // After the two leading bytes come the slots as little-endian numbers, from 10 (0a) to 11
    // (0b).
    EXPECT_EQ(Sent(), std::vector<std::string>{"120b0a0000000b000000"});
    // The picked slot again cancels the move.
    g_GameData.m_UnionPickedSlot = 2;
    ClickAt(cell(2).first, cell(2).second);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_GameData.m_UnionPickedSlot, -1);
    // The copied party fills the slots in order, so slot 2 holds the third member, id 6.
    EXPECT_EQ(g_GameData.m_TargetIdNow, 6u) << "the member there became the target";
}

TEST_F(UnionRoutingTest, CancelPutsBackTheTransparencyOrDropsTheGatheredMembers) {
    CWindowManager& manager = Ready();
    auto& overview = dynamic_cast<CUnionPartyWholeWindow&>(
        *manager.Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole));
    InUnion(0, 0);
    // Set before the window opens, so that opening has a known transparency to remember for
    // Cancel.
    overview.m_fAlpha = 0.8f;
    Open(6503);
    const CUnionPartySetWindow& w = SetUpWindow();
    // A press close to the left end of the track, which moves the slider down.
    ClickAt(w.m_nX + 286 + 3, w.m_nY + 355 + 14);
    EXPECT_LT(overview.m_fAlpha, 0.8f) << "the slider shows at once";
    ClickCancel();
    EXPECT_FLOAT_EQ(overview.m_fAlpha, 0.8f);
    EXPECT_EQ(g_GameData.m_UnionSetUpShown, 0);

    g_GameData.m_InUnion = 0;
    Party();
    Open(6500);
    // Outside a union, opening the set-up gathers the three party members into the union's map.
    // Cancel has to empty it again, as no union came of it.
    EXPECT_EQ(g_GameData.m_PartyMap.Size(), 3u);
    ClickCancel();
    EXPECT_TRUE(g_GameData.m_PartyMap.Empty());
}

}  // namespace
}  // namespace ui_test
