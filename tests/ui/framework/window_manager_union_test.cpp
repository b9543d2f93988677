// The union windows as the window manager drives them: the target menu's commands that start or
// edit a union fill the set-up window from the game state, and the set-up and list windows'
// results apply, cancel, move members and open the member menu.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/framework/window_manager_frame_fixture.h"
#include "ui/framework/window/modal_message_box.h"

namespace ui_test {
namespace {

using W = WindowClass;

// Each test prepares g_GameData and the window fields, scripts the answer a window will give, and
// lets the manager act on it through ProcessTargetMenu or one routed frame. Outgoing packets are
// compared as hex text. Reading them with Sent() also empties the record, so a bare Sent() call
// discards what came before the step under test.
class UnionWindowsTest : public WindowManagerFrameTest {
protected:
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        // Gives message 6511 a recognisable text, by which the apply test identifies the notice
        // box.
        SystemMessages().Set(6511, u"M6511");
        g_GameData.m_CharId = 1;
    }

    static PARTY_DATA* Member(uint32_t id, const char* name, size_t buffs) {
        auto* member = new PARTY_DATA{};
        member->memberId = id;
        // The record is zeroed and one byte is held back, so even a name that is too long stays
        // terminated.
        std::strncpy(member->name, name, sizeof member->name - 1);
        member->hp = 100 + id;
        for (size_t i = 0; i < buffs; ++i) {
            member->buffs.Add(new PARTY_BUFF{});
        }
        return member;
    }
    // The party list of the player (1) and two others, the second with two buffs.
    static void Party() {
        g_GameData.m_PartyList.Add(Member(1, "Me", 0));
        g_GameData.m_PartyList.Add(Member(5, "Ann", 0));
        g_GameData.m_PartyList.Add(Member(6, "Bob", 2));
    }
    // A command chosen from an open target menu.
    void Command(CWindowManager& manager, int32_t command) {
        // Request 1 asks for the menu. The first ProcessTargetMenu call opens it, and only then is
        // there a window whose scripted answer the second call can pick up, so the two calls
        // cannot be merged.
        g_GameData.m_TargetMenuRequest = 1;
        g_GameData.m_TargetMenuTarget = 5;
        manager.ProcessTargetMenu();
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(manager.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu), nullptr);
        Script().results[W::TargetPopupMenu] = {command};
        manager.ProcessTargetMenu();
    }
    // One routing frame in which the window answers r.
    int32_t Result(W window, int r) {
        // The answer must be in place before the frame runs. The frame's own return value is
        // passed on, and the move test uses it to check that the frame was consumed.
        Script().results[window] = {r};
        return Frame();
    }
};

