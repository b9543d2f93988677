// The move to another game server: what the game state keeps of the old server and what it
// empties, with the auction lists cleared after the guild ranks and before the community lists.

#include <gtest/gtest.h>

#include <memory>

#include "state/game_data.h"

namespace {

TEST(ServerChangeReset, EmptiesTheOldServersListsAndItemsInOrder) {
    auto game = std::make_unique<CGameData>();
    game->m_GuildRankMap.Set(7, new GUILD_DATA2{});
    game->m_GuildRankList.Add(new GUILD_DATA2{});
    game->m_GuildUsers.Add(new GUILDUSER_DATA{});
    game->m_GuildJoinUsers.Add(new GUILDJOINUSER_DATA{});
    game->m_Friends.Add(new FRIEND_DATA{});
    game->m_Blocks.Add(new BLOCK_DATA{});
    game->m_FindParty.Add(new FINDPARTY_DATA{});
    game->m_Quests.Add(new QUEST_DATA{});
    game->m_FinishedQuests.Add(new QUEST_FINISH_DATA{});
    game->m_PartyList.Add(new PARTY_DATA{});
    game->m_InParty = 1;
    game->m_Bags[4][9].type = 3;
    game->m_BankItems[239].type = 4;
    game->m_GiftItems[0].count = 5;
    game->m_CharId = 42;
    game->m_Level = 30;

    bool ranksEmptyAtAuction = false, friendsLeftAtAuction = false;
    game->ResetForServerChange(false, [&] {
        ranksEmptyAtAuction = game->m_GuildRankList.Empty() && game->m_GuildRankMap.Size() == 0;
        friendsLeftAtAuction = !game->m_Friends.Empty();
    });
    EXPECT_TRUE(ranksEmptyAtAuction);
    EXPECT_TRUE(friendsLeftAtAuction);
    for (bool empty :
         {game->m_GuildUsers.Empty(), game->m_GuildJoinUsers.Empty(), game->m_Friends.Empty(),
          game->m_Blocks.Empty(), game->m_FindParty.Empty(), game->m_Quests.Empty(),
          game->m_FinishedQuests.Empty(), game->m_PartyList.Empty()}) {
        EXPECT_TRUE(empty);
    }
    EXPECT_EQ(game->m_InParty, 0u);
    EXPECT_EQ(game->m_Bags[4][9].type, 0);
    EXPECT_EQ(game->m_BankItems[239].type, 0);
    EXPECT_EQ(game->m_GiftItems[0].count, 0);
    EXPECT_EQ(game->m_CharId, 42u) << "the character values stay";
    EXPECT_EQ(game->m_Level, 30u);

    // Without an auction seam it goes through all the same.
    game->m_Friends.Add(new FRIEND_DATA{});
    game->ResetForServerChange(true, {});
    EXPECT_TRUE(game->m_Friends.Empty());
}

}  // namespace
