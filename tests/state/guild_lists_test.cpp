// The guild's creation, joining and leaving, its lists, values, facilities, funds and notices,
// applied through the program's decoders.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "state/handlers/event_hooks.h"
#include "tables/text/msg_params.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {
namespace {

// Sends the packets for founding, joining and leaving a guild, for its lists and ranking, and for
// facilities, funds and notices, then reads the results from g_GameData and from characters in
// view. The entry helpers append one record to a packet and return the writer, so a count or state
// byte can be written in the same expression. Many tests are sequences in which a later packet
// relies on the members or guilds an earlier one left. Message lines gather through a whole test
// and are compared in order, often at its end.
PacketWriter& MemberEntry(PacketWriter& w, uint32_t id, uint8_t position, std::string_view name) {
    return w.U32(id).U8(position).U16(30).U8(2).Text(name, 21);
}

// One entry takes 185 bytes. The points are 1000 plus the id, so guild 2 has 1002 and a mix-up of
// records would show.
PacketWriter& RankingEntry(PacketWriter& w, uint32_t id, std::string_view name, uint8_t ranking) {
    w.U32(id).Text(name, 25).Text("Second", 21);
    for (int i = 0; i < 65; ++i) {
        w.U16(u'n');  // a notice without its end
    }
    return w.U8(ranking).U32(1000 + id);
}

// Reads the global text parameter of the latest message, so it must be called before another
// packet sets it. Each UTF-16 unit is cut to one byte, which is enough for the ASCII names and
// numbers used here.
std::string BParam() {
    std::string narrow;
    for (const char16_t* c = g_MsgParams.ParamB; *c != 0; ++c) {
        narrow += static_cast<char>(*c);
    }
    return narrow;
}

class GuildListsTest : public ActionsTest {
protected:
    GuildListsTest() {
        // Hooks are global and outlive a test. They are reset before this fixture's counter goes
        // in, and again in the destructor because the counter refers to the fixture.
        ResetSocialHandlerHooks();
        GetSocialHandlerHooks().rebuildGuildMenu = [this] { ++m_menuBuilds; };
        m_own = &m_world.AddOwn(kOwnId);
    }
    ~GuildListsTest() override { ResetSocialHandlerHooks(); }

    // Adds only party records and no characters, so a member can be in the party without being in
    // view.
    void PartyOf(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids) {
            auto* member = new PARTY_DATA;
            member->memberId = id;
            g_GameData.m_PartyList.Add(member);
        }
    }

    FakeCharacter* m_own = nullptr;
    int m_menuBuilds = 0;
};

TEST_F(GuildListsTest, AGuildMadeNamesThePartyMembersInView) {
    // Member 21 gets no character, so naming the party has to pass over it.
    PartyOf({kOwnId, 20, 21});
    m_world.Add(20);
    // The 130 zero bytes after the name fill the notice field of 65 two-byte units.
    Send(0x0D21, PacketWriter().U8(1).U32(500).U8(0).Text("Lions", 25).Zeros(130));
    EXPECT_EQ(g_GameData.m_GuildName, "Lions");
    EXPECT_EQ(m_world.FindCharacter(20)->Values().guildName, "Lions");
    EXPECT_EQ(m_world.FindCharacter(20)->Values().guildId, 500u);
    EXPECT_EQ(m_own->Values().guildId, 500u);
    EXPECT_EQ(BParam(), "Lions");
    Send(0x0D01, PacketWriter().U8(4).U32(0).U8(0).Text("Wolves", 25));
    Send(0x0D21, PacketWriter().U8(9).U32(1).U8(0).Text("Wolves", 25).Zeros(130));
    Send(0x0D01, PacketWriter().U8(9).U32(0).U8(0).Text("Wolves", 25));
    // The three packets above carry other result codes and the name "Wolves", which must not
    // replace the guild's name.
    EXPECT_EQ(g_GameData.m_GuildName, "Lions");
    EXPECT_EQ(m_lines, (std::vector<Line>{{372, 24, 9}, {375, 24, 9}, {8007, 24, 9}}));

    // Leaving it takes the name from the party members again.
    Send(0x0D03, PacketWriter().U8(1));
    EXPECT_EQ(m_world.FindCharacter(20)->Values().guildName, "");
    EXPECT_TRUE(g_GameData.m_GuildName.empty());
    // 0xFF stands for no position, so leaving clears the player's rank along with the name.
    EXPECT_EQ(g_GameData.m_GuildPosition, 0xFF);
}

