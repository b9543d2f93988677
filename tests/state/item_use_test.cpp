// Whether the player may use an item, and what using one does: requests, target picks through
// the UI mode, and refusals.

#include <string>

#include "tests/state/items_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// The tests act on one item in bag 1, slot 0, and a player of level 30 with job 2. They judge a
// use by three things: the return value, the lines and sounds it causes, and the requests sent.
// The return value alone is not enough, since 0 comes back both when a request goes out and in
// several cases where nothing is sent.
class ItemUseTest : public ItemsTest {
protected:
    ItemUseTest() {
        g_GameData.m_Level = 30;
        g_GameData.m_Job = 2;
    }
    // One item in bag 1, slot 0, with its table row.
    void Item(NamedRow row, uint8_t type = 100, uint8_t typeId = 5) {
        row["itemtype"] = type;
        row["itemtypeid"] = typeId;
        // Opens the item to the six jobs unless the row says otherwise: try_emplace keeps a value
        // that is already there, such as the patrolrogue 0 of the job refusal case.
        for (const char* job : {"attackfighter", "defensefighter", "patrolrogue", "shootrogue",
                                "attackmage", "defensemage"}) {
            row.try_emplace(job, 1);
        }
        Build().ItemRows({row}).Item(1, 0, type, typeId);
    }
    std::vector<uint16_t> SentOpcodes() const {
        std::vector<uint16_t> out;
        for (const auto& r : SentRequests()) {
            // The opcode is in the first two bytes, low byte first: 0x0A, 0x05 becomes 0x050A. The
            // shift binds tighter than the or, so no parentheses are needed.
            out.push_back(static_cast<uint16_t>(r[0] | r[1] << 8));
        }
        return out;
    }
};

// Each row breaks one rule and must give exactly one line. Level 31 is one above the player's 30,
// and patrolrogue 0 shuts out job 2. The sex rule differs from the others in its line type, 13
// instead of 5.
TEST_F(ItemUseTest, UsabilityRefusalsNameTheirRule) {
    struct Case {
        const char* what;
        NamedRow row;
        int32_t message;
        int32_t type;
    };
    const Case cases[] = {
        {"level", {{"level", 31}}, 311, 5},
        {"condition on the level", {{"usecontype", 1}}, 311, 5},
        {"condition on the record count", {{"usecontype", 2}}, 311, 5},
        {"race", {{"country", 2}}, 246, 5},
        {"mode", {{"grow", 1}}, 247, 5},
        {"sex", {{"special", 65}}, 5423, 13},
        {"job", {{"patrolrogue", 0}}, 248, 5},
    };
    for (const Case& c : cases) {
        Clear();
        // Only the race case gets race 3, which does not fit country 2; the other cases keep race
        // 0 so that their own rule is the one that refuses.
        g_GameData.m_Race = c.message == 246 ? 3 : 0;
        g_GameData.m_Mode = 0;
        g_GameData.m_Bags[1][0].values[3] = 40;
        Item(c.row);
        // The slot comes first here and the bag second, the reverse of UseInventoryItem(1, 0).
        EXPECT_FALSE(g_GameData.CheckItemUsable(0, 1)) << c.what;
        TakeSounds();
        EXPECT_EQ(m_lines, (std::vector<Line>{{c.message, 33, c.type}})) << c.what;
        EXPECT_EQ(m_sounds, Strings{"ui_error001.wav"}) << c.what;
    }
}

// The first check shows that the item itself is usable, so the refusal after it comes from the war
// mode alone.
TEST_F(ItemUseTest, UsabilityInWarModeThreeIsRefusedSilently) {
    Item({});
    EXPECT_TRUE(g_GameData.CheckItemUsable(0, 1));
    g_GameData.m_WarMode = 3;
    EXPECT_FALSE(g_GameData.CheckItemUsable(0, 1));
    EXPECT_TRUE(m_lines.empty());
    EXPECT_FALSE(g_GameData.CheckItemUsable(24, 1)) << "no such slot";
}

