// The party list, its invitations and answers, and the members' status and notices, applied
// through the program's decoders.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tables/text/msg_params.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {
namespace {

// A buff as the packet carries it: skill, level and duration in milliseconds, written in this
// order.
struct Buff {
    uint16_t skill;
    uint8_t level;
    uint32_t duration;
};

// One member record as 0x0B01 and 0x0B04 carry it.
PacketWriter& Member(PacketWriter& w, uint32_t id, std::string_view name,
                     std::vector<Buff> buffs = {}) {
    // The name takes a fixed 21 bytes whatever its length, so the fields after it stay in place.
    w.U32(id).Text(name, 21).U16(30).U8(2);
    // Each pool is sent as its maximum and then its current value. The six numbers differ, so a
    // mix-up shows: the second gives hp 90 and the fifth gives maxSP 20.
    for (uint32_t pool : {100u, 90u, 50u, 40u, 20u, 10u}) {
        w.U32(pool);
    }
    // The buff count comes just before the buffs and tells the reader where the next member
    // begins, so it must match the number written.
    w.U16(5).F32(1.0f).F32(2.0f).F32(3.0f).U8(static_cast<uint8_t>(buffs.size()));
    for (const Buff& b : buffs) {
        w.U16(b.skill).U8(b.level).U32(b.duration);
    }
    return w;
}

// An empty slot is reported as id 0, so a hole in the list shows up as a failed comparison instead
// of a null access.
std::vector<uint32_t> ListedIds() {
    std::vector<uint32_t> ids;
    for (const PARTY_DATA* member : g_GameData.m_PartyList) {
        ids.push_back(member != nullptr ? member->memberId : 0);
    }
    return ids;
}

// Narrows each UTF-16 unit to one char, which keeps the text intact only for plain ASCII names
// such as those used here.
std::string ParamP() {
    std::string text;
    for (const char16_t* c = g_MsgParams.ParamP; *c != 0; ++c) {
        text.push_back(static_cast<char>(*c));
    }
    return text;
}

class PartyTest : public ActionsTest {
protected:
    // The player's own entry does not come in the list packet; its name is taken from this
    // character, so it has to exist before a list is sent.
    PartyTest() { m_world.AddOwn(kOwnId).Values().name = "Self"; }

    // Sends a whole list packet: the leader's position, the member count, then the members, each
    // with one buff so that replacing a list can also be checked for leftover buffs.
    void List(uint8_t leader, std::vector<std::pair<uint32_t, std::string>> members) {
        PacketWriter w;
        w.U8(leader).U8(static_cast<uint8_t>(members.size()));
        for (const auto& [id, name] : members) {
            Member(w, id, name, {{3, 1, 5000}});
        }
        Send(0x0B01, w);
    }
};

TEST_F(PartyTest, TheListIsBuiltWithThePlayerLastAndTheLeaderByPosition) {
    struct Case {
        uint8_t leader;
        size_t count;
        uint32_t leaderId;  // 0: unchanged from 99
        bool announced;
    };
    // The position counts through the finished list, with the player at the end. With two members,
    // 0 is id 20, 1 is id 21 and 2 is the player; 5 is past the end and leaves the old leader 99.
    // With no members, position 0 is the player, and neither line nor sound is given.
    for (const Case c : {Case{0, 2, 20, true}, Case{2, 2, kOwnId, true}, Case{1, 2, 21, true},
                         Case{5, 2, 99, true}, Case{0, 0, kOwnId, false}}) {
        SCOPED_TRACE(int{c.leader} * 10 + static_cast<int>(c.count));
        g_GameData.m_PartyList.DeleteAll();
        // The passes share the global game data, so the list is emptied and the leader set to 99,
        // an id no member has, to make an unchanged leader visible.
        g_GameData.m_PartyLeaderId = 99;
        Clear();
        std::vector<std::pair<uint32_t, std::string>> members = {{20, "Ann"}, {21, "Bob"}};
        members.resize(c.count);
        List(c.leader, members);
        std::vector<uint32_t> want = {20, 21};
        want.resize(c.count);
        want.push_back(kOwnId);
        EXPECT_EQ(ListedIds(), want);
        EXPECT_EQ(g_GameData.m_PartyLeaderId, c.leaderId);
        EXPECT_EQ(g_GameData.m_InParty, 1u);
        const std::vector<Line> lines = c.announced ? std::vector<Line>{{207, 24, 7}} : std::vector<Line>{};
        EXPECT_EQ(m_lines, lines);
        EXPECT_EQ(m_sounds, c.announced ? std::vector<std::string>{"ui_party002.wav"}
                                        : std::vector<std::string>{});
    }
    // The last case had no other members, so index 0 is the player's own entry.
    const PARTY_DATA* own = g_GameData.m_PartyList.GetAt(0);
    EXPECT_STREQ(own->name, "Self");
    EXPECT_TRUE(own->buffs.Empty());
}

TEST_F(PartyTest, ASecondListReplacesTheFirstWithItsBuffs) {
    List(0, {{20, "Ann"}, {21, "Bob"}});
    // The same list again: appending would give six entries, and keeping old records could give
    // Ann two buffs.
    List(0, {{20, "Ann"}, {21, "Bob"}});
    EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{20, 21, kOwnId}));
    PARTY_DATA* ann = g_GameData.m_PartyList.GetAt(0);
    ASSERT_EQ(ann->buffs.Size(), 1u);
    EXPECT_EQ(ann->buffs.GetAt(0)->durationMs, 5000u);
    EXPECT_EQ(ann->hp, 90u);
    EXPECT_EQ(ann->maxSP, 20u);
    EXPECT_FLOAT_EQ(ann->z, 3.0f);
}

