// The party and union members' pools, positions, levels and buffs, their requests and notices.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tables/text/msg_params.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {
namespace {

// The caller hands the new record to the party list or the union map and does not delete it here.
PARTY_DATA* NewMember(uint32_t id, const char* name) {
    auto* member = new PARTY_DATA;
    member->memberId = id;
    std::strcpy(member->name, name);
    return member;
}

// Copies the buffs in list order as skill, level and duration, so a comparison also catches a buff
// that changed its place.
std::vector<std::vector<uint32_t>> Buffs(PARTY_DATA& member) {
    std::vector<std::vector<uint32_t>> out;
    for (const PARTY_BUFF* b : member.buffs) {
        out.push_back({b->skillId, b->level, b->durationMs});
    }
    return out;
}

class PartyStatusTest : public ActionsTest {
protected:
    PartyStatusTest() {
        // Both records already exist here, because member initialisers run before the
        // constructor's body.
        g_GameData.m_PartyList.Add(m_listed);
        g_GameData.m_PartyMap.Set(2, m_united);
        // Skill 5 at levels 1 and 2 lasts 10 s and 20 s; skill 9 is kept through death; the
        // second table's skill 5 lasts 30 s.
        Build()
            .SkillRows({{{"id", 5}, {"skilllevel", 1}, {"keeptime", 10}},
                        {{"id", 5}, {"skilllevel", 2}, {"keeptime", 20}},
                        {{"id", 9}, {"skilllevel", 1}, {"keeptime", 10}, {"disable", 1}},
                        {{"id", 250}, {"skilllevel", 1}, {"keeptime", 10}}})
            .NpcSkillRows({{{"id", 5}, {"skilllevel", 1}, {"keeptime", 30}}});
    }