// Using such an item sends nothing yet: it returns 1, sets the UI mode for its kind and keeps the
// bag in m_PendingItemBag for the later pick.
TEST_F(ItemUseTest, TargetPickingKindsSetTheirModeAndRememberTheItem) {
    struct Case {
        uint8_t kind;
        int32_t mode;
    };
    for (const Case& c : {Case{104, 32}, Case{39, 17}, Case{44, 20}, Case{45, 21}, Case{110, 34},
                          Case{99, 36}, Case{50, 22}}) {
        Clear();
        g_GameData.m_UIMode = 0;
        Item({{"special", c.kind}});
        EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 1);
        EXPECT_EQ(g_GameData.m_UIMode, c.mode) << int{c.kind};
        EXPECT_EQ(g_GameData.m_PendingItemBag, 1);
        EXPECT_TRUE(SentRequests().empty());
        // Busy with another mode: only kind 50 takes over.
        g_GameData.m_UIMode = 3;
        g_GameData.UseInventoryItem(1, 0);
        if (c.kind == 50) {
            EXPECT_EQ(g_GameData.m_UIMode, 22);
        } else {
            EXPECT_EQ(g_GameData.m_UIMode, 3);
            EXPECT_EQ(m_lines.back(), (Line{806, 33, 13}));
        }
    }
}

TEST_F(ItemUseTest, WhileBusyAPotionIsUsedAndAScrollRefused) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    own.Values().state = 9;
    Item({{"consthp", 30}});
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 0);
    EXPECT_EQ(SentOpcodes(), std::vector<uint16_t>{0x050A});
    // After the two opcode bytes come the bag and then the slot.
    EXPECT_EQ(SentRequests()[0], (std::vector<uint8_t>{0x0A, 0x05, 1, 0}));

    // The second item gets type id 6, so it has a table row apart from the potion's.
    Clear();
    Item({{"special", 30}}, 100, 6);
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 1);
    EXPECT_EQ(m_lines, (std::vector<Line>{{227, 33, 5}}));
    TakeSounds();
    EXPECT_EQ(m_sounds, Strings{"ui_error001.wav"});
    EXPECT_TRUE(SentRequests().empty());
}

// Motion 105 holds the item back, yet the call returns 0 as for a use that was sent. Only the
// empty lists show that nothing happened.
TEST_F(ItemUseTest, AttackMotionsHoldQuickItemsWithoutAWord) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    own.m_motion = 105;
    Item({{"special", 31}});
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 0);
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(SentRequests().empty());
}

TEST_F(ItemUseTest, ARunningReuseGroupRefusesTheItem) {
    Item({{"ig", 4}});
    // Groups count from 1 and the delays from 0, so ig 4 is held back by m_ItemGroupDelay[3]. Any
    // time left there, 500 here, refuses the use.
    g_GameData.m_ItemGroupDelay[3] = 500;
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 1);
    EXPECT_EQ(m_lines, (std::vector<Line>{{553, 33, 5}}));
}

TEST_F(ItemUseTest, NoItemIsUsedOnMapFortyOne) {
    Item({});
    g_GameData.m_MapId = 41;
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 0);
    EXPECT_TRUE(SentRequests().empty());
}

TEST_F(ItemUseTest, AServiceItemOpensItsServiceUnlessBusyOrOnAServiceMap) {
    Item({{"special", 35}});
    g_GameData.m_UIMode = 4;
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 1);
    EXPECT_EQ(m_lines, (std::vector<Line>{{806, 33, 13}}));

    Clear();
    g_GameData.m_UIMode = 0;
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 0);
    EXPECT_EQ(SentOpcodes(), std::vector<uint16_t>{0x050A}) << "lock 0: the request goes";

    Clear();
    g_GameData.m_ActionLock = 1;
    g_GameData.m_MapId = 150;
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 1);
    EXPECT_EQ(m_lines, (std::vector<Line>{{227, 33, 5}}));

    Clear();
    // The lock is still 1 from the step before; only the map changes. Opening the service raises
    // the lock to 2 and posts a notice instead of sending a request.
    g_GameData.m_MapId = 3;
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 1);
    EXPECT_EQ(g_GameData.m_ActionLock, 2);
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{63, 28, 1}}));
    EXPECT_TRUE(SentRequests().empty());
}