TEST_F(PartyTest, AMemberNameKeepsTwentyBytesAndItsTerminator) {
    // 21 characters fill the field completely and leave no terminator in the packet, so the reader
    // has to cut the name to 20 and end it itself. Both the list and the joining packet are
    // checked.
    const std::string full(21, 'N');
    List(0, {{20, full}});
    PacketWriter w;
    Send(0x0B04, Member(w, 22, full));
    for (uint32_t id : {20u, 22u}) {
        const PARTY_DATA* member = g_GameData.FindPartyListMember(id);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(std::string(member->name), std::string(20, 'N'));
    }
}

TEST_F(PartyTest, AJoiningMemberIsAddedOnceWithItsLineAndSound) {
    List(0, {{20, "Ann"}});
    Clear();
    PacketWriter w;
    Send(0x0B04, Member(w, 22, "Cid"));
    // A joining member goes after the player, so the player is last only in a list that has just
    // been received.
    EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{20, kOwnId, 22}));
    EXPECT_EQ(m_lines, (std::vector<Line>{{205, 24, 7}}));
    EXPECT_EQ(ParamP(), "Cid");
    EXPECT_EQ(m_sounds, std::vector<std::string>{"ui_party002.wav"});
    Clear();
    // A new writer is needed because the first still holds the record already sent.
    PacketWriter again;
    Send(0x0B04, Member(again, 20, "Ann"));
    EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{20, kOwnId, 22}));
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(m_sounds.empty());
}

