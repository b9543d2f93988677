// The guild's member codes, NPC levels, ranking, coins and warehouse entries, applied through the
// program's decoders.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "state/handlers/event_hooks.h"
#include "tables/text/msg_params.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {
namespace {

// Sends guild packets and checks the member list, the ranking, the bags and the warehouse in
// g_GameData, together with the guild names on characters in view. Every test starts as a member
// of guild 500, "Lions", with two listed members: the player and Ann, id 20. Menu rebuilds and the
// guild manager's display are reached through global hooks, which the tests replace with counters
// or captures. The hooks are reset before and after each test because they refer to the fixture or
// to a test's locals.
class GuildTest : public ActionsTest {
protected:
    GuildTest() {
        ResetSocialHandlerHooks();
        GetSocialHandlerHooks().rebuildGuildMenu = [this] { ++m_menuBuilds; };
        m_world.AddOwn(kOwnId).Values().guildId = 500;
        g_GameData.m_GuildName = "Lions";
        Member(kOwnId, "Self", 3);
        Member(20, "Ann", 4);
    }
    ~GuildTest() override { ResetSocialHandlerHooks(); }

    void Member(uint32_t id, const char* name, uint8_t position) {
        GUILDUSER_DATA member;
        member.id = id;
        member.position = position;
        // A name longer than the field is cut and still ended with a zero.
        std::snprintf(member.name, sizeof member.name, "%s", name);
        g_GameData.InsertGuildUser(member);
    }
    void Code(uint8_t code, uint32_t id) { Send(0x0D0C, PacketWriter().U8(code).U32(id)); }
    void Ranked(uint32_t id, uint8_t ranking) {
        auto* guild = new GUILD_DATA2;
        guild->guildId = id;
        guild->ranking = ranking;
        // The record is handed to the map and not deleted here. Guild 500 is the player's own, so
        // its entry stands for the player's guild.
        g_GameData.m_GuildRankMap.Set(id, guild);
    }