TEST_F(UnionWindowsTest, StartingAUnionCopiesThePartyAndOpensAFreshSetUp) {
    CWindowManager& manager = Ready();
    Party();
    CUnionPartySet& setUp = *manager.Find<CUnionPartySet>(WindowClass::UnionPartySet);
    // Leftovers from an earlier set-up: the boxes are ticked beforehand so that the checks below
    // prove they are cleared on opening and were not merely empty.
    std::memset(setUp.m_DivisionTicked, 1, sizeof setUp.m_DivisionTicked);
    setUp.m_AutoJoinTicked = 1;
    // The slider works in percent, so this alpha of 0.6 has to appear there as 60.
    manager.Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fAlpha = 0.6f;
    Command(manager, 6500);

    const CMap<unsigned long, PARTY_DATA>& map = g_GameData.m_PartyMap;
    ASSERT_EQ(map.Size(), 3u);
    // The map is keyed by slot number in the order of the party list, not by member id: slot 0
    // holds member 1 and slot 2 holds member 6.
    EXPECT_EQ(map.Find(0)->memberId, 1u);
    EXPECT_EQ(map.Find(2)->memberId, 6u);
    EXPECT_STREQ(map.Find(2)->name, "Bob");
    EXPECT_EQ(map.Find(2)->buffs.Size(), 2u) << "the buffs are copied with the member";
    EXPECT_NE(map.Find(2), g_GameData.m_PartyList.FindBy(6u, [](const PARTY_DATA& m) {
        return m.memberId;
    })) << "a copy, not the party's record";
    EXPECT_EQ(g_GameData.m_PartyList.Size(), 3u) << "the party stays";

    EXPECT_EQ(setUp.m_DivisionTicked[0] + setUp.m_DivisionTicked[1] + setUp.m_DivisionTicked[2], 0);
    EXPECT_EQ(setUp.m_AutoJoinTicked, 0);
    EXPECT_EQ(setUp.m_ListTicked, 1);
    EXPECT_FLOAT_EQ(setUp.m_fAlphaSlider, 60.0f);
    EXPECT_EQ(g_GameData.m_UnionSetUpShown, 1);
    EXPECT_EQ(setUp.m_nZIndex, 0) << "brought to the front";
    // Starting a union only fills local state; the server hears of it when the set-up is applied.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(UnionWindowsTest, EditingTheUnionTicksItsSettingsAndRemembersTheListAlpha) {
    struct Case {
        uint32_t divisionType;
        uint8_t autoJoin, listShown;
        uint8_t ticked[3];
    };
    // Types 1, 2 and 4 tick the first, second and third box. They are compared as whole values,
    // not as bits: type 3 ticks nothing, where a mask would tick the first two.
    for (const Case& c : {Case{1, 0, 0, {1, 0, 0}}, Case{2, 1, 1, {0, 1, 0}},
                          Case{4, 1, 0, {0, 0, 1}}, Case{3, 0, 1, {0, 0, 0}}}) {
        SCOPED_TRACE(c.divisionType);
        m_manager.reset();
        CWindowManager& manager = Ready();
        g_GameData.m_InUnion = 1;
        g_GameData.m_UnionDivType = c.divisionType;
        g_GameData.m_UnionAutoJoin = c.autoJoin;
        g_GameData.m_UnionWindowVisible = c.listShown;
        manager.Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fAlpha = 0.4f;
        // Differs from the current 0.4 so that the overwrite is visible. Opening the editor stores
        // the current alpha here, and cancelling later restores it from this field.
        manager.Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fSavedAlpha = 1.0f;
        Command(manager, 6503);
        const CUnionPartySet& setUp = *manager.Find<CUnionPartySet>(WindowClass::UnionPartySet);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(setUp.m_DivisionTicked[i], c.ticked[i]) << i;
        }
        EXPECT_EQ(setUp.m_AutoJoinTicked, c.autoJoin);
        EXPECT_EQ(setUp.m_ListTicked, c.listShown);
        EXPECT_FLOAT_EQ(manager.Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole)->m_fSavedAlpha,
                        0.4f);
        EXPECT_FLOAT_EQ(setUp.m_fAlphaSlider, 40.0f);
        EXPECT_EQ(g_GameData.m_UnionSetUpShown, 1);
        EXPECT_EQ(setUp.m_nZIndex, 0);
    }
}

