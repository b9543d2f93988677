// The target pop-up menu: its entries for a character in the world or the party, its list of
// union commands, the answers of its input, the rival-master rule and its drawing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/input/input.h"
#include "state/game_data.h"
#include "tests/support/window_harness.h"
#include "ui/quest/target_popup_menu.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace ui_test {
namespace {

// Builds a small world in the globals g_GameData and g_WorldMgr, opens CTargetMenu on it and
// checks the rows, the size and the answers to the mouse. SetUp enters the player; a test then
// adds characters, party members, union roles or guild records before it opens a menu, because the
// rows are read as the opening left them. The menus are plain locals, while the world outlives a
// test, so TearDown takes out what was added. The last test leaves the menu aside and asks
// IsRivalGuildMaster directly.
class TargetPopupMenuTest : public testing::Test {
protected:
    static constexpr uint32_t kMe = 1, kOther = 7;
    static constexpr uint32_t kMyGuild = 100, kOtherGuild = 200;

    void SetUp() override {
        CGameData& game = g_GameData;
        game.m_CharId = kMe;
        // Add gives characters the same country, so a target is a countryman unless a case changes
        // it.
        game.m_CharCountry = 1;
        // With 255 the far rival gets no challenge row; that test sets 2 to obtain it.
        game.m_GuildPosition = 255;
        game.m_GuildGrade = 3;
        me = &Add(kMe, 0.0f);
        me->guildId = kMyGuild;
        me->name = "Me";
        g_WorldMgr.myCharacter = me;
    }
    void TearDown() override {
        // The list can name an id more than once or one already gone, as the entries test adds and
        // erases kOther for each case, so Erase must accept an absent id.
        for (uint32_t id : added) {
            g_WorldMgr.characters.Erase(id);
        }
        // The player's character was erased just above, and the pointer would dangle into the next
        // test.
        g_WorldMgr.myCharacter = nullptr;
        g_GameData.m_PartyList.DeleteAll();
        g_GameData.m_GuildRankMap.RemoveAll();
    }

    // Only the first coordinate is set, so with the player at 0 the value x is the distance
    // between the two.
    CCharacter& Add(uint32_t id, float x) {
        auto character = std::make_unique<CCharacter>();
        character->objectId = id;
        character->country = 1;
        character->position[0] = x;
        added.push_back(id);
        // The world manager takes ownership; the returned reference, like the fixture's me, is
        // borrowed and ends with the Erase of that id.
        return *g_WorldMgr.AddCharacter(std::move(character));
    }
    // A party of these members, led by the player.
    static void Party(std::initializer_list<uint32_t> members, uint32_t leader = kMe) {
        CGameData& game = g_GameData;
        game.m_InParty = 1;
        game.m_PartyLeaderId = leader;
        for (const uint32_t id : members) {
            // The records go in by the order of the argument, which fixes the index that
            // OpenForPartyMember takes: in a party of kMe and kOther, index 1 is kOther.
            auto* member = new PARTY_DATA;
            member->memberId = id;
            game.m_PartyList.Add(member);
        }
    }
    // The shown fixed entries in row order, 100 for the whisper row.
    static std::vector<int32_t> Shown(const CTargetMenu& menu) {
        // The whisper row has a flag of its own outside m_Entries, so it is appended last and one
        // list describes the whole menu.
        std::vector<int32_t> out;
        for (int32_t i = 0; i < CTargetMenu::kFixedEntries; ++i) {
            if (menu.m_Entries[i] != 0) {
                out.push_back(i);
            }
        }
        if (menu.m_bWhisperRow != 0) {
            out.push_back(CTargetMenu::kWhisperRow);
        }
        return out;
    }