TEST_F(GuildListsTest, MemberListsInsertWithTheirStateAndThePlayersPosition) {
    PacketWriter list;
    list.U8(2);
    MemberEntry(list, 20, 4, "Ann");
    // The name fills all 21 bytes without a zero, so only 20 characters are kept.
    MemberEntry(list, kOwnId, 2, std::string(21, 'S'));
    Send(0x0D12, list);
    ASSERT_EQ(g_GameData.m_GuildUsers.Size(), 2u);
    // The entry itself has no state. This packet gives its members state 1 and the next kind gives
    // 2, while a single joining member brings the state as its first byte.
    EXPECT_EQ(g_GameData.FindGuildUser(20)->state, 1);
    EXPECT_EQ(g_GameData.FindGuildUser(20)->level, 30);
    EXPECT_EQ(std::string(g_GameData.FindGuildUser(kOwnId)->name), std::string(20, 'S'));
    EXPECT_EQ(g_GameData.m_GuildPosition, 2);
    // The list held the player's own entry, which sets the position and rebuilds the menu. The
    // list sent next lacks it, and the count stays at 1.
    EXPECT_EQ(m_menuBuilds, 1);

    PacketWriter offline;
    offline.U8(1);
    MemberEntry(offline, 21, 5, "Bob");
    Send(0x0D13, offline);
    EXPECT_EQ(g_GameData.FindGuildUser(21)->state, 2);
    EXPECT_EQ(m_menuBuilds, 1);

    // One member joins: the guild name reaches its character; the player's own entry only
    // moves its position.
    g_GameData.m_GuildName = "Lions";
    m_world.Add(22);
    PacketWriter joined;
    // The byte written first is the member's state, 3, and not a count.
    MemberEntry(joined.U8(3), 22, 6, "Cid");
    Send(0x0D14, joined);
    EXPECT_EQ(g_GameData.FindGuildUser(22)->state, 3);
    EXPECT_EQ(m_world.FindCharacter(22)->Values().guildName, "Lions");
    PacketWriter self;
    MemberEntry(self.U8(1), kOwnId, 1, "Self");
    Send(0x0D14, self);
    EXPECT_EQ(g_GameData.m_GuildPosition, 1);
    // Members 20, 21, 22 and the player: the second entry for the player did not add a fifth.
    EXPECT_EQ(g_GameData.m_GuildUsers.Size(), 4u);

    Send(0x0117, PacketWriter().U32(22).Text("Cyd", 21));
    // The rename reaches the member's record too, though its packet is not one of the guild's own.
    EXPECT_STREQ(g_GameData.FindGuildUser(22)->name, "Cyd");
    Send(0x0D15, PacketWriter().U32(22));
    EXPECT_EQ(g_GameData.FindGuildUser(22), nullptr);
    EXPECT_EQ(m_world.FindCharacter(22)->Values().guildName, "");
}

TEST_F(GuildListsTest, AMemberPutOutNeedsToBeListed) {
    // The member is not listed yet, so the packet has no effect. The same packet is sent again
    // below once Ann is in the list.
    Send(0x0D0A, PacketWriter().U8(1).U32(20));
    EXPECT_TRUE(m_lines.empty());
    PacketWriter list;
    MemberEntry(list.U8(1), 20, 4, "Ann");
    Send(0x0D13, list);
    m_world.Add(20).Values().guildName = "Lions";
    Send(0x0D0A, PacketWriter().U8(1).U32(20));
    EXPECT_EQ(m_world.FindCharacter(20)->Values().guildName, "");
    // The packet carries only an id, so the name in the message has to come from the member's
    // record.
    EXPECT_EQ(BParam(), "Ann");
    EXPECT_EQ(m_lines, (std::vector<Line>{{393, 24, 9}}));
}

