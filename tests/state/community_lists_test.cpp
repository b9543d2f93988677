// The community lists' sort orders, re-sorting, the friend list's overwrite, removal and lookup;
// the party queries; the selected target and its history.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "state/game_data.h"
#include "tests/support/fake_world.h"

namespace {

using velmor::test::FakeWorld;

// One inserted record: a sort key and, for the name and text modes, the name or text.
struct Key {
    // Not explicit on purpose of the tables: it lets a row write {5} or {0, "Bob"} for a key.
    Key(uint32_t n, std::string text = {}) : number(n), name(std::move(text)) {}
    uint32_t number;
    std::string name;
};

// The ids are the expected permutation: {2, 1, 3} means that the second record inserted ends up in
// front, followed by the first and the third.
struct OrderCase {
    const char* what;
    uint32_t mode;
    std::vector<Key> inserted;  // record i gets id i + 1
    std::vector<uint32_t> ids;  // the ids in list order afterwards
};

// Reads through each entry without a null test, so it may not be used on a list that holds an
// empty cell.
template <class T>
std::vector<uint32_t> Ids(const CVector<T>& list) {
    std::vector<uint32_t> ids;
    for (const T* entry : list) {
        ids.push_back(entry->id);
    }
    return ids;
}

// Cuts the name to N - 1 characters and never writes the last one, so the end of a name that fills
// the array has to come from a record that starts out zeroed.
template <size_t N>
void CopyName(char (&out)[N], const std::string& name) {
    std::strncpy(out, name.c_str(), N - 1);
}

// Widens character by character, which is right for the plain ASCII used here. It writes no
// terminator and likewise relies on a zeroed record.
template <size_t N>
void CopyText(char16_t (&out)[N], const std::string& text) {
    for (size_t i = 0; i < text.size() && i + 1 < N; ++i) {
        out[i] = static_cast<char16_t>(text[i]);
    }
}

// The test framework builds a new fixture for each test, so each starts with its own CGameData,
// with empty lists and sort mode 0, and leaves g_GameData alone.
class CommunityListsTest : public ::testing::Test {
protected:
    std::unique_ptr<CGameData> game = std::make_unique<CGameData>();
};

// ---- Insert orders: mode, keys in insertion order, ids afterwards ----

TEST_F(CommunityListsTest, GuildMembersInsertByTheirMode) {
    // Equal keys are treated differently per mode: for levels 5, 9, 5 the later 5 goes behind the
    // first, for jobs 2, 1, 2 the later 2 goes ahead of it. In the name case the byte 0xC3 sorts
    // before the letters because, as a signed char, it is -61. That literal is split in two since
    // the hex escape would otherwise swallow the b and e that follow.
    const std::vector<OrderCase> cases = {
        {"level, highest first, new behind equals", 1, {{5}, {9}, {5}}, {2, 1, 3}},
        {"job ascending, new before equals", 3, {{2}, {1}, {2}}, {2, 3, 1}},
        {"name by its first byte, a high byte first",
         2,
         {{0, "Bob"},
          {0,
           "\xC3"
           "ber"},
          {0, "Al"}},
         {2, 3, 1}},
        {"position ascending", 4, {{3}, {1}, {3}}, {2, 3, 1}},
        {"state ascending", 5, {{1}, {0}, {3}}, {2, 1, 3}},
        {"mode 0 appends", 0, {{5}, {9}, {1}}, {1, 2, 3}},
        {"an unknown mode appends", 6, {{5}, {9}, {1}}, {1, 2, 3}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        game->m_GuildUsers.DeleteAll();
        // The mode must be stored before the inserts, because each insert picks its place by the
        // mode of that moment and doesn't move the entries already there.
        game->m_GuildUserSort = c.mode;
        for (size_t i = 0; i < c.inserted.size(); ++i) {
            GUILDUSER_DATA r;
            r.id = static_cast<uint32_t>(i + 1);
            // One number fills all the numeric fields, so the mode alone decides which of them is
            // compared.
            const uint32_t n = c.inserted[i].number;
            r.level = static_cast<uint16_t>(n);
            r.job = r.position = r.state = static_cast<uint8_t>(n);
            CopyName(r.name, c.inserted[i].name);
            game->InsertGuildUser(r);
        }
        EXPECT_EQ(Ids(game->m_GuildUsers), c.ids);
    }
}

TEST_F(CommunityListsTest, ApplicantsFriendsAndBlocksInsertByTheirModes) {
    // Levels run from high to low, so 1, 3, 2 gives the ids 2, 3, 1, while jobs run upwards with a
    // new entry ahead of its equals.
    const std::vector<OrderCase> applicants = {
        {"level", 1, {{1}, {3}, {2}}, {2, 3, 1}},
        {"name", 2, {{0, "Cy"}, {0, "Ann"}, {0, "Ben"}}, {2, 3, 1}},
        {"job", 3, {{2}, {1}, {2}}, {2, 3, 1}},
    };
    for (const OrderCase& c : applicants) {
        SCOPED_TRACE(std::string("applicants: ") + c.what);
        game->m_GuildJoinUsers.DeleteAll();
        game->m_GuildJoinUserSort = c.mode;
        for (size_t i = 0; i < c.inserted.size(); ++i) {
            GUILDJOINUSER_DATA r;
            r.id = static_cast<uint32_t>(i + 1);
            r.level = static_cast<uint16_t>(c.inserted[i].number);
            r.job = static_cast<uint8_t>(c.inserted[i].number);
            CopyName(r.name, c.inserted[i].name);
            game->InsertGuildJoinUser(r);
        }
        EXPECT_EQ(Ids(game->m_GuildJoinUsers), c.ids);
    }

    // Friend names differ in their first letter so that the overwrite rule stays out of it.
    const std::vector<OrderCase> friends = {
        {"name", 1, {{0, "Cy"}, {0, "Ann"}, {0, "Ben"}}, {2, 3, 1}},
        {"job", 2, {{2, "A"}, {1, "B"}, {2, "C"}}, {2, 3, 1}},
        {"longest memo first", 3, {{0, "Ab"}, {0, "Babcd"}, {0, "C"}}, {2, 1, 3}},
        {"connected first", 4, {{0, "A"}, {1, "B"}, {0, "C"}}, {2, 1, 3}},
    };
    // The memo case compares lengths and not letters: 2, 5 and 1 characters give the ids 2, 1, 3.
    // In the connected case the two friends with state 0 keep their insertion order behind the
    // connected one.
    for (const OrderCase& c : friends) {
        SCOPED_TRACE(std::string("friends: ") + c.what);
        game->m_Friends.DeleteAll();
        game->m_FriendSort = c.mode;
        for (size_t i = 0; i < c.inserted.size(); ++i) {
            FRIEND_DATA r;
            r.id = static_cast<uint32_t>(i + 1);
            r.job = r.state = static_cast<uint8_t>(c.inserted[i].number);
            CopyName(r.name, c.inserted[i].name);
            // Name and memo get the same string, so one key serves both the name mode and the memo
            // mode.
            CopyText(r.text, c.inserted[i].name);
            game->InsertFriend(r);
        }
        EXPECT_EQ(Ids(game->m_Friends), c.ids);
    }

    // Records 1 and 3 share the name ab and both stay in the list: blocks have no overwrite rule
    // like that of the friends. Being equally long, they also keep their insertion order.
    const std::vector<OrderCase> blocks = {
        {"name", 1, {{0, "Cy"}, {0, "Ann"}, {0, "Ben"}}, {2, 3, 1}},
        {"longest memo first", 2, {{0, "ab"}, {0, "abcd"}, {0, "ab"}}, {2, 1, 3}},
    };
    for (const OrderCase& c : blocks) {
        SCOPED_TRACE(std::string("blocks: ") + c.what);
        game->m_Blocks.DeleteAll();
        game->m_BlockSort = c.mode;
        for (size_t i = 0; i < c.inserted.size(); ++i) {
            BLOCK_DATA r;
            r.id = static_cast<uint32_t>(i + 1);
            CopyName(r.name, c.inserted[i].name);
            CopyText(r.text, c.inserted[i].name);
            game->InsertBlock(r);
        }
        EXPECT_EQ(Ids(game->m_Blocks), c.ids);
    }
}

TEST_F(CommunityListsTest, PartyFinderSortsByLevelNameJobAndNearnessToThePlayer) {
    struct Case {
        const char* what;
        uint32_t mode;
        std::vector<uint8_t> levels;
        std::vector<uint8_t> expected;
    };
    // Nearness is the distance from the player's level 40 in either direction: 38, 45, 41, 40 lie
    // 2, 5, 1 and 0 away, which gives 40, 41, 38, 45. For 42 and 38 both distances are 2, and 38,
    // inserted later, goes first.
    const std::vector<Case> cases = {
        {"nearest first, the later of equal distances ahead",
         4,
         {38, 45, 41, 40},
         {40, 41, 38, 45}},
        {"equal distances above and below", 4, {42, 38}, {38, 42}},
        {"highest first", 1, {38, 45, 41, 40}, {45, 41, 40, 38}},
        {"appended", 0, {38, 45, 41}, {38, 45, 41}},
    };
    // Mode 4 measures from this level, so it has to be set before the first insert.
    game->m_Level = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->m_FindParty.DeleteAll();
        game->m_FindPartySort = c.mode;
        for (uint8_t level : c.levels) {
            FINDPARTY_DATA r;
            r.level = level;
            game->InsertFindParty(r);
        }
        std::vector<uint8_t> levels;
        for (const FINDPARTY_DATA* entry : game->m_FindParty) {
            levels.push_back(entry->level);
        }
        EXPECT_EQ(levels, c.expected);
    }
}

TEST_F(CommunityListsTest, ResortingRebuildsInTheNewOrderAndStoresTheMode) {
    // The mode is still 0 here, so the records are appended as ids 1, 2, 3. Their jobs fall while
    // the ids rise, which makes the order by job differ from the order by level.
    for (uint16_t level : {5, 9, 5}) {
        GUILDUSER_DATA r;
        r.id = static_cast<uint32_t>(game->m_GuildUsers.Size() + 1);
        r.level = level;
        r.job = static_cast<uint8_t>(3 - r.id);  // 2, 1, 0
        game->InsertGuildUser(r);
    }
    ASSERT_EQ(Ids(game->m_GuildUsers), (std::vector<uint32_t>{1, 2, 3}));

    game->SortGuildUsers(1);
    EXPECT_EQ(game->m_GuildUserSort, 1u);
    EXPECT_EQ(Ids(game->m_GuildUsers), (std::vector<uint32_t>{2, 1, 3}));
    // Sorting again starts from the order 2, 1, 3 left by the level sort; the jobs 0, 1, 2 belong
    // to ids 3, 2, 1, so the list comes out reversed by id.
    game->SortGuildUsers(3);
    EXPECT_EQ(Ids(game->m_GuildUsers), (std::vector<uint32_t>{3, 2, 1}));
    // A later insert follows the stored mode.
    GUILDUSER_DATA late;
    late.id = 4;
    late.job = 1;
    // Its job 1 equals that of id 2, and in job mode a new entry goes ahead of its equals, so 4
    // lands between 3 and 2.
    game->InsertGuildUser(late);
    EXPECT_EQ(Ids(game->m_GuildUsers), (std::vector<uint32_t>{3, 4, 2, 1}));

    // Every list re-sorts the same way; an empty list takes the mode too.
    for (const char* name : {"Cy", "Ann", "Ben"}) {
        BLOCK_DATA b;
        b.id = static_cast<uint32_t>(game->m_Blocks.Size() + 1);
        CopyName(b.name, name);
        game->InsertBlock(b);
    }
    game->SortBlocks(1);
    EXPECT_EQ(Ids(game->m_Blocks), (std::vector<uint32_t>{2, 3, 1}));
    game->SortFriends(4);
    game->SortGuildJoinUsers(2);
    game->SortFindParty(3);
    EXPECT_EQ(game->m_BlockSort, 1u);
    EXPECT_EQ(game->m_FriendSort, 4u);
    EXPECT_EQ(game->m_GuildJoinUserSort, 2u);
    EXPECT_EQ(game->m_FindPartySort, 3u);
}

TEST_F(CommunityListsTest, AFriendWithAListedIdOrNameIsOverwrittenInPlace) {
    const std::string twenty = "Abcdefghijklmnopqrst";  // 20 characters
    FRIEND_DATA first;
    first.id = 1;
    // The name is 21 characters long; its last one, X, lies just beyond the part that is compared.
    CopyName(first.name, twenty + "X");
    FRIEND_DATA second;
    second.id = 2;
    CopyName(second.name, "Zed");
    game->InsertFriend(first);
    game->InsertFriend(second);

    FRIEND_DATA sameId;
    sameId.id = 2;
    sameId.state = 1;
    CopyName(sameId.name, "Zara");
    // The id alone is enough for a match: the name changes from Zed to Zara, and the record stays
    // at index 1 instead of being added.
    game->InsertFriend(sameId);
    ASSERT_EQ(game->m_Friends.Size(), 2u);
    EXPECT_STREQ(game->m_Friends[1]->name, "Zara");
    EXPECT_EQ(game->m_Friends[1]->state, 1);

    FRIEND_DATA sameName;
    sameName.id = 9;
    CopyName(sameName.name, twenty + "Y");  // equal in the first 20 characters
    CopyText(sameName.text, "memo");
    // Here the id is new and the name matches, so the record at index 0 takes over the new id 9
    // along with the memo. The old id 1 is gone from the list after this.
    game->InsertFriend(sameName);
    ASSERT_EQ(game->m_Friends.Size(), 2u);
    EXPECT_EQ(game->m_Friends[0]->id, 9u);
    EXPECT_EQ(game->m_Friends[0]->text[0], u'm');

    FRIEND_DATA other;
    other.id = 10;
    CopyName(other.name, "Abcdefghijklmnopqrsu");  // differs in the 20th character
    game->InsertFriend(other);
    EXPECT_EQ(game->m_Friends.Size(), 3u);
}

TEST_F(CommunityListsTest, RemoveAndFindByIdAndAbsentIds) {
    for (uint32_t id : {4, 5, 6}) {
        GUILDUSER_DATA g;
        g.id = id;
        game->InsertGuildUser(g);
        GUILDJOINUSER_DATA j;
        j.id = id;
        game->InsertGuildJoinUser(j);
        FRIEND_DATA f;
        f.id = id;
        // Gives each friend a name of its own, E, F and G for the ids 4, 5 and 6. With the names
        // left empty they would count as the same friend and overwrite each other.
        f.name[0] = static_cast<char>('A' + id);
        game->InsertFriend(f);
        BLOCK_DATA b;
        b.id = id;
        game->InsertBlock(b);
    }
    game->m_Friends.Add(nullptr);  // a null cell is skipped by every walk

    // 99 is no possible result, so the checks show that the index is written both times: the
    // position on a hit, and the size of the list, 3, when the id is absent. A caller must
    // therefore test the pointer before using the index.
    size_t index = 99;
    EXPECT_EQ(game->FindGuildUser(5, &index), game->m_GuildUsers[1]);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(game->FindGuildUser(7, &index), nullptr);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(game->FindGuildJoinUser(6), game->m_GuildJoinUsers[2]);
    EXPECT_EQ(game->FindGuildJoinUser(7), nullptr);
    EXPECT_EQ(game->FindFriend(4), game->m_Friends[0]);
    EXPECT_EQ(game->FindFriend(7), nullptr);
    EXPECT_EQ(game->FindBlock(5), game->m_Blocks[1]);
    EXPECT_EQ(game->FindBlock(7), nullptr);

    game->RemoveGuildUser(5);
    game->RemoveGuildJoinUser(4);
    game->RemoveFriend(6);
    // No block has the id 7, so this must leave the list as it is.
    game->RemoveBlock(7);
    EXPECT_EQ(Ids(game->m_GuildUsers), (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(Ids(game->m_GuildJoinUsers), (std::vector<uint32_t>{5, 6}));
    // Three friends and the null cell made four; one was removed. The size is checked instead of
    // the ids because Ids would read through the null cell.
    ASSERT_EQ(game->m_Friends.Size(), 3u);
    EXPECT_EQ(game->FindFriend(6), nullptr);
    EXPECT_EQ(Ids(game->m_Blocks), (std::vector<uint32_t>{4, 5, 6}));
}

// ---- Party ----

PARTY_DATA* Member(uint32_t id, int buffs = 0) {
    // Returns a raw pointer from new; each use below hands it straight to the party list or the
    // union map, which keep pointers and not copies.
    auto* member = new PARTY_DATA;
    member->memberId = id;
    for (int i = 0; i < buffs; ++i) {
        member->buffs.Add(new PARTY_BUFF{});
    }
    return member;
}

TEST_F(CommunityListsTest, PartyQueriesAndClearing) {
    // The empty slot in front shifts the members, so 12 is found at index 2, and the search must
    // pass a null entry to get there.
    game->m_PartyList.Add(nullptr);
    game->m_PartyList.Add(Member(11, 2));
    game->m_PartyList.Add(Member(12, 1));
    // Character 12 is in the list and the map, 11 just in the list and 13 just in the map, so each
    // lookup shows which container it reads. The slots are set out of order to prove that the walk
    // follows the slot number.
    game->m_PartyMap.Set(7, Member(12));
    game->m_PartyMap.Set(3, Member(13));
    game->m_PartyMap.Set(9, Member(13));

    EXPECT_TRUE(game->IsPartyMember(12));
    EXPECT_FALSE(game->IsPartyMember(13));  // union members are not party members

    EXPECT_EQ(game->FindPartyListMember(12), game->m_PartyList[2]);
    // A successful search leaves the list's cursor on the member it found, so a search also
    // changes state that other users of the cursor can see.
    EXPECT_EQ(game->m_PartyList.Cursor(), 2u);
    EXPECT_EQ(game->FindPartyListMember(13), nullptr);
    // The union map is walked in slot order: slot 3 before slot 9.
    EXPECT_EQ(game->FindPartyMember(13), game->m_PartyMap.Find(3));
    EXPECT_EQ(game->m_PartyMap.Cursor()->first, 3u);
    EXPECT_EQ(game->FindPartyMember(11), nullptr);

    game->m_InParty = 1;
    game->m_PartyLeaderId = 11;
    game->ClearParty();
    EXPECT_EQ(game->m_InParty, 0u);
    EXPECT_EQ(game->m_PartyLeaderId, 0u);
    EXPECT_TRUE(game->m_PartyList.Empty());
    EXPECT_FALSE(game->IsPartyMember(11));
    // Clearing the party empties the list but not the union map, whose three members stay.
    EXPECT_EQ(game->m_PartyMap.Size(), 3u);
}

// ---- Targets ----

TEST_F(CommunityListsTest, SetTargetKeepsThePreviousOneAndFindsTheUnionSlot) {
    // Each call moves the current kind and id to the previous pair before storing the new ones, so
    // the history is one target deep.
    game->SetTarget(1, 500);
    game->SetTarget(2, 50);
    EXPECT_EQ(game->m_TargetKindPrev, 1u);
    EXPECT_EQ(game->m_TargetIdPrev, 500u);
    EXPECT_EQ(game->m_TargetKindNow, 2u);
    EXPECT_EQ(game->m_TargetIdNow, 50u);
    EXPECT_EQ(game->m_TargetPartyIndex, -1);  // not in a union

    // Slots 3, 17 and 30 hold the same id. The slot search covers 0 to 29, so 30 must be ignored
    // and 17 wins as the last match; slot 29, with another id, tests the upper edge.
    game->m_PartyMap.Set(3, Member(50));
    game->m_PartyMap.Set(17, Member(50));
    game->m_PartyMap.Set(29, Member(51));
    game->m_PartyMap.Set(30, Member(50));  // beyond the 30 slots
    game->SetTarget(2, 50);
    // The id is in the map, but without the union flag the slots aren't searched.
    EXPECT_EQ(game->m_TargetPartyIndex, -1);
    game->m_InUnion = 1;
    game->SetTarget(2, 50);
    EXPECT_EQ(game->m_TargetPartyIndex, 17);  // the last matching slot
    game->SetTarget(2, 99);
    // An index of 0 or more is thus no proof that the current target is in the union: it may still
    // belong to an earlier one.
    EXPECT_EQ(game->m_TargetPartyIndex, 17);  // no match keeps it
    game->SetTarget(2, 51);
    EXPECT_EQ(game->m_TargetPartyIndex, 29);
}

TEST_F(CommunityListsTest, SwapTargetTwiceReturnsAndAHiddenPlayerComesBackAsNone) {
    FakeWorld world;
    world.Add(77).Values().stealth = 1;
    world.Add(78);

    game->SetTarget(2, 78);
    game->SetTarget(1, 5);
    uint32_t kind = 0, id = 0;
    game->SwapTarget(kind, id);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(id, 78u);
    EXPECT_EQ(game->m_TargetKindNow, 2u);
    EXPECT_EQ(game->m_TargetIdNow, 78u);
    EXPECT_EQ(game->m_TargetKindPrev, 1u);
    EXPECT_EQ(game->m_TargetIdPrev, 5u);
    // The first swap stored 1 and 5 as the previous pair, so the second brings them back and 78
    // becomes the previous id again.
    game->SwapTarget(kind, id);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(id, 5u);
    EXPECT_EQ(game->m_TargetIdPrev, 78u);

    game->SetTarget(2, 77);
    game->SetTarget(1, 5);
    game->SwapTarget(kind, id);
    EXPECT_EQ(kind, 2u);
    // The hidden player's kind stays 2 and just the id turns into kNoObject, both in the output
    // and in the stored target, so callers have to check the id.
    EXPECT_EQ(id, kNoObject);
    EXPECT_EQ(game->m_TargetIdNow, kNoObject);
    EXPECT_EQ(game->m_TargetIdPrev, 5u);

    // Only a player target is checked: a monster of the same id stays.
    game->SetTarget(0, 77);
    game->SetTarget(1, 5);
    game->SwapTarget(kind, id);
    EXPECT_EQ(id, 77u);
}

}  // namespace