TEST_F(PartyTest, LeavingAndExpulsion) {
    struct Case {
        uint16_t opcode;
        uint32_t id;
        bool inView;
        std::vector<uint32_t> left;
        std::vector<Line> lines;
        std::vector<std::string> sounds;
    };
    // When the player leaves or is expelled the whole list goes; for another member only that
    // entry does. An unlisted id such as 55 changes nothing. The expulsion of another member shows
    // its line only if that character is in the world.
    const std::vector<Case> cases = {
        {0x0B05, kOwnId, false, {}, {{305, 24, 7}}, {}},
        {0x0B06, kOwnId, false, {}, {{309, 24, 7}}, {"ui_error001.wav"}},
        {0x0B05, 21, false, {20, kOwnId}, {{306, 24, 7}}, {}},
        {0x0B05, 55, false, {20, 21, kOwnId}, {}, {}},
        {0x0B06, 21, false, {20, kOwnId}, {}, {}},
        {0x0B06, 21, true, {20, kOwnId}, {{310, 24, 7}}, {}},
    };
    // Outlives every pass: the chat hook below keeps pointing at it.
    uint32_t leaderWhenShown = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opcode) + " " + std::to_string(c.id));
        // Position 1 makes Bob, id 21, the leader, so there is a leader to clear when the player
        // goes.
        List(1, {{20, "Ann"}, {21, "Bob"}});
        // Bob's character stays in the world once added, so the cases that need him out of view
        // must come before this one.
        if (c.inView && m_world.Character(21) == nullptr) {
            m_world.Add(21).Values().name = "Bob";
        }
        Clear();
        leaderWhenShown = 1;
        // The hook records the line itself and also reads the leader id at the moment of the call,
        // which a check after Send could not tell from a later clearing.
        GetStateHooks().systemChatLine = [&](int32_t id, int32_t colour, int32_t type) {
            m_lines.emplace_back(id, colour, type);
            leaderWhenShown = g_GameData.m_PartyLeaderId;
        };
        Send(c.opcode, PacketWriter().U32(c.id));
        EXPECT_EQ(ListedIds(), c.left);
        EXPECT_EQ(m_lines, c.lines);
        EXPECT_EQ(m_sounds, c.sounds);
        if (c.id == kOwnId) {
            EXPECT_EQ(leaderWhenShown, 0u) << "the leader is gone before the line shows";
            EXPECT_EQ(g_GameData.m_InParty, 0u);
        }
    }
}

TEST_F(PartyTest, TheLeaderChange) {
    List(0, {{20, "Ann"}});
    struct Case {
        uint32_t id;
        std::vector<Line> lines;
    };
    // The id is stored as it comes, even 0 or the unlisted 77. A line is shown only for the player
    // (307) or a listed member (308).
    for (const Case& c : {Case{0, {}}, Case{kOwnId, {{307, 24, 7}}}, Case{20, {{308, 24, 7}}},
                          Case{77, {}}}) {
        Clear();
        Send(0x0B07, PacketWriter().U32(c.id));
        EXPECT_EQ(g_GameData.m_PartyLeaderId, c.id);
        EXPECT_EQ(m_lines, c.lines) << c.id;
    }
}

TEST_F(PartyTest, AnswersToTheInvitation) {
    struct Case {
        uint8_t result;
        bool inView;
        std::vector<Line> lines;
        bool sound;
    };
    // Results 0, 1, 2 and 5 have lines of their own. An acceptance (0) from someone out of view
    // gives neither line nor sound, while the unknown result 9 still plays the sound.
    for (const Case& c : {Case{0, true, {{206, 24, 7}}, true}, Case{0, false, {}, false},
                          Case{1, true, {{304, 24, 7}}, true}, Case{2, false, {{345, 24, 7}}, true},
                          Case{5, false, {{348, 24, 7}}, true}, Case{9, false, {}, true}}) {
        SCOPED_TRACE(int{c.result} * 10 + c.inView);
        // Id 41 is never added, so the cases out of view hold even after character 40 has been
        // created.
        const uint32_t id = c.inView ? 40 : 41;
        if (c.inView && m_world.Character(40) == nullptr) {
            m_world.Add(40).Values().name = "Dee";
        }
        for (uint16_t opcode : {0x0B03, 0x0B15}) {
            Clear();
            Send(opcode, PacketWriter().U8(c.result).U32(id));
            EXPECT_EQ(m_lines, c.lines);
            EXPECT_EQ(m_sounds, c.sound ? std::vector<std::string>{"ui_error001.wav"}
                                        : std::vector<std::string>{});
        }
    }
}