TEST_F(GuildListsTest, ApplicantsComeAndGo) {
    PacketWriter list;
    // Each applicant is an id, a two-byte level, one more byte and a 21-byte name.
    list.U8(2).U32(30).U16(12).U8(1).Text("Dan", 21).U32(31).U16(13).U8(2).Text("Eve", 21);
    Send(0x0D16, list);
    Send(0x0D17, PacketWriter().U32(32).U16(14).U8(3).Text("Fay", 21));
    Send(0x0D18, PacketWriter().U32(31));
    // Two from the list and one added singly, less the one taken out.
    ASSERT_EQ(g_GameData.m_GuildJoinUsers.Size(), 2u);
    EXPECT_STREQ(g_GameData.FindGuildJoinUser(32)->name, "Fay");
    EXPECT_EQ(g_GameData.FindGuildJoinUser(30)->level, 12);
    EXPECT_EQ(g_GameData.FindGuildJoinUser(31), nullptr);
}

TEST_F(GuildListsTest, TheGuildListAndTheRankingKeepTheirRecords) {
    PacketWriter guilds;
    // The second name fills its 25 bytes without a zero and is cut to 24 below.
    guilds.U8(2).U32(1).Text("One", 25).Text("A", 21).U32(2).Text(std::string(25, 'T'), 25).Text(
        "B", 21);
    Send(0x0D0F, guilds);
    Send(0x0D10, PacketWriter().U32(3).Text("Three", 25).Text("C", 21));
    EXPECT_EQ(g_GameData.m_GuildMap.Size(), 3u);
    EXPECT_EQ(std::string(g_GameData.m_GuildMap.Find(2)->name), std::string(24, 'T'));

    PacketWriter ranking;
    // The count goes in ahead of the first entry only; the second entry follows directly.
    RankingEntry(ranking.U8(2), 1, "One", 4);
    RankingEntry(ranking, 2, "Two", 9);
    Send(0x0D2F, ranking);
    PacketWriter single;
    RankingEntry(single, 3, "Three", 1);
    Send(0x0D30, single);
    ASSERT_EQ(g_GameData.m_GuildRankList.Size(), 3u);
    const GUILD_DATA2& two = *g_GameData.m_GuildRankMap.Find(2);
    EXPECT_EQ(two.ranking, 9);
    EXPECT_EQ(two.points, 1002u);
    // The 65 units sent have no end, so the last one is given up for the closing zero.
    EXPECT_EQ(std::u16string(two.notice), std::u16string(64, u'n'));

    Send(0x0D11, PacketWriter().U32(2));
    // One packet removes the guild from both the guild list and the ranking, although two
    // different packets filled them.
    EXPECT_EQ(g_GameData.m_GuildMap.Find(2), nullptr);
    EXPECT_EQ(g_GameData.m_GuildRankList.Size(), 2u);
    Send(0x0D0D, PacketWriter());
    EXPECT_TRUE(g_GameData.m_GuildMap.Empty());

    // These two find the guild by name instead of id. The ranking is one byte wide, so 0x1FF is
    // kept as 0xFF.
    m_net.OnNamedGuildValueA(0x1FF, "One");
    m_net.OnNamedGuildValueB(77, "Three");
    EXPECT_EQ(g_GameData.m_GuildRankMap.Find(1)->ranking, 0xFF);
    EXPECT_EQ(g_GameData.m_GuildRankMap.Find(3)->points, 77u);
}