    int m_menuBuilds = 0;
};

TEST_F(GuildTest, CodesForAnUnlistedMemberDoNothing) {
    // Character 30 is in view and carries the guild name but has no member record, which alone
    // makes the codes do nothing.
    m_world.Add(30).Values().guildName = "Lions";
    for (uint8_t code : {5, 102, 103, 104, 205}) {
        Code(code, 30);
    }
    EXPECT_EQ(m_world.FindCharacter(30)->Values().guildName, "Lions");
    EXPECT_EQ(g_GameData.m_GuildUsers.Size(), 2u);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(GuildTest, MemberCodesChangeTheMember) {
    m_world.Add(20).Values().guildName = "Lions";
    // A low code is itself the new level, so 42 means level 42. The 200 range carries a position
    // instead: 203 gives position 3 and 201 gives 1.
    Code(42, 20);
    EXPECT_EQ(g_GameData.FindGuildUser(20)->level, 42);
    Code(105, 20);
    EXPECT_EQ(g_GameData.FindGuildUser(20)->state, 2);
    Code(203, 20);
    EXPECT_EQ(g_GameData.FindGuildUser(20)->position, 3);
    // Another member's new position leaves the player's own at 0xFF, meaning none, and does not
    // rebuild the menu. Only the code for the player's id does both.
    EXPECT_EQ(g_GameData.m_GuildPosition, 0xFF);
    EXPECT_EQ(m_menuBuilds, 0);
    Code(201, kOwnId);
    EXPECT_EQ(g_GameData.m_GuildPosition, 1);
    EXPECT_EQ(m_menuBuilds, 1);
    Code(102, 20);
    EXPECT_EQ(g_GameData.FindGuildUser(20), nullptr);
    EXPECT_EQ(m_world.FindCharacter(20)->Values().guildName, "");
    EXPECT_EQ(m_lines, (std::vector<Line>{{396, 24, 9}, {396, 24, 9}, {397, 24, 9}}));
}

TEST_F(GuildTest, DisbandingStripsOnlyThisGuildsName) {
    m_world.Add(20).Values().guildName = "Lions";
    // A character of another guild, to show that names are compared before they are cleared.
    m_world.Add(21).Values().guildName = "Wolves";
    g_GameData.m_GuildPosition = 1;
    // Id 0 is no listed member, yet this code works, as it concerns the whole guild.
    Code(101, 0);
    EXPECT_EQ(m_world.FindCharacter(20)->Values().guildName, "");
    EXPECT_EQ(m_world.FindCharacter(21)->Values().guildName, "Wolves");
    EXPECT_TRUE(g_GameData.m_GuildName.empty());
    EXPECT_TRUE(g_GameData.m_GuildUsers.Empty());
    EXPECT_EQ(g_GameData.m_GuildPosition, 0xFF);
    EXPECT_EQ(m_lines, (std::vector<Line>{{395, 24, 9}}));
}

TEST_F(GuildTest, NpcLevelsAreResetBeforeTheListedOnesAreSet) {
    // Leaves just the two entries added below, so that GetAt(0) is facility 257 and GetAt(1) is
    // 513.
    g_GameData.m_GuildNpcs.DeleteAll();
    g_GameData.m_GuildNpcs.Add(new GUILD_NPC_DATA{257, 3, 1});
    g_GameData.m_GuildNpcs.Add(new GUILD_NPC_DATA{513, 2, 1});
    // An empty list still resets level and state of every facility.
    Send(0x0D24, PacketWriter().U8(0));
    for (const GUILD_NPC_DATA* npc : g_GameData.m_GuildNpcs) {
        EXPECT_EQ(npc->level, 0);
        EXPECT_EQ(npc->state, 0);
    }
    Send(0x0D24, PacketWriter().U8(1).U16(513).U8(4).U8(2));
    EXPECT_EQ(g_GameData.m_GuildNpcs.GetAt(1)->level, 4);
    EXPECT_EQ(g_GameData.m_GuildNpcs.GetAt(1)->state, 2);
    EXPECT_EQ(g_GameData.m_GuildNpcs.GetAt(0)->level, 0);
}

TEST_F(GuildTest, TheRankingUnranksTheUnlistedAndSorts) {
    Ranked(500, 3);
    Ranked(501, 80);
    // Ranked 1 but absent from the packet, so it drops to 76. Guild 501 is absent too but already
    // stands at 80 and keeps that.
    Ranked(502, 1);
    int32_t shown = -1;
    // The ranking is passed to the guild manager hook while this service type is reported.
    GetSocialHandlerHooks().npcServiceType = [] { return 21; };
    GetSocialHandlerHooks().guildManagerRanking = [&shown](uint8_t r) { shown = r; };
    // Two entries of id, points and ranking. Guild 999 is not in the map: it counts towards the
    // two ranked guilds but gets no record, so the list holds three.
    Send(0x0D37, PacketWriter().U8(2).U32(500).U32(900).U8(2).U32(999).U32(1).U8(1));
    EXPECT_EQ(g_GameData.m_GuildRankMap.Find(500)->ranking, 2);
    EXPECT_EQ(g_GameData.m_GuildRankMap.Find(500)->points, 900u);
    EXPECT_EQ(g_GameData.m_GuildRankMap.Find(501)->ranking, 80);
    EXPECT_EQ(g_GameData.m_GuildRankMap.Find(502)->ranking, 76);
    EXPECT_EQ(g_GameData.m_GuildRankedCount, 2u);
    EXPECT_EQ(g_GameData.m_GuildSortMode, 1);
    EXPECT_EQ(g_GameData.m_GuildRankList.Size(), 3u);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(m_lines, (std::vector<Line>{{8054, 24, 8}}));
}

TEST_F(GuildTest, CoinsHandedInCountByTheirKind) {
    Build().Item(1, 0, 9, 1, 3).Item(1, 1, 9, 3, 2).Item(2, 5, 9, 5, 7);
    // A count of four, then bag and slot pairs. The last pair, bag 6 slot 0, was given no item.
    Send(0x0D35, PacketWriter().U8(4).U8(1).U8(0).U8(1).U8(1).U8(2).U8(5).U8(6).U8(0));
    // The sum weighs each coin by its type id: the plain item count would be 3 + 2 + 7 = 12.
    EXPECT_EQ(g_MsgParams.ParamV, 203);
    for (auto [bag, slot] : {std::pair{1, 0}, {1, 1}, {2, 5}}) {
        EXPECT_EQ(g_GameData.m_Bags[bag][slot].type, 0);
    }
    EXPECT_EQ(m_lines, (std::vector<Line>{{8052, 24, 9}}));
}

TEST_F(GuildTest, WarehouseEntriesPastTheWarehouseChangeNothing) {
    // The last warehouse slot is filled so that an index of 240 pulled back to 239 would show.
    g_GameData.m_GuildWarehouseItems[239].type = 5;
    g_GameData.m_GuildWarehouseItems[3].type = 5;
    Send(0x0D39, PacketWriter().U32(240));
    Send(0x0D39, PacketWriter().U32(3));
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[239].type, 5);
    EXPECT_EQ(g_GameData.m_GuildWarehouseItems[3].type, 0);
}

TEST_F(GuildTest, ANoticeWithoutItsEndIsCutAtItsField) {
    Ranked(500, 1);
    PacketWriter w;
    w.U8(0);
    // The notice field has 65 units, and all are filled. The string built from it below ends after
    // 64, so the handler must put a zero in the last one.
    for (int i = 0; i < 65; ++i) {
        w.U16(u'a');
    }
    Send(0x0D20, w);
    const GUILD_DATA2& guild = *g_GameData.m_GuildRankMap.Find(500);
    EXPECT_EQ(std::u16string(guild.notice), std::u16string(64, u'a'));
}

}  // namespace
}  // namespace velmor::test