    // The same member, in the party list and in the union map.
    PARTY_DATA* m_listed = NewMember(20, "Ann");
    // Separate records under one id, so a test can tell which container a packet reached.
    PARTY_DATA* m_united = NewMember(20, "Ann");
};

TEST_F(PartyStatusTest, PoolsPositionAndLevelReachTheAddressedRecordOnly) {
    // Nothing is reset between the passes: the first fills the party list's record and the second
    // the union's.
    for (uint8_t second : {0, 1}) {
        SCOPED_TRACE(int{second});
        PARTY_DATA& hit = second != 0 ? *m_united : *m_listed;
        PARTY_DATA& spared = second != 0 ? *m_listed : *m_united;
        const uint16_t base = second != 0 ? 0x0C0A : 0x0C01;
        // The byte after the id picks the pool: 0 is HP, 1 is MP and 2 is SP. The next packet uses
        // 3, so its 99 must not turn up anywhere.
        Send(base, PacketWriter().U32(20).U8(1).U32(11));              // MP
        Send(base, PacketWriter().U32(20).U8(3).U32(99));              // no such pool
        Send(base + 1, PacketWriter().U32(20).U8(2).U32(12));          // max SP
        Send(second != 0 ? 0x0C0C : 0x0C03, PacketWriter().U32(20).U32(1).U32(11).U32(3));
        Send(second != 0 ? 0x0C0D : 0x0C08, PacketWriter().U32(20).U32(4).U32(5).U32(12));
        Send(second != 0 ? 0x0C12 : 0x0C07,
             PacketWriter().U32(20).U16(8).F32(1.5f).F32(2.5f).F32(3.5f));
        Send(second != 0 ? 0x0C13 : 0x0C09, PacketWriter().U32(20).U16(44));
        EXPECT_EQ(std::vector<uint32_t>({hit.hp, hit.mp, hit.sp, hit.maxHP, hit.maxMP, hit.maxSP}),
                  std::vector<uint32_t>({1, 11, 3, 4, 5, 12}));
        EXPECT_EQ(hit.map, 8);
        EXPECT_FLOAT_EQ(hit.z, 3.5f);
        EXPECT_EQ(hit.level, 44);
        // In the first pass the spared union record is still at 0. In the second the spared record
        // is the listed one, which keeps the 11 and 44 it got in the first.
        EXPECT_EQ(spared.mp, second != 0 ? 11u : 0u);
        EXPECT_EQ(spared.level, second != 0 ? 44 : 0);
        // A member that is not listed changes nothing and costs nothing.
        Send(base, PacketWriter().U32(21).U8(0).U32(5));
    }
}

TEST_F(PartyStatusTest, ABuffIsGainedOnceRenewedByLevelAndKeptApartForTheSecondTable) {
    struct Step {
        uint16_t skill;
        uint8_t level;
        std::vector<std::vector<uint32_t>> after;
    };
    // Durations come from keeptime in seconds, so 10 becomes 10000 ms. Level 100 is looked up in
    // the second table, whose row for skill 5 gives 30000, but the buff keeps 100 as its level.
    // That is what holds it apart from the level 2 buff of the same skill.
    const std::vector<Step> steps = {
        {5, 1, {{5, 1, 10000}}},
        {5, 1, {{5, 1, 10000}}},                      // same skill and level: no change
        {5, 2, {{5, 2, 20000}}},                      // renewed in place
        {5, 100, {{5, 2, 20000}, {5, 100, 30000}}},   // second table: a buff of its own
        {5, 100, {{5, 2, 20000}, {5, 100, 30000}}},   // held at 100: nothing
        {6, 1, {{5, 2, 20000}, {5, 100, 30000}}},     // no skill record: nothing
    };
    // The steps build on one another: each starts from the buffs the one before left, so their
    // order matters.
    for (const Step& s : steps) {
        Send(0x0C04, PacketWriter().U32(20).U16(s.skill).U8(s.level));
        EXPECT_EQ(Buffs(*m_listed), s.after) << s.skill << " " << int{s.level};
    }
    // Removal tells the two tables apart as well: level 100 takes away only the second table's
    // buff, and skill 5 at level 2 stays.
    Send(0x0C05, PacketWriter().U32(20).U16(5).U8(100));
    EXPECT_EQ(Buffs(*m_listed), (std::vector<std::vector<uint32_t>>{{5, 2, 20000}}));
    EXPECT_TRUE(m_united->buffs.Empty());
}

TEST_F(PartyStatusTest, DeathTakesTheBuffsThatDoNotOutlastIt) {
    struct Case {
        uint16_t opcode;
        int32_t worldMode;
        std::vector<std::vector<uint32_t>> left;
    };
    // In mode 0 skills 5 and 250 go, while 9 stays because its row has disable set. In mode 2
    // skill 250 stays as well. The union's opcode follows the same rule on its own record.
    for (const Case& c : {Case{0x0C06, 0, {{9, 1, 1}, {77, 1, 1}}},
                          Case{0x0C11, 0, {{9, 1, 1}, {77, 1, 1}}},
                          Case{0x0C06, 2, {{9, 1, 1}, {250, 1, 1}, {77, 1, 1}}}}) {
        PARTY_DATA& member = c.opcode == 0x0C11 ? *m_united : *m_listed;
        // Two of the cases use the listed record, so it has to start again with the same four
        // buffs.
        member.buffs.DeleteAll();
        for (uint16_t skill : {5, 9, 250, 77}) {
            member.buffs.Add(new PARTY_BUFF{skill, 1, 1});
        }
        m_world.m_worldMode = c.worldMode;
        Send(c.opcode, PacketWriter().U32(20));
        // Skill 77 has no record: it stays.
        EXPECT_EQ(Buffs(member), c.left) << c.opcode << " mode " << c.worldMode;
    }
}

TEST_F(PartyStatusTest, AMembersRequestAsksWithItsName) {
    FakeCharacter& ann = m_world.Add(20);
    // State 8 is put back to 0 by the request, while another state such as 3 is left as it is.
    for (int32_t state : {8, 3}) {
        ann.Values().state = state;
        g_GameData.m_UIMode = 0;
        Send(0x0223, PacketWriter().U32(20));
        EXPECT_EQ(ann.Values().state, state == 8 ? 0 : 3);
        EXPECT_EQ(g_GameData.m_UIMode, 16);
        // The character was given no name in this test; Ann is the name in the member record.
        EXPECT_STREQ(g_GameData.m_RequesterName, "Ann");
    }
    g_GameData.m_UIMode = 0;
    Send(0x0223, PacketWriter().U32(21));
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(PartyStatusTest, MemberNoticesAndTheNumberNotice) {
    // With different names, ParamP shows whether the party list or the union map supplied the
    // record.
    std::strcpy(m_united->name, "Uma");
    struct Case {
        uint32_t inUnion;
        uint8_t notice;
        std::vector<Line> lines;
        const char* name;
    };
    // m_InUnion chooses where the name is looked up. Notice 4 has no line, yet ParamP still
    // changes from Ann to Uma, so the name is set whether or not a line follows.
    for (const Case& c :
         {Case{0, 0, {{819, 21, 7}}, "Ann"}, Case{0, 1, {{820, 21, 7}}, "Ann"},
          Case{1, 2, {{908, 21, 7}}, "Uma"}, Case{0, 3, {{909, 21, 7}}, "Ann"},
          Case{1, 4, {}, "Uma"}}) {
        Clear();
        g_GameData.m_InUnion = c.inUnion;
        Send(0x0224, PacketWriter().U32(20).U8(c.notice));
        EXPECT_EQ(m_lines, c.lines) << int{c.notice};
        EXPECT_EQ(std::u16string(g_MsgParams.ParamP),
                  std::u16string(c.name, c.name + std::strlen(c.name)));
    }
    Clear();
    Send(0x0525, PacketWriter().U16(1234));
    EXPECT_EQ(m_lines, (std::vector<Line>{{1011, 24, 1}}));
    // The number reaches the line as decimal text through the same parameter that carried the
    // names.
    EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"1234");
}

}  // namespace
}  // namespace velmor::test