TEST_F(PartyTest, AnInvitationAsksOrIsRefusedAtOnce) {
    m_world.Add(30).Values().name = "Eve";
    Send(0x0B02, PacketWriter().U32(30));
    EXPECT_EQ(g_GameData.m_UIMode, 4);
    EXPECT_STREQ(g_GameData.m_RequesterName, "Eve");
    EXPECT_EQ(m_sounds, std::vector<std::string>{"ui_party001.wav"});

    Clear();
    g_GameData.m_UIMode = 0;
    // This invitation carries the name itself, so no character is needed; 21 bytes are again cut
    // to 20.
    Send(0x0B09, PacketWriter().Text(std::string(21, 'Z'), 21));
    EXPECT_EQ(g_GameData.m_UIMode, 4);
    EXPECT_EQ(std::string(g_GameData.m_RequesterName), std::string(20, 'Z'));

    // The first pass turns on the setting with no shop sign, the second does the reverse, so each
    // reason has to refuse by itself.
    for (int refusal = 0; refusal < 2; ++refusal) {
        SCOPED_TRACE(refusal);
        Clear();
        g_GameData.m_UIMode = 0;
        g_Settings.USER.REJECT_PARTY = refusal == 0 ? 1 : 0;
        m_world.Own()->m_shopSign = refusal == 1;
        Send(0x0B02, PacketWriter().U32(30));
        EXPECT_EQ(g_GameData.m_UIMode, 0);
        EXPECT_TRUE(m_sounds.empty());
        // The refusal carries result 1 and the player's own id, not the id 30 of the one who
        // invited.
        EXPECT_EQ(SentRequests(), (std::vector<std::vector<uint8_t>>{
                            PacketWriter().U16(0x0B03).U8(1).U32(kOwnId).Data()}));
    }
}

TEST_F(PartyTest, AMembersItemNamesTheMemberInTheListOrTheUnion) {
    Build().ItemRows({{{"itemtype", 4}, {"itemtypeid", 2}}});
    List(0, {{20, "Ann"}});
    auto* unionMember = new PARTY_DATA;
    unionMember->memberId = 60;
    std::strcpy(unionMember->name, "Uma");
    // Uma is only in the union map and Ann only in the party list, so a name shows which of the
    // two was searched.
    g_GameData.m_PartyMap.Set(3, unionMember);
    struct Case {
        uint16_t opcode;
        uint32_t id;
        uint8_t type;
        const char* name;  // null: nothing shown
    };
    // 0x0B08 looks in the party list and 0x0C14 in the union map; an id from the other one shows
    // nothing. Type 9 has no item row, so even a listed member gets no line.
    for (const Case& c : {Case{0x0B08, 20, 4, "Ann"}, Case{0x0C14, 60, 4, "Uma"},
                          Case{0x0B08, 60, 4, nullptr}, Case{0x0C14, 20, 4, nullptr},
                          Case{0x0B08, 20, 9, nullptr}}) {
        Clear();
        Send(c.opcode, PacketWriter().U32(c.id).U8(c.type).U8(2));
        if (c.name == nullptr) {
            EXPECT_TRUE(m_lines.empty()) << c.opcode << " " << c.id;
            continue;
        }
        EXPECT_EQ(m_lines, (std::vector<Line>{{61, 20, 7}}));
        EXPECT_EQ(ParamP(), c.name);
    }
}

TEST_F(PartyTest, TheDissolvedPartyIsEmpty) {
    List(0, {{20, "Ann"}});
    Clear();
    Send(0x0B1D, PacketWriter());
    EXPECT_TRUE(g_GameData.m_PartyList.Empty());
    EXPECT_EQ(g_GameData.m_PartyLeaderId, 0u);
    EXPECT_EQ(g_GameData.m_InParty, 0u);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(PartyTest, TheWarMapFocusMarkGoesToTheWarMinimapAsItCame) {
    Send(0x0B1C, PacketWriter().U32(1).U32(2).U32(3));  // no war minimap: nothing
    std::vector<uint32_t> marked;
    GetActionWindowHooks().warMapFocusMark = [&](uint32_t a, uint32_t b, uint32_t c) {
        marked = {a, b, c};
    };
    // The largest value and 0 are sent to show that neither is treated as a special case on the
    // way to the hook.
    Send(0x0B1C, PacketWriter().U32(0xFFFFFFFFu).U32(0).U32(77));
    EXPECT_EQ(marked, (std::vector<uint32_t>{0xFFFFFFFFu, 0, 77}));
    EXPECT_TRUE(m_lines.empty());
}

}  // namespace
}  // namespace velmor::test