TEST_F(GuildListsTest, FacilitiesFundsAndValues) {
    // Makes the two entries added below the only ones, so their indexes are known.
    g_GameData.m_GuildNpcs.DeleteAll();
    g_GameData.m_GuildNpcs.Add(new GUILD_NPC_DATA{257, 1, 1});
    g_GameData.m_GuildNpcs.Add(new GUILD_NPC_DATA{513, 2, 1});
    Send(0x0D25, PacketWriter().U8(0).U16(513).U8(3).U8(2));
    EXPECT_EQ(g_GameData.m_GuildNpcs.GetAt(1)->level, 3);
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"ui_skillnew001.wav"}));
    // The first byte is a result: with 2 instead of 0, neither the level nor the sound list
    // changes.
    Send(0x0D25, PacketWriter().U8(2).U16(513).U8(9).U8(9));
    EXPECT_EQ(g_GameData.m_GuildNpcs.GetAt(1)->level, 3);

    int refreshed = 0;
    // The service refresh is counted while this service type is reported.
    GetSocialHandlerHooks().npcServiceType = [] { return 21; };
    GetSocialHandlerHooks().refreshGuildService = [&refreshed] { ++refreshed; };
    Send(0x0D38, PacketWriter().U32(66));
    // The packet names no facility and clears the state of all of them. The levels are not part of
    // it.
    EXPECT_EQ(g_GameData.m_GuildNpcs.GetAt(0)->state, 0);
    EXPECT_EQ(g_GameData.m_GuildNpcs.GetAt(1)->state, 0);
    EXPECT_EQ(g_GameData.m_GuildValue38, 66u);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"ui_skillnew001.wav", "ch_maready01.wav"}));

    Send(0x0D34, PacketWriter().U8(0).U32(4321));
    EXPECT_EQ(g_GameData.m_Money, 4321u);
    // With a result other than 0 the amount of 1 is not taken over as the player's money.
    Send(0x0D34, PacketWriter().U8(5).U32(1));
    EXPECT_EQ(g_GameData.m_Money, 4321u);
    Send(0x0D28, PacketWriter().U8(6).U8(0));
    Send(0x0D28, PacketWriter().U8(0).U8(0));
    Send(0x0D27, PacketWriter().U32(1).U32(2).U32(3));
    Send(0x0D33, PacketWriter().U32(4).U32(5));
    Send(0x0D23, PacketWriter().U32(6));
    EXPECT_EQ(g_GameData.m_GuildValues27[2], 3u);
    EXPECT_EQ(g_GameData.m_GuildValues33[1], 5u);
    EXPECT_EQ(g_GameData.m_GuildValue23, 6u);
    // Refusals and successes share this list, and the packets that only store values add nothing
    // to it.
    EXPECT_EQ(m_lines, (std::vector<Line>{{8004, 24, 9}, {8057, 24, 9}, {8035, 24, 9},
                                          {445, 24, 9}}));
}

TEST_F(GuildListsTest, NoticesAndGuildWarNews) {
    g_GameData.m_GuildName = "Lions";
    Send(0x0D36, PacketWriter().U8(0));
    EXPECT_EQ(BParam(), "Lions");
    Send(0x0D26, PacketWriter().U16(0).U8(23));
    // The value of the packet is passed to the message as decimal text.
    EXPECT_EQ(BParam(), "23");
    Send(0x0D26, PacketWriter().U16(0).U8(101));
    Send(0x0D26, PacketWriter().U16(0).U8(50));
    // All three packets above play a sound, whatever their value.
    EXPECT_EQ(m_sounds.size(), 3u);
    Send(0x020A, PacketWriter().U8(0).U8(0));
    Send(0x020A, PacketWriter().U8(0).U8(4));
    Send(0x020A, PacketWriter().U8(0).U8(5));
    // Has to be checked here, because the invitation at the end of the test sets another mode.
    EXPECT_EQ(g_GameData.m_UIMode, 23);
    Send(0x020A, PacketWriter().U8(0).U8(10));
    Send(0x020A, PacketWriter().U8(0).U8(12));
    Send(0x020A, PacketWriter().U8(0).U8(13));
    EXPECT_EQ(m_lines, (std::vector<Line>{{8050, 27, 10},
                                          {8000, 27, 10},
                                          {8002, 27, 10},
                                          {8038, 24, 9},
                                          {8042, 24, 8},
                                          {6601, 24, 7},
                                          {6603, 24, 8}}));
    // An invitation keeps at most twenty bytes of the name.
    Send(0x0D22, PacketWriter().U32(0).Text(std::string(25, 'R'), 25));
    EXPECT_EQ(g_GameData.m_UIMode, 1);
    // The field sent is 25 bytes wide, but the stored requester name holds no more than 20 and is
    // ended with a zero.
    EXPECT_EQ(std::string(g_GameData.m_RequesterName), std::string(20, 'R'));
}

}  // namespace
}  // namespace velmor::test
