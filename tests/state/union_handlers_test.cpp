// The union party (0x0B0B..0x0B1A), applied through the program's decoders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "state/handlers/event_hooks.h"
#include "tests/state/actions_fixture.h"
#include "tests/support/temp_dir.h"

namespace velmor::test {
namespace {

// One member record with its leading slot, as 0x0B0B and 0x0B0C carry it.
PacketWriter& UnionMember(PacketWriter& w, uint16_t slot, uint32_t id, std::string_view name) {
    // The fields stand in the order and width the decoder reads. Records follow each other without
    // a gap in 0x0B0B, so one wrong width would shift each later member.
    w.U16(slot).U32(id).Text(name, 21).U16(30).U8(2);
    for (int i = 0; i < 6; ++i) {
        w.U32(100);
    }
    return w.U16(5).F32(1.0f).F32(2.0f).F32(3.0f).U8(0);
}

// The record and its buff are handed over to the party list or the slot map, and no test deletes
// them. The single buff lets a test check that the buffs travel with the record.
PARTY_DATA* PartyRecord(uint32_t id, const char* name) {
    auto* member = new PARTY_DATA;
    member->memberId = id;
    std::snprintf(member->name, sizeof member->name, "%s", name);
    member->buffs.Add(new PARTY_BUFF{3, 1, 5000});
    return member;
}

// Reduces the map to pairs of slot and member id, so one comparison shows who sits where and that
// no other slot is filled.
std::vector<std::pair<uint32_t, uint32_t>> Slots() {
    std::vector<std::pair<uint32_t, uint32_t>> slots;
    for (const auto& [slot, member] : g_GameData.m_PartyMap) {
        slots.emplace_back(static_cast<uint32_t>(slot), member->memberId);
    }
    return slots;
}

class UnionTest : public ActionsTest {
protected:
    // The hooks are reset first and then record their calls in this fixture. They hold a pointer
    // to it, which is why the destructor resets them again.
    UnionTest() {
        m_world.AddOwn(kOwnId).Values().name = "Self";
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        ResetSocialHandlerHooks();
        GetSocialHandlerHooks().selectUnionGroupTab = [this](int32_t g) { m_tabs.push_back(g); };
        GetSocialHandlerHooks().clearUnionMark = [this](uint32_t id) { m_unmarked.push_back(id); };
    }
    ~UnionTest() override { ResetSocialHandlerHooks(); }

    // A party of three with the player second.
    void Party() {
        g_GameData.m_PartyList.Add(PartyRecord(20, "Ann"));
        g_GameData.m_PartyList.Add(PartyRecord(kOwnId, "Self"));
        g_GameData.m_PartyList.Add(PartyRecord(21, "Bob"));
        g_GameData.m_InParty = 1;
        g_GameData.m_PartyLeaderId = 20;
    }
    // Leader and sub-leader are named by their slots in the party, not by their ids; the handler
    // has to find the ids itself. The 1 before them is the auto-join value and the 2 the division
    // type.
    void Become(uint32_t leaderSlot, uint32_t subLeaderSlot) {
        Send(0x0B0E, PacketWriter().U8(0).U8(1).U32(2).U32(leaderSlot).U32(subLeaderSlot));
    }
    std::string Stored() {
        return plat::IniReadString(g_Settings.ConfigIniPath, "UNIONPARTY", "UNION_WINODW_VISIBLE",
                                   "<none>");
    }