// Both calls return 0, so the sent requests tell them apart: none without a target, one with it.
// After bag and slot, the request carries the target id in four bytes, low byte first, so 0x1234
// becomes 0x34, 0x12, 0, 0.
TEST_F(ItemUseTest, AMemberTeleportOfGroupHundredNeedsAPlayerTarget) {
    Item({{"special", 41}}, 100, 7);
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 0);
    EXPECT_TRUE(SentRequests().empty());
    g_GameData.m_TargetKind = 2;
    g_GameData.m_TargetIdNow = 0x1234;
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 0);
    EXPECT_EQ(SentRequests().at(0), (std::vector<uint8_t>{0x57, 0x05, 1, 0, 0x34, 0x12, 0, 0}));
}

TEST_F(ItemUseTest, AnEquipmentSetItemCopiesTheEquipmentAndUploadsTheLayoutFirst) {
    Item({{"special", 116}});
    Build().Equip(3, 16, 2, 10);
    // War mode 1 makes set 1 the one that receives the copy, so the piece worn in slot 3 turns up
    // in m_ModeEquipment[1][3].
    g_GameData.m_WarMode = 1;
    g_GameData.UseInventoryItem(1, 0);
    EXPECT_EQ(g_GameData.m_ModeEquipment[1][3].typeId, 2);
    EXPECT_EQ(SentOpcodes(), (std::vector<uint16_t>{0x010B, 0x050A}));
}

TEST_F(ItemUseTest, ARevivalScrollMarksItsRefusalNotice) {
    Item({}, 100, 178);
    g_GameData.UseInventoryItem(1, 0);
    EXPECT_EQ(g_GameData.m_UseRefusalNotice, 1u);
    Item({}, 100, 181);
    // There is no Clear() in between, so this use has to set the notice back from 1 to 0 itself.
    g_GameData.UseInventoryItem(1, 0);
    EXPECT_EQ(g_GameData.m_UseRefusalNotice, 0u);
}

// The limit depends on the map: 45 takes level 60 but not 59, 135 takes 15 but not 16, and map 3
// accepts level 1. A refusal gives two lines, 805 and then 804.
TEST_F(ItemUseTest, SummoningNeedsAMemberWhoseLevelFitsTheMap) {
    struct Case {
        uint16_t map;
        uint16_t level;
        bool fits;
    };
    for (const Case& c : {Case{45, 60, true}, Case{45, 59, false}, Case{135, 15, true},
                          Case{135, 16, false}, Case{3, 1, true}}) {
        Clear();
        // Without this, the level 60 member of the first case would still be in the party and make
        // the second case, with level 59, fit map 45. m_InParty is set afterwards so that the
        // clearing cannot undo it.
        g_GameData.ClearParty();
        g_GameData.m_InParty = 1;
        g_GameData.m_MapId = c.map;
        auto* member = new PARTY_DATA;
        member->memberId = 50;
        member->level = c.level;
        g_GameData.m_PartyList.Add(member);
        EXPECT_EQ(g_GameData.CanSummonPartyHere(), c.fits) << c.map << " " << c.level;
        EXPECT_EQ(m_lines,
                  c.fits ? std::vector<Line>{} : (std::vector<Line>{{805, 33, 7}, {804, 33, 7}}));
    }
}

TEST_F(ItemUseTest, ATownItemWorksOnlyInTown) {
    Item({{"special", 100}});
    g_GameData.m_MapId = 3;
    EXPECT_EQ(g_GameData.UseInventoryItem(1, 0), 0);
    EXPECT_EQ(m_lines, (std::vector<Line>{{551, 33, 5}}));
    EXPECT_TRUE(SentRequests().empty());
    m_world.m_townFlag = true;
    EXPECT_TRUE(g_GameData.CanUseTownItem());
}

}  // namespace
}  // namespace velmor::test