// Apply (4): a new union is created with the first ticked division type; an existing one sends
// only what changed, and only its leader may change it; nothing ticked asks for a type.
TEST_F(UnionWindowsTest, ApplyingTheSetUpSendsWhatTheUnionNeeds) {
    struct Case {
        std::string what;
        uint8_t inUnion;
        int32_t role;
        uint8_t ticked[3];
        uint8_t autoJoin;
        std::vector<std::string> sent;
        bool asksForAType;
    };
    // Role 0 is the leader. The existing union starts with type 1 and no auto-join, so ticking the
    // first box alone sends nothing. In the packet for a new union the fourth byte is auto-join
    // and the last four are the type, low byte first: 01 and 02000000 for type 2 with auto-join.
    // Type and auto-join changes travel as separate packets, the type first. A plain member is
    // never asked for a type, even with no box ticked.
    const std::vector<Case> cases = {
        {"nothing ticked", 0, -1, {0, 0, 0}, 0, {}, true},
        {"a new union of type 2 with auto-join", 0, -1, {0, 1, 0}, 1, {"0e0b010102000000"},
         false},
        {"the first ticked box wins", 0, -1, {1, 0, 1}, 0, {"0e0b010001000000"}, false},
        {"the leader changes the type only", 1, 0, {0, 0, 1}, 0, {"0f0b04000000"}, false},
        {"the leader changes both", 1, 0, {0, 1, 0}, 1, {"0f0b02000000", "100b01"}, false},
        {"the leader changes nothing", 1, 0, {1, 0, 0}, 0, {}, false},
        {"a member changes nothing, even with nothing ticked", 1, 2, {0, 0, 0}, 1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_manager.reset();
        CWindowManager& manager = Ready();
        g_GameData.m_InUnion = c.inUnion;
        g_GameData.m_UnionRole = c.role;
        g_GameData.m_UnionDivType = 1;
        g_GameData.m_UnionAutoJoin = 0;
        g_GameData.m_UnionSetUpShown = 1;
        g_GameData.m_UnionWindowVisible = 0;
        CUnionPartySet& setUp = *manager.Find<CUnionPartySet>(WindowClass::UnionPartySet);
        std::memcpy(setUp.m_DivisionTicked, c.ticked, 3);
        setUp.m_AutoJoinTicked = c.autoJoin;
        // The list box is ticked while the list is hidden, so a change of m_UnionWindowVisible
        // shows whether the set-up was really applied.
        setUp.m_ListTicked = 1;
        // Drops packets recorded while the manager was made ready.
        Sent();
        Result(W::UnionPartySet, 4);
        EXPECT_EQ(Sent(), c.sent);
        if (c.asksForAType) {
            ASSERT_NE(manager.m_pUnionNoticeBox, nullptr);
            const std::vector<STATIC_TEXT_RUN>& runs = manager.m_pUnionNoticeBox->m_Body.m_Runs;
            ASSERT_FALSE(runs.empty());
            EXPECT_EQ(runs.front().text, u"M6511");
            EXPECT_EQ(g_GameData.m_UnionSetUpShown, 1) << "the set-up stays open";
            EXPECT_EQ(g_GameData.m_UnionWindowVisible, 0);
            // A refused apply stops before anything is stored, so the player can tick a type and
            // try again.
            EXPECT_FALSE(Logged("UnionPartyWhole SaveSettings"));
        } else {
            // Closing the set-up and applying the list box do not depend on a packet: this also
            // holds for a leader who changed nothing and for a plain member.
            EXPECT_EQ(manager.m_pUnionNoticeBox, nullptr);
            EXPECT_EQ(g_GameData.m_UnionSetUpShown, 0);
            EXPECT_EQ(g_GameData.m_UnionWindowVisible, 1) << "the list box is applied";
            EXPECT_TRUE(Logged("UnionPartyWhole SaveSettings"));
        }
    }
}

TEST_F(UnionWindowsTest, CancelAndTheAlphaSlider) {
    CWindowManager& manager = Ready();
    CUnionPartyWhole& list = *manager.Find<CUnionPartyWhole>(WindowClass::UnionPartyWhole);
    manager.Find<CUnionPartySet>(WindowClass::UnionPartySet)->m_fAlphaSlider = 25.0f;
    // Answer 6 reports the slider, whose percentage becomes the list's alpha at once: 25 / 100 =
    // 0.25.
    Result(W::UnionPartySet, 6);
    EXPECT_FLOAT_EQ(list.m_fAlpha, 0.25f);

    // Without a union the members gathered for it are dropped.
    Party();
    g_GameData.CopyPartyIntoUnion();
    g_GameData.m_UnionSetUpShown = 1;
    // Answer 5 cancels. With no union the alpha already dragged to 0.25 is kept; only an existing
    // union has a stored value to go back to.
    Result(W::UnionPartySet, 5);
    EXPECT_EQ(g_GameData.m_UnionSetUpShown, 0);
    EXPECT_TRUE(g_GameData.m_PartyMap.Empty());
    EXPECT_FLOAT_EQ(list.m_fAlpha, 0.25f);

    // In a union the list's alpha goes back and the members stay.
    g_GameData.CopyPartyIntoUnion();
    g_GameData.m_InUnion = 1;
    list.m_fSavedAlpha = 0.9f;
    Result(W::UnionPartySet, 5);
    EXPECT_FLOAT_EQ(list.m_fAlpha, 0.9f);
    EXPECT_EQ(g_GameData.m_PartyMap.Size(), 3u);
}

// A move goes from the picked slot to the selected one: the set-up window between any two slots,
// the list window only when one of them holds a member; a slot onto itself cancels the pick.
TEST_F(UnionWindowsTest, MovingBetweenSlotsSendsThePickedAndTheSelectedSlot) {
    struct Case {
        std::string what;
        int32_t picked, selected;
        std::vector<std::string> setUpSent, listSent;
        int32_t setUpPickAfter, listPickAfter;
    };
    // The packet carries the picked slot and then the selected one, each as four bytes with the
    // low byte first: 1 onto 10 is 01000000 0a000000. Party() fills slots 0 to 2, so 10, 11 and 12
    // are empty. After a sent move the pick is kept, while a move that is not sent resets it to
    // -1. The two windows differ only for empty onto empty.
    const std::vector<Case> cases = {
        {"a member onto another", 1, 2, {"120b0100000002000000"}, {"120b0100000002000000"}, 1, 1},
        {"a member onto an empty slot", 1, 10, {"120b010000000a000000"},
         {"120b010000000a000000"}, 1, 1},
        {"an empty slot onto a member", 12, 0, {"120b0c00000000000000"},
         {"120b0c00000000000000"}, 12, 12},
        {"an empty slot onto an empty slot", 10, 11, {"120b0a0000000b000000"}, {}, 10, -1},
        {"onto itself", 2, 2, {}, {}, -1, -1},
    };
    for (W window : {W::UnionPartySet, W::UnionPartyWhole}) {
        const bool setUp = window == W::UnionPartySet;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + (setUp ? " (set-up)" : " (list)"));
            m_manager.reset();
            Ready();
            // Party() appends, so members of the case before must go first or they would fill
            // slots that the cases take to be empty.
            g_GameData.m_PartyList.DeleteAll();
            Party();
            g_GameData.CopyPartyIntoUnion();
            g_GameData.m_UnionPickedSlot = c.picked;
            g_GameData.m_UnionSelectedSlot = c.selected;
            Sent();
            // The frame counts as handled even when no packet results from the move.
            EXPECT_EQ(Result(window, 3), 1);
            EXPECT_EQ(Sent(), setUp ? c.setUpSent : c.listSent);
            EXPECT_EQ(g_GameData.m_UnionPickedSlot, setUp ? c.setUpPickAfter : c.listPickAfter);
        }
    }
}