    TempDir m_dir;
    std::vector<int32_t> m_tabs;
    std::vector<uint32_t> m_unmarked;
};

TEST_F(UnionTest, AMissingLeaderSlotOnlyCopiesTheParty) {
    Party();
    // The party has slots 0 to 2, so slot 7 names nobody. The members and their buffs are already
    // in the slot map by then, but the rest of the change does not happen: the party list stays,
    // no role is given and no line appears.
    Become(7, 1);
    EXPECT_EQ(Slots(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 20}, {1, kOwnId}, {2, 21}}));
    EXPECT_EQ(g_GameData.m_PartyMap.Find(0)->buffs.Size(), 1u);
    EXPECT_EQ(g_GameData.m_PartyList.Size(), 3u);
    EXPECT_EQ(g_GameData.m_InUnion, 0u);
    EXPECT_EQ(g_GameData.m_UnionRole, -1);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(UnionTest, TheStoredVisibilityDecidesForEveryoneButTheLeader) {
    struct Case {
        const char* stored;  // null: no key
        uint32_t leaderSlot, subLeaderSlot;
        int32_t role;
        uint32_t visible;
    };
    // The player sits in slot 1, so leader slot 0 with sub-leader slot 1 makes role 1, sub-leader
    // slot 2 makes role 2, and leader slot 1 makes role 0. Just the exact text "FALSE" hides the
    // window; "false" and a missing key show it. For the leader the stored value has no effect.
    for (const Case c : {Case{"FALSE", 0, 1, 1, 0}, Case{"false", 0, 1, 1, 1},
                         Case{nullptr, 0, 2, 2, 1}, Case{"FALSE", 1, 0, 0, 7}}) {
        SCOPED_TRACE(std::to_string(c.role) + (c.stored != nullptr ? c.stored : ""));
        g_GameData.RestoreDefaults();
        Build().Character(kOwnId);
        // Without this the case with no key would read what the case before it stored.
        plat::IniDeleteKey(g_Settings.ConfigIniPath, "UNIONPARTY", "UNION_WINODW_VISIBLE");
        if (c.stored != nullptr) {
            plat::IniWriteString(g_Settings.ConfigIniPath, "UNIONPARTY", "UNION_WINODW_VISIBLE",
                                 c.stored);
        }
        // 7 is neither shown nor hidden, so a value that was left alone can be told from one that
        // was set.
        g_GameData.m_UnionWindowVisible = 7;
        Clear();
        m_tabs.clear();
        Party();
        Become(c.leaderSlot, c.subLeaderSlot);
        EXPECT_EQ(g_GameData.m_UnionRole, c.role);
        EXPECT_EQ(g_GameData.m_UnionWindowVisible, c.visible);
        EXPECT_EQ(g_GameData.m_UnionLeaderId, c.leaderSlot == 0 ? 20u : kOwnId);
        EXPECT_EQ(g_GameData.m_UnionDivType, 2u);
        EXPECT_EQ(g_GameData.m_UnionAutoJoin, 1);
        // The party has become the union.
        EXPECT_TRUE(g_GameData.m_PartyList.Empty());
        EXPECT_EQ(g_GameData.m_InParty, 0u);
        EXPECT_EQ(g_GameData.m_PartyLeaderId, 0u);
        EXPECT_EQ(g_GameData.m_InUnion, 1u);
        EXPECT_EQ(g_GameData.m_UnionGroupShown, 1u);
        EXPECT_EQ(g_GameData.m_UnionGroup, 0);
        EXPECT_EQ(m_tabs, std::vector<int32_t>{0});
        EXPECT_EQ(g_GameData.m_TargetKindNow, 2u);
        EXPECT_EQ(g_GameData.m_TargetIdNow, kOwnId);
        EXPECT_EQ(m_lines, (std::vector<Line>{{6532, 24, 7}}));
    }
}

TEST_F(UnionTest, AListKeepsOccupiedSlotsAndIgnoresSlotsPastTheUnion) {
    g_GameData.m_PartyMap.Set(3, PartyRecord(30, "Old"));
    PacketWriter w;
    // The header names slot 3 as leader and slot 8 as sub-leader, and ends with the number of
    // records.
    w.U8(0).U8(3).U8(8).U16(4).U8(0).U8(1).U8(4);
    // Slot 3 is taken, so member 31 is dropped and the leader is 30, who already sits there. Slot
    // 30 does not exist, but its record must still be read in full, or member 33 behind it would
    // be lost. The player's slot 8 belongs to group 1.
    UnionMember(w, 3, 31, "New");
    UnionMember(w, 8, kOwnId, "Self");
    UnionMember(w, 30, 32, "Far");
    UnionMember(w, 12, 33, "Cy");
    Send(0x0B0B, w);
    EXPECT_EQ(Slots(),
              (std::vector<std::pair<uint32_t, uint32_t>>{{3, 30}, {8, kOwnId}, {12, 33}}));
    EXPECT_EQ(g_GameData.m_UnionLeaderId, 30u);
    EXPECT_EQ(g_GameData.m_UnionSubLeaderId, kOwnId);
    EXPECT_EQ(g_GameData.m_UnionGroup, 1);
    EXPECT_EQ(g_GameData.m_InUnion, 0u);

    PacketWriter far;
    UnionMember(far, 30, 40, "Far");
    Send(0x0B0C, far);
    EXPECT_EQ(g_GameData.m_PartyMap.Size(), 3u);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(UnionTest, MovingIntoAnEmptySlotLeavesTheOldOneEmpty) {
    g_GameData.m_PartyMap.Set(2, PartyRecord(kOwnId, "Self"));
    g_GameData.m_PartyMap.Set(4, PartyRecord(20, "Ann"));
    g_GameData.m_UnionSelectedSlot = 4;
    // The player moves from slot 2 to the empty slot 13. The selection is dropped although it
    // pointed at slot 4, and the group shown follows the player to group 2.
    Send(0x0B12, PacketWriter().U32(2).U32(13).U32(0).U32(0));
    EXPECT_EQ(Slots(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 20}, {13, kOwnId}}));
    EXPECT_EQ(g_GameData.m_UnionSelectedSlot, -1);
    EXPECT_EQ(g_GameData.m_UnionGroup, 2);
    // Both slots are taken now, so the two members change places: the player returns to slot 4 in
    // group 0 and member 20 goes to 13.
    Send(0x0B12, PacketWriter().U32(4).U32(13).U32(0).U32(0));
    EXPECT_EQ(Slots(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, kOwnId}, {13, 20}}));
    EXPECT_EQ(g_GameData.m_UnionGroup, 0);
    // A slot past the union moves nothing.
    Send(0x0B12, PacketWriter().U32(4).U32(30).U32(0).U32(0));
    EXPECT_EQ(Slots(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, kOwnId}, {13, 20}}));
}