    velmor::test::WindowHarness harness;
    CCharacter* me = nullptr;
    std::vector<uint32_t> added;
};

TEST_F(TargetPopupMenuTest, TheEntriesFollowWhoTheTargetIs) {
    struct Case {
        const char* what;
        // Runs after the target is in the world and before the menu opens, so it may change the
        // target, the player or the duel state.
        std::function<void(CCharacter&)> set;
        std::vector<int32_t> shown;
        // Each row takes 15, the whisper row too, and the border 10 in all. Rows 0, 5, 6, 9 and
        // 100 make 5 * 15 + 10 = 85, written here as 4 * 15 + 25; four rows make 70.
        int32_t height;
    };
    const std::vector<Case> cases = {
        {"a near stranger of the player's country",
         [](CCharacter&) {},
         {0, 5, 6, 9, 100},
         4 * 15 + 25},
        {"a stranger selling in a shop",
         [](CCharacter& t) { t.shopOpen = 1; },
         {0, 4, 100},
         2 * 15 + 25},
        {"a stranger of the other country",
         [](CCharacter& t) { t.country = 0; },
         {5, 6, 9, 100},
         3 * 15 + 25},
        {"during a duel", [](CCharacter&) { g_GameData.m_Duel.duelState = 2; }, {0, 5, 9, 100}, 70},
        {"while a guild challenge counts down",
         [](CCharacter&) { g_GameData.m_Duel.challengeState = 1; },
         {0, 5, 9, 100},
         70},
        {"a rider's passenger",
         [](CCharacter&) { g_WorldMgr.myCharacter->mode = 2; },
         {0, 5, 6, 8, 9, 100},
         5 * 15 + 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCharacter& target = Add(kOther, 2.0f);
        c.set(target);
        CTargetMenu menu;
        EXPECT_TRUE(menu.OpenForTarget(kOther, 0, 40, 50));
        EXPECT_EQ(Shown(menu), c.shown);
        EXPECT_EQ(menu.m_nHeight, c.height);
        EXPECT_EQ(menu.m_nWidth, 90);
        // Erasing the target lets the next case start from a fresh character; the duel and the
        // player's mode are put back for the same reason, or a passenger or duel row would leak
        // into later cases.
        g_WorldMgr.characters.Erase(kOther);
        g_GameData.m_Duel = {};
        me->mode = 0;
    }
}

TEST_F(TargetPopupMenuTest, AFarRivalOfARankedPartyLeaderOffersOnlyTheChallenge) {
    Party({kMe, 3});
    // At 20 the target is far, at 5 near. Distance alone removes nothing: the unranked player
    // below still gets 0, 5, 6 and 9 at 20. Those rows give way only when the challenge, row 7, is
    // offered.
    CCharacter& target = Add(kOther, 20.0f);
    target.guildId = kOtherGuild;
    // The guild's cloak grade of the world entry is no rank in the guild: without one, no
    // challenge.
    g_GameData.m_GuildGrade = 2;
    CTargetMenu unranked;
    unranked.OpenForTarget(kOther, 0, 0, 0);
    EXPECT_EQ(Shown(unranked), (std::vector<int32_t>{0, 5, 6, 9, 100}));
    // Nothing but the position in the guild changes between the two menus, so the different rows
    // come from it.
    g_GameData.m_GuildPosition = 2;
    CTargetMenu menu;
    menu.OpenForTarget(kOther, 0, 0, 0);
    EXPECT_EQ(Shown(menu), (std::vector<int32_t>{7, 100}));
    // From the party bar the far target still gets the party entries, without the near ones.
    CTargetMenu fromBar;
    // The second argument 1 opens the menu as from the party bar, which brings row 0 back beside
    // the challenge.
    fromBar.OpenForTarget(kOther, 1, 0, 0);
    EXPECT_EQ(Shown(fromBar), (std::vector<int32_t>{0, 7, 100}));
    // Near, the challenge stands beside the others.
    target.position[0] = 5.0f;
    CTargetMenu near;
    near.OpenForTarget(kOther, 0, 0, 0);
    EXPECT_EQ(Shown(near), (std::vector<int32_t>{0, 5, 6, 7, 9, 100}));
}

TEST_F(TargetPopupMenuTest, PartyMembersAndOneself) {
    Party({kMe, kOther});
    Add(kOther, 2.0f);
    CTargetMenu member;
    member.OpenForTarget(kOther, 1, 0, 0);
    // For a member, rows 1 and 2 stand where a stranger has row 0.
    EXPECT_EQ(Shown(member), (std::vector<int32_t>{1, 2, 5, 6, 9, 100}));
    CTargetMenu self;
    self.OpenForTarget(kMe, 0, 0, 0);
    EXPECT_EQ(Shown(self), (std::vector<int32_t>{3})) << "leave the party, no whisper row";
    // One row of 15 and the border of 10, with nothing added for whispering.
    EXPECT_EQ(self.m_nHeight, 15 + 10);
    // The party bar's member index.
    CTargetMenu bar;
    EXPECT_TRUE(bar.OpenForPartyMember(1, 0, 0));
    EXPECT_EQ(bar.m_nTargetId, kOther);
    // The party has two members, so 2 is the first index past the end; it and a negative index are
    // refused by the return value.
    EXPECT_FALSE(bar.OpenForPartyMember(2, 0, 0));
    EXPECT_FALSE(bar.OpenForPartyMember(-1, 0, 0));
}

TEST_F(TargetPopupMenuTest, TheListModeHoldsTheUnionCommandsByRole) {
    CGameData& game = g_GameData;
    Add(kOther, 2.0f);
    Add(9, 2.0f);
    Party({kMe, kOther});
    // Character 9 is the union leader and no member of the player's party. With role 0 in mode 2
    // it gets the same list as kOther but without 6508.
    game.m_UnionLeaderId = 9;
    struct Case {
        int32_t mode;
        uint32_t inUnion;
        int32_t role;
        // Only the case with option 1 lists 6505.
        int32_t option;
        uint32_t target;
        std::vector<uint32_t> list;
    };
    // In mode 2 a target that is 0 or the player leaves 6506 alone. For role 0 and kOther, mode 3
    // is the list of mode 2 followed by 5091, 5008 and 5421. Target 55 is not in the world: the
    // menu still opens, with an empty list.
    const std::vector<Case> cases = {
        {1, 0, 0, 0, kMe, {6500}},
        {1, 1, 0, 0, kMe, {6501, 6502, 6503, 6504}},
        {1, 1, 1, 1, kMe, {6501, 6503, 6505}},
        {1, 1, 2, 0, kMe, {6501, 6503, 6504}},
        {2, 1, 0, 0, 0, {6506}},
        {2, 1, 0, 0, kOther, {6506, 6507, 6508, 6509, 6510}},
        {2, 1, 0, 0, 9, {6506, 6507, 6509, 6510}},
        {2, 1, 0, 0, kMe, {6506}},
        {2, 1, 1, 0, kOther, {6506, 6510}},
        {2, 1, 2, 0, kOther, {6510}},
        {3, 1, 0, 0, kOther, {6506, 6507, 6508, 6509, 6510, 5091, 5008, 5421}},
        {3, 1, 1, 0, 9, {6513, 5091, 5008, 5421}},
        {3, 1, 2, 0, 9, {5091, 5008, 5421}},
        {3, 1, 0, 0, 55, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " role " << c.role << " target " << c.target);
        game.m_InUnion = c.inUnion;
        game.m_UnionRole = c.role;
        CTargetMenu menu;
        EXPECT_TRUE(menu.OpenByKind(c.mode, c.option, c.target, 0, 0));
        EXPECT_EQ(std::vector<uint32_t>(menu.m_List.begin(), menu.m_List.end()), c.list);
        // The height follows the list without a whisper row: five commands give 5 * 15 + 10 = 85,
        // an empty list only the border of 10.
        EXPECT_EQ(menu.m_nHeight, static_cast<int32_t>(c.list.size()) * 15 + 10);
    }
}

TEST_F(TargetPopupMenuTest, InputAnswersOutsideOffARowAndOnARow) {
    Add(kOther, 2.0f);
    CTargetMenu menu;
    menu.OpenForTarget(kOther, 0, 100, 100);  // entries 0, 5, 6, 9, whisper: 90 x 85
    struct Case {
        int32_t x, y, left;
        // 999 is outside, whatever the button does; -1 is inside without a release; 1000 is a
        // release inside but beside the rows; a smaller number is the entry released on.
        int32_t result;
    };
    // The edges count as outside here: y 100 is the top, x 190 = 100 + 90 and y 185 = 100 + 85 are
    // the far sides. The hits on rows step by the row height of 15, from 112 to 172.
    const std::vector<Case> cases = {
        {99, 120, kButtonReleased, 999},   {150, 100, kButtonUp, 999},
        {190, 120, kButtonUp, 999},        {150, 185, kButtonUp, 999},
        {150, 120, kButtonUp, -1},         {150, 120, kButtonHeld, -1},
        {150, 112, kButtonReleased, 0},    {150, 127, kButtonReleased, 5},
        {150, 142, kButtonReleased, 6},    {150, 157, kButtonReleased, 9},
        {150, 172, kButtonReleased, 100},  {105, 120, kButtonReleased, 1000},
        {185, 120, kButtonReleased, 1000},
    };
    for (const Case& c : cases) {
        harness.Frame(c.x, c.y, c.left, kButtonHeld);
        // One menu serves all cases, so an answer must not close it or change the next one.
        EXPECT_EQ(menu.Update(), c.result) << c.x << "," << c.y;
    }
    // List mode answers the message id.
    g_GameData.m_InUnion = 1;
    g_GameData.m_UnionRole = 0;
    CTargetMenu list;
    list.OpenByKind(1, 0, kMe, 100, 100);
    harness.Frame(150, 127, kButtonReleased, kButtonHeld);
    // Role 0 in mode 1 lists 6501 to 6504, and y 127 falls on the second row.
    EXPECT_EQ(list.Update(), 6502);
}

TEST_F(TargetPopupMenuTest, APressInsideIncludingTheBorderHoldsTheMouse) {
    CTargetMenu menu;
    // The player is in no union, so the list is the single command 6500 and the height 15 + 10.
    menu.OpenByKind(1, 0, kMe, 100, 100);  // 90 x 25
    struct Case {
        int32_t x, y, left, right;
        bool inside;
    };
    // Unlike in Update, the edge belongs to the menu: the corner 190, 125 is 100 + 90, 100 + 25
    // and still holds the mouse, while x 191 does not. A mouse resting inside with both buttons up
    // is not held.
    for (const Case c : {Case{100, 100, kButtonPressed, kButtonUp, true},
                         Case{190, 125, kButtonHeld, kButtonUp, true},
                         Case{150, 110, kButtonUp, kButtonPressed, true},
                         Case{150, 110, kButtonUp, kButtonUp, false},
                         Case{191, 110, kButtonHeld, kButtonUp, false}}) {
        harness.Frame(c.x, c.y, c.left, kButtonUp);
        g_Input.m_nRButton = c.right;
        EXPECT_EQ(menu.IsCapturingMouse(), c.inside) << c.x << "," << c.y;
    }
    // g_Input is global, so a right button left pressed would reach the next test.
    g_Input.m_nRButton = kButtonUp;
}

TEST_F(TargetPopupMenuTest, OnlyTwoMastersOfDifferentGuildsAreRivals) {
    // Enters a guild record whose secondName is the master's name; IsRivalGuildMaster compares the
    // characters' names with it. snprintf cuts a name that is too long and keeps the terminator.
    auto guild = [](uint32_t id, const char* master) {
        auto* record = new GUILD_DATA2;
        record->guildId = id;
        std::snprintf(record->secondName, sizeof record->secondName, "%s", master);
        g_GameData.m_GuildRankMap.Set(id, record);
    };
    guild(kMyGuild, "Me");
    guild(kOtherGuild, "Boss");
    guild(300, "Other");
    CCharacter& other = Add(kOther, 2.0f);
    other.name = "Boss";
    other.guildId = kOtherGuild;
    // Everything fits here, so each case below can break a single condition and owe its refusal to
    // that alone.
    EXPECT_TRUE(IsRivalGuildMaster(other));
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // "Bos" and "Boss " are one character shorter and longer than the master's name, so a
    // comparison of a mere prefix would fail in one direction or the other.
    const std::vector<Case> cases = {
        {"same guild", [&] { other.guildId = kMyGuild; }},
        {"not its master", [&] { other.name = "Bos"; }},
        {"a longer name", [&] { other.name = "Boss "; }},
        {"no guild record", [&] { other.guildId = 999; }},
        {"the player is no master", [&] { me->name = "Me2"; }},
        {"the player has no guild", [&] { me->guildId = 0; }},
        {"the other has no guild", [&] { other.guildId = 0; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_FALSE(IsRivalGuildMaster(other)) << c.what;
        // All four fields are restored, whichever one the case changed.
        other.name = "Boss";
        other.guildId = kOtherGuild;
        me->name = "Me";
        me->guildId = kMyGuild;
    }
}

}  // namespace
}  // namespace ui_test