TEST_F(UnionWindowsTest, TheMemberMenuOpensForTheSelectedSlotsMemberAtTheMouse) {
    CWindowManager& manager = Ready();
    Party();
    g_GameData.CopyPartyIntoUnion();
    g_Cursor.m_nX = 400;
    g_Cursor.m_nY = 300;
    // Slot 2 holds member 6, the id expected in the log. The menu is placed ten pixels left of and
    // above the cursor, so 400, 300 becomes 390, 290.
    g_GameData.m_UnionSelectedSlot = 2;
    g_GameData.m_UnionRole = 2;
    Result(W::UnionPartyWhole, 2);
    EXPECT_TRUE(Logged("TargetPopupMenu OpenByKind 2 6 390 290"));
    EXPECT_EQ(g_GameData.m_TargetMenuRequest, 2);

    // A member of the union gets no menu for an empty slot; the leader gets one for id 0.
    manager.CloseTargetMenu();
    g_GameData.m_UnionSelectedSlot = 20;
    Result(W::UnionPartySet, 2);
    EXPECT_EQ(manager.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu), nullptr);
    EXPECT_EQ(g_GameData.m_TargetMenuRequest, 0);
    // Same empty slot, but role 0 now, so the role alone decides whether the menu opens.
    g_GameData.m_UnionRole = 0;
    Result(W::UnionPartySet, 2);
    EXPECT_TRUE(Logged("TargetPopupMenu OpenByKind 2 0 390 290"));

    // A menu that cannot open leaves no request behind.
    manager.CloseTargetMenu();
    // The leader on the empty slot would get a menu, as just shown, so the refusal comes from the
    // window itself. Both the window and the request must be gone, or the manager would keep a
    // request with no menu to answer it.
    Script().menuOpens = false;
    Result(W::UnionPartyWhole, 2);
    EXPECT_EQ(manager.Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu), nullptr);
    EXPECT_EQ(g_GameData.m_TargetMenuRequest, 0);
}

// The menu's union commands act on the member in the selected slot; "move" picks that slot.
TEST_F(UnionWindowsTest, TheMenusUnionCommandsTakeTheSelectedSlotsMember) {
    CWindowManager& manager = Ready();
    Party();
    g_GameData.CopyPartyIntoUnion();
    g_GameData.m_InUnion = 1;
    g_GameData.m_UnionSelectedSlot = 1;
    Sent();
    // Slot 1 holds member 5, whose id ends both packets as 05000000.
    Command(manager, 6507);
    Command(manager, 6509);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"170b05000000", "1a0b05000000"}));
    // This command only marks slot 1 as the source of a move. The packet follows once a target
    // slot is chosen, so the final check for no packets covers this step as well as the empty
    // slot.
    Command(manager, 6506);
    EXPECT_EQ(g_GameData.m_UnionPickedSlot, 1);
    g_GameData.m_UnionSelectedSlot = 7;  // empty
    Command(manager, 6508);
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace ui_test