// A swap of a slot with itself once freed the record it moved; the slot, its record and the
// selection must stay as they are.
TEST_F(UnionTest, SwappingASlotWithItselfChangesNothing) {
    g_GameData.m_PartyMap.Set(4, PartyRecord(20, "Ann"));
    g_GameData.m_PartyMap.Set(7, PartyRecord(kOwnId, "Self"));
    const PARTY_DATA* before = g_GameData.m_PartyMap.Find(4);
    g_GameData.m_UnionSelectedSlot = 4;
    g_GameData.m_UnionGroup = 1;
    // Covers another member's slot, the player's own and an empty one.
    for (uint32_t slot : {4u, 7u, 9u}) {
        Send(0x0B12, PacketWriter().U32(slot).U32(slot).U32(0).U32(0));
    }
    EXPECT_EQ(Slots(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 20}, {7, kOwnId}}));
    // Compares addresses, so the very same record has to remain in the slot; a copy with equal
    // contents would not pass.
    EXPECT_EQ(g_GameData.m_PartyMap.Find(4), before);
    EXPECT_STREQ(g_GameData.m_PartyMap.Find(4)->name, "Ann");
    EXPECT_EQ(g_GameData.m_PartyMap.Find(4)->buffs.Size(), 1u);
    EXPECT_EQ(g_GameData.m_UnionSelectedSlot, 4);
    EXPECT_EQ(g_GameData.m_UnionGroup, 1);
    EXPECT_TRUE(m_tabs.empty());
}

TEST_F(UnionTest, LeavingResetsEverythingAndABreakAlsoClearsTheMarks) {
    for (const uint8_t flag : {0, 1}) {
        SCOPED_TRACE(int{flag});
        Build().Character(kOwnId);
        // Member 20 has a character in the world and member 99 has none, so a break calls the mark
        // hook for 20 alone.
        m_world.Add(20);
        g_GameData.m_PartyMap.Set(0, PartyRecord(20, "Ann"));
        g_GameData.m_PartyMap.Set(1, PartyRecord(99, "Gone"));
        g_GameData.m_InUnion = 1;
        g_GameData.m_UnionRole = 1;
        g_GameData.m_UnionLeaderId = 20;
        // Shown in the first round and hidden in the second, so both stored values are seen. The
        // handler must store the visibility before it resets it to 0, or the first round would
        // read "FALSE" too.
        g_GameData.m_UnionWindowVisible = flag == 0 ? 1 : 0;
        g_GameData.m_TargetPartyIndex = 3;
        Clear();
        m_unmarked.clear();
        // The server's message breaks the union up; the player's own leave passes 0.
        if (flag != 0) {
            Send(0x0B16, PacketWriter());
        } else {
            m_net.OnPacket_0B16(0);
        }
        EXPECT_EQ(Stored(), flag == 0 ? "TRUE" : "FALSE");
        EXPECT_EQ(m_lines, flag != 0 ? (std::vector<Line>{{6531, 24, 7}}) : (std::vector<Line>{}));
        EXPECT_EQ(m_unmarked, flag != 0 ? (std::vector<uint32_t>{20}) : (std::vector<uint32_t>{}));
        EXPECT_TRUE(g_GameData.m_PartyMap.Empty());
        EXPECT_EQ(g_GameData.m_InUnion, 0u);
        EXPECT_EQ(g_GameData.m_UnionWindowVisible, 0u);
        EXPECT_EQ(g_GameData.m_UnionRole, -1);
        EXPECT_EQ(g_GameData.m_UnionLeaderId, 0u);
        EXPECT_EQ(g_GameData.m_TargetPartyIndex, -1);
    }
}

TEST_F(UnionTest, LeadersChangeAndRolesFollow) {
    g_GameData.m_PartyMap.Set(0, PartyRecord(20, "Ann"));
    g_GameData.m_UnionRole = 1;
    // 0x0B17 names a new leader and 0x0B13 a new sub-leader. The player's role follows from
    // comparing ids: 0 as leader, 1 as sub-leader.
    Send(0x0B17, PacketWriter().U32(kOwnId));
    EXPECT_EQ(g_GameData.m_UnionRole, 0);
    Send(0x0B13, PacketWriter().U32(kOwnId));
    EXPECT_EQ(g_GameData.m_UnionRole, 1);
    // Another leader does not touch the player, who is still sub-leader. Once 20 takes that post
    // as well, the role falls to 2. Each message has one line for the player and a different one
    // for someone else.
    Send(0x0B17, PacketWriter().U32(20));
    EXPECT_EQ(g_GameData.m_UnionRole, 1);
    Send(0x0B13, PacketWriter().U32(20));
    EXPECT_EQ(g_GameData.m_UnionRole, 2);
    EXPECT_EQ(g_GameData.m_UnionSubLeaderId, 20u);
    EXPECT_EQ(m_lines,
              (std::vector<Line>{{307, 24, 7}, {6514, 24, 7}, {308, 24, 7}, {6515, 24, 7}}));
}

TEST_F(UnionTest, MembersLeaveAndErrorsNameTheirMessage) {
    g_GameData.m_PartyMap.Set(0, PartyRecord(20, "Ann"));
    // Nobody in the map has id 55, so nothing is there to remove; the second message, for 20,
    // empties the map.
    Send(0x0B0D, PacketWriter().U32(55));
    Send(0x0B1A, PacketWriter().U32(20));
    EXPECT_TRUE(g_GameData.m_PartyMap.Empty());
    // Six messages are sent in this test and four lines expected, so some pass without one. One
    // line also carries type 54 where the others carry 7.
    for (uint32_t error : {3u, 4u, 14u, 6u}) {
        Send(0x0B19, PacketWriter().U32(error));
    }
    EXPECT_EQ(m_lines,
              (std::vector<Line>{{6534, 24, 7}, {346, 24, 54}, {347, 24, 7}, {6538, 24, 7}}));
}

}  // namespace
}  // namespace velmor::test
