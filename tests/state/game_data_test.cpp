/*
 * Checks which parts of a CGameData survive Reset, which are cleared and which go back to a
 * default other than 0, and also covers construction, RestoreDefaults, the guide tables, the
 * command history and ITEM_DATA::Clear. Two static tables drive the step-by-step part: one lists
 * single values, the other members that hold records, cells or bytes. A parameterized fixture
 * fills the game from both tables, the test calls Reset once, and each instance checks just the
 * rows with its step number. A member added to CGameData needs a row in one of the tables to be
 * covered by that part.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "corelibs/qzcommon/enc.h"
#include "platform/core/path.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tables/sdata/data_file_header.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/ini_writer.h"

namespace {

// Collects the kinds in list order, so a comparison fixes the order of the facility list as well
// as its contents.
std::vector<uint16_t> GuildNpcKinds(const CGameData& game) {
    std::vector<uint16_t> kinds;
    for (const GUILD_NPC_DATA* npc : game.m_GuildNpcs) {
        kinds.push_back(npc->kind);
    }
    return kinds;
}

// What both construction and Reset leave.
void ExpectResetValues(const CGameData& game, bool facilitiesRefilled = true) {
    // Callers pass false when the list still held records before Reset, because Reset fills it
    // only when it is empty and the eight default kinds cannot be expected then.
    if (facilitiesRefilled) {
        EXPECT_EQ(GuildNpcKinds(game), (std::vector<uint16_t>{2, 257, 513, 6, 769, 0, 3, 1025}));
    }
    EXPECT_EQ(game.m_ExtraBags, 3);
    EXPECT_EQ(game.m_GuildPosition, 0xFF);
    EXPECT_EQ(game.m_GuildGrade, 3);
    EXPECT_EQ(game.m_GuildValue, 4u);
    EXPECT_EQ(game.m_QuickSlotPage1, 0);
    EXPECT_EQ(game.m_QuickSlotPage2, 1);
    for (uint32_t count : game.m_RevolverSlotCounts) {
        EXPECT_EQ(count, 3u);
    }
    EXPECT_EQ(game.m_SavePosCount, 1);
    // These four defaults have all bits set, so zero-filling the members would not be a correct
    // reset.
    EXPECT_EQ(game.m_TargetIdNow, 0xFFFFFFFFu);
    EXPECT_EQ(game.m_TargetIdPrev, 0xFFFFFFFFu);
    EXPECT_EQ(game.m_CooldownOwnerId, 0xFFFFFFFFu);
    EXPECT_EQ(game.m_CooldownOwnerKind, 0xFF);
    for (const QUICKSLOT_DATA& q : game.m_QuickSlots) {
        EXPECT_EQ(q.kind, 0);
    }
    for (const QUICKSLOT_DATA& q : game.m_RevolverSlots) {
        EXPECT_EQ(q.kind, 0);
    }
}

TEST(GameDataTest, ConstructionSetsTheDefaults) {
    const auto game = std::make_unique<CGameData>();
    ExpectResetValues(*game);
    EXPECT_EQ(game->m_AuthLevel, 100);
    EXPECT_EQ(game->m_IsGameMaster, 0u);
    EXPECT_EQ(game->m_CharCountry, 1);
    EXPECT_EQ(game->m_GuildHouseRankLimit, 75);
    // Only eleven values are written out; the language fills the rest of the array with 0, so
    // groups 12 to 20 are expected to be 0.
    const uint32_t timings[20] = {15000,   20000,  25000,  30000,  60000, 120000,
                                  3000000, 240000, 300000, 600000, 2000};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(game->m_Timings[i], timings[i]) << "group " << i + 1;
    }
    // The name is appended without a separator, so ProgramDirectory() has to end in one for the
    // path to lie inside that directory.
    EXPECT_EQ(game->m_UsedCommandFile, plat::ProgramDirectory() + "UsedCommand.ini");
    // Only the sizes are checked here; the contents are compared in the guide table test further
    // down.
    EXPECT_EQ(game->m_GuideQuestMaps[0].size(), 6u);
    EXPECT_EQ(game->m_GuideQuestMaps[1].size(), 6u);
    EXPECT_EQ(game->m_GuideItems1.size(), 6u);
    EXPECT_EQ(game->m_GuideItems2.size(), 2u);
    EXPECT_EQ(game->m_GuildHouseTable, nullptr);
    EXPECT_EQ(game->m_GuildHouseEnabled, 0);
    EXPECT_EQ(game->m_GuildHouseState, 0u);
    EXPECT_EQ(game->m_SelectedMemberId, 0u);
    EXPECT_EQ(game->m_WorldTime.seconds, 0u);
    EXPECT_EQ(game->m_MailCount, 0);
    EXPECT_EQ(game->m_MailFlag, 0);
    EXPECT_TRUE(game->m_TimedEffects.empty());
    EXPECT_TRUE(game->m_EventMap.empty());
    EXPECT_TRUE(game->m_EventEntries.empty());
    EXPECT_TRUE(game->m_TooltipLineCounts.empty());
    for (const SAVED_POSITION& p : game->m_SavedPositions) {
        EXPECT_EQ(p.index, 0);
    }
}

TEST(GameDataTest, ResetClearsTheCharacterAndKeepsAccountTablesAndLists) {
    const auto game = std::make_unique<CGameData>();
    // The values chosen here and below differ from what Reset leaves, such as 0 extra bags against
    // 3, so a member that Reset skipped cannot pass for one that it cleared.
    velmor::test::GameStateBuilder(*game)
        .Character(77)
        .ExtraBags(0)
        .Item(1, 3, 100, 2, 5)
        .Equip(5, 1, 1, 40)
        .Skill(10, 1);
    game->m_Timings[0] = 1;
    game->m_AuthLevel = 5;
    game->m_IsGameMaster = 1;
    game->m_Country = 2;
    game->m_ShopItems[0].type = 9;
    game->m_TradeItems[0].type = 8;
    game->m_InspectItems[0].type = 7;
    game->m_StoreItems[0].type = 6;
    game->m_FriendSort = 4;
    game->m_Money = 1000;
    game->m_GuildName = "Ravens";
    game->m_QuickSlots[0].kind = 100;
    game->m_TargetIdNow = 12;
    // Leaves seven of the eight default records. A list that still has entries must come through
    // Reset as it is, without being topped up.
    game->m_GuildNpcs.RemoveAt(0);
    game->m_PartyList.Add(new PARTY_DATA);

    game->Reset();
    ExpectResetValues(*game, false);
    EXPECT_EQ(game->m_CharId, 0u);
    EXPECT_EQ(game->m_Money, 0u);
    EXPECT_EQ(game->m_Bags[1][3].type, 0);
    EXPECT_EQ(game->m_Bags[0][5].durability, 0);
    // The store items are cleared, while the shop, trade and inspect items checked below are kept;
    // the four arrays look alike but do not share one rule.
    EXPECT_EQ(game->m_StoreItems[0].type, 0);
    EXPECT_TRUE(game->m_Skills.Empty());
    EXPECT_TRUE(game->m_PartyList.Empty());
    EXPECT_TRUE(game->m_GuildName.empty());
    // The facility list was not empty, so it is not refilled.
    EXPECT_EQ(game->m_GuildNpcs.Size(), 7u);

    // From here on the checks concern what outlives a character: timings, account values, three
    // item arrays and the friend sort order.
    EXPECT_EQ(game->m_Timings[0], 1u);
    EXPECT_EQ(game->m_AuthLevel, 5);
    EXPECT_EQ(game->m_IsGameMaster, 1u);
    EXPECT_EQ(game->m_Country, 2);
    EXPECT_EQ(game->m_ShopItems[0].type, 9);
    EXPECT_EQ(game->m_TradeItems[0].type, 8);
    EXPECT_EQ(game->m_InspectItems[0].type, 7);
    EXPECT_EQ(game->m_FriendSort, 4u);
}

TEST(GameDataTest, ResetClearsPointsMarksAndEntryValuesAndKeepsTheNpcDefinitions) {
    const auto game = std::make_unique<CGameData>();
    // Key and signature are set outside the game object. Both are needed while the file body is
    // enciphered and read back, and both are taken away again before Reset, so the definitions
    // must survive without them.
    qzEnc::SetUserKey(velmor::test::kTestDataKey);
    SetDataFileSignature(velmor::test::kTestDataSignature);
    velmor::test::NpcFileSpec spec;
    spec.quests = {velmor::test::MakeQuest(1, "Lost Ring")};
    ASSERT_TRUE(game->m_NpcFile.ReadStructure(
        velmor::test::EncipherDataFile(velmor::test::WriteNpcQuestBody(spec))));
    ClearDataFileSignature();
    qzEnc::Default().ClearKey();

    // PlayerProgress() takes no game argument, yet Reset has to clear this record too. The
    // reference is taken before Reset and read after it, so the record must also stay at the same
    // place.
    PLAYER_PROGRESS& progress = PlayerProgress();
    progress.freeStatPoints = 9;
    progress.skillPoints = 4;
    progress.skillResetCount = 2;
    game->m_CharacterMarks[7] = 1;
    game->m_MapMarkIds.push_back(3);
    game->m_RecordCounts[0] = 12;
    game->m_PlayerState1 = 0xFF;
    // The value 1 differs both from 0 and from the 2 that Reset leaves, so neither a skipped nor a
    // zeroed member would pass.
    game->m_PendingCharState = 1;

    game->Reset();
    EXPECT_EQ(progress.freeStatPoints, 0);
    EXPECT_EQ(progress.skillPoints, 0);
    EXPECT_EQ(progress.skillResetCount, 0);
    // Marks are read back through the lookup functions, which must report 0 and false for ids that
    // are no longer stored.
    EXPECT_EQ(GetCharacterMark(*game, 7), 0u);
    EXPECT_FALSE(IsMapMarkedId(*game, 3));
    EXPECT_EQ(game->m_RecordCounts[0], 0u);
    EXPECT_EQ(game->m_PlayerState1, 0);
    EXPECT_EQ(game->m_PendingCharState, 2);
    // Asserted because the definitions were read from a file and Reset has no way to make them
    // again: quest 1 must still be found afterwards.
    ASSERT_NE(game->m_NpcFile.GetQuest(1), nullptr);
    EXPECT_EQ(game->m_NpcFile.QuestCount(), 1u);
}

TEST(GameDataTest, TheFacilityListIsRefilledOnlyWhenEmpty) {
    const auto game = std::make_unique<CGameData>();
    // Construction has already filled the list with eight records, so two resets in a row must
    // leave eight and not 16 or 24.
    game->Reset();
    game->Reset();
    EXPECT_EQ(game->m_GuildNpcs.Size(), 8u);
    game->m_GuildNpcs.DeleteAll();
    game->Reset();
    EXPECT_EQ(GuildNpcKinds(*game), (std::vector<uint16_t>{2, 257, 513, 6, 769, 0, 3, 1025}));
}

TEST(GameDataTest, RestoreDefaultsBringsBackWhatResetKeeps) {
    const auto game = std::make_unique<CGameData>();
    // Index 3 is the fourth default, 30000. The test changes two members that Reset keeps and one
    // that it clears, because RestoreDefaults has to bring back both sorts.
    game->m_Timings[3] = 1;
    game->m_AuthLevel = 1;
    game->m_Skills.Add(new SKILL_DATA);
    game->RestoreDefaults();
    EXPECT_EQ(game->m_Timings[3], 30000u);
    EXPECT_EQ(game->m_AuthLevel, 100);
    EXPECT_TRUE(game->m_Skills.Empty());
}

// --- Reset, member by member ---------------------------------------------------------------

// Reset keeps the member.
constexpr int kKept = 0;

// Takes the array by reference so that N is deduced from it; the whole array is always searched
// and no caller can pass a wrong length.
template <class T, size_t N, class Pred>
size_t CountWhere(const T (&cells)[N], Pred pred) {
    size_t n = 0;
    for (const T& cell : cells) {
        n += pred(cell) ? 1 : 0;
    }
    return n;
}

// One byte left behind already makes the result non-zero, so a clear that covers only part of the
// block is noticed.
template <size_t N>
size_t NonZeroBytes(const uint8_t (&bytes)[N]) {
    return CountWhere(bytes, [](uint8_t b) { return b != 0; });
}

// Only type decides whether a cell counts as used, so a fill in the tables below has to set a
// non-zero type or its row has nothing to check.
template <class T, size_t N>
size_t UsedItems(const T (&items)[N]) {
    return CountWhere(items, [](const T& item) { return item.type != 0; });
}

// Looks at reference and not at kind, so the fills set reference. The predicate takes a
// QUICKSLOT_DATA, so the cells must be of that type or convert to it.
template <class T, size_t N>
size_t UsedQuickSlots(const T (&slots)[N]) {
    return CountWhere(slots, [](const QUICKSLOT_DATA& q) { return q.reference != 0; });
}

// A value member: what the fill puts there and what Reset leaves (kKept: the filled value).
struct ValueCase {
    // The Reset step that must clear the member, 1 to 14, or kKept. It picks the one test instance
    // that checks this row.
    int step;
    const char* member;
    // Values pass through int64_t because it holds both ends that the rows need: 0xFFFFFFFF stays
    // 4294967295 and -1 stays negative, whether the member is signed or not.
    std::function<void(CGameData&, int64_t)> set;
    std::function<int64_t(const CGameData&)> get;
    // Must fit the member's type, since the setter casts it, and in a cleared row it must differ
    // from afterReset, or a Reset that missed the member would still pass.
    int64_t filled;
    // Not read in kKept rows, where the filled value itself is expected back; those rows carry 0
    // here.
    int64_t afterReset;
};

// Expands to three initializers, the member's spelling, a setter and a getter, so that a row only
// adds the step in front and the two values behind. The argument is pasted after "g.", so array
// elements and nested fields work too. The remove_reference_t is needed because decltype of an
// element such as g.m_Stat[0] is a reference type.
#define VALUE_MEMBER(m) \
#m,                                                                       \
        [](CGameData& g, int64_t v) {                                         \
            g.m = static_cast<std::remove_reference_t<decltype(g.m)>>(v);     \
        },                                                                    \
        [](const CGameData& g) { return static_cast<int64_t>(g.m); }

// Built on the first call and then shared, so the fixture and the test walk the same rows in the
// same order.
const std::vector<ValueCase>& ValueCases() {
    // Rows stand in step order with the kept members last. A last value other than 0 marks a
    // default that Reset must write, such as 3 for m_GuildGrade or -1 for m_TargetPartyIndex.
    static const std::vector<ValueCase> cases = {
        {1, VALUE_MEMBER(m_WarMode), 2, 0},
        {1, VALUE_MEMBER(m_WarModeValue), 9, 0},
        {2, VALUE_MEMBER(m_GuildGrade), 1, 3},
        {2, VALUE_MEMBER(m_GuildValue), 8, 4},
        {2, VALUE_MEMBER(m_WearCursor), 5, 0},
        {2, VALUE_MEMBER(m_GuildPosition), 1, 0xFF},
        {3, VALUE_MEMBER(m_GuildWarehouseCount), 12, 0},
        {6, VALUE_MEMBER(m_QuickSlotPage1), 3, 0},
        {6, VALUE_MEMBER(m_QuickSlotPage2), 4, 1},
        {7, VALUE_MEMBER(m_Money), 1000, 0},
        {7, VALUE_MEMBER(m_Level), 40, 0},
        {7, VALUE_MEMBER(m_MaxHP), 500, 0},
        {7, VALUE_MEMBER(m_MaxMP), 400, 0},
        {7, VALUE_MEMBER(m_MaxSP), 300, 0},
        {7, VALUE_MEMBER(m_Exp), 77, 0},
        {7, VALUE_MEMBER(m_ExpPrev), 70, 0},
        {7, VALUE_MEMBER(m_ExpNext), 90, 0},
        {7, VALUE_MEMBER(m_Stat[0]), 11, 0},
        {7, VALUE_MEMBER(m_Stat[5]), 16, 0},
        {7, VALUE_MEMBER(m_LapisBonus[2]), 7, 0},
        {7, VALUE_MEMBER(m_Ability42Count), 2, 0},
        {7, VALUE_MEMBER(m_Skill679Value), 3, 0},
        {7, VALUE_MEMBER(m_MapId), 42, 0},
        {7, VALUE_MEMBER(m_PosX), 5, 0},
        {7, VALUE_MEMBER(m_PosY), 6, 0},
        {7, VALUE_MEMBER(m_PosZ), 7, 0},
        {7, VALUE_MEMBER(m_Direction), 90, 0},
        {7, VALUE_MEMBER(m_CharId), 77, 0},
        {7, VALUE_MEMBER(m_RecordCounts[0]), 12, 0},
        {7, VALUE_MEMBER(m_PlayerState1), 0xFF, 0},
        {7, VALUE_MEMBER(m_PlayerState2), 0xFF, 0},
        {7, VALUE_MEMBER(m_PendingCharState), 1, 2},
        {7, VALUE_MEMBER(m_TargetKind), 2, 0},
        {7, VALUE_MEMBER(m_UIMode), 112, 0},
        {7, VALUE_MEMBER(m_QuestTalkNpc), 31, 0},
        {7, VALUE_MEMBER(m_QuestTalkStep), 3, 0},
        {7, VALUE_MEMBER(m_QuestTalkQuest), 3781, 0},
        {7, VALUE_MEMBER(m_QuestTalkChoice), 1, 0},
        {7, VALUE_MEMBER(m_NpcId), 8, 0},
        {7, VALUE_MEMBER(m_NpcType), 1, 0},
        {7, VALUE_MEMBER(m_NpcName[0]), 'N', 0},
        {7, VALUE_MEMBER(m_PendingUseMode), 4, 0},
        {7, VALUE_MEMBER(m_InParty), 1, 0},
        {7, VALUE_MEMBER(m_InUnion), 1, 0},
        {7, VALUE_MEMBER(m_PartyLeaderId), 55, 0},
        {7, VALUE_MEMBER(m_SelectedMemberId), 56, 0},
        {7, VALUE_MEMBER(m_PartyStateBytes[0]), 9, 3},
        {7, VALUE_MEMBER(m_PartyStateBytes[1]), 9, 2},
        {7, VALUE_MEMBER(m_ExtraBags), 0, 3},
        {8, VALUE_MEMBER(m_ItemGroupUseTick[0]), 1234, 0},
        {8, VALUE_MEMBER(m_ItemGroupDelay[19]), 5000, 0},
        {10, VALUE_MEMBER(m_TargetKindNow), 2, 0},
        {10, VALUE_MEMBER(m_TargetIdNow), 12, 0xFFFFFFFF},
        {10, VALUE_MEMBER(m_TargetKindPrev), 2, 0},
        {10, VALUE_MEMBER(m_TargetIdPrev), 13, 0xFFFFFFFF},
        {10, VALUE_MEMBER(m_TargetPartyIndex), 4, -1},
        {10, VALUE_MEMBER(m_AbilityBonus15), 15, 0},
        {10, VALUE_MEMBER(m_AbilityBonus19), 19, 0},
        {10, VALUE_MEMBER(m_DurabilityGuard), 1, 0},
        {10, VALUE_MEMBER(m_ActionLock), 2, 0},
        {11, VALUE_MEMBER(m_SavePosCount), 4, 1},
        {11, VALUE_MEMBER(m_CharacterMarksChanged), 1, 0},
        {12, VALUE_MEMBER(m_CooldownOwnerId), 21, 0xFFFFFFFF},
        {12, VALUE_MEMBER(m_CooldownOwnerKind), 1, 0xFF},
        {14, VALUE_MEMBER(m_MailCount), 30, 0},
        {14, VALUE_MEMBER(m_MailFlag), 1, 0},

        {kKept, VALUE_MEMBER(m_PrevWarMode), 1, 0},
        {kKept, VALUE_MEMBER(m_ServerValues[1]), 6, 0},
        {kKept, VALUE_MEMBER(m_AuthLevel), 5, 0},
        {kKept, VALUE_MEMBER(m_IsGameMaster), 1, 0},
        {kKept, VALUE_MEMBER(m_StatusValues[11]), 8, 0},
        {kKept, VALUE_MEMBER(m_StatusSheetValues[5]), 8, 0},
        {kKept, VALUE_MEMBER(m_CharCountry), 0, 0},
        {kKept, VALUE_MEMBER(m_Race), 2, 0},
        {kKept, VALUE_MEMBER(m_Mode), 3, 0},
        {kKept, VALUE_MEMBER(m_ServerSelectResult), 1, 0},
        {kKept, VALUE_MEMBER(m_Hair), 4, 0},
        {kKept, VALUE_MEMBER(m_Face), 5, 0},
        {kKept, VALUE_MEMBER(m_Size), 6, 0},
        {kKept, VALUE_MEMBER(m_Job), 5, 0},
        {kKept, VALUE_MEMBER(m_Sex), 1, 0},
        {kKept, VALUE_MEMBER(m_HP), 50, 0},
        {kKept, VALUE_MEMBER(m_MP), 40, 0},
        {kKept, VALUE_MEMBER(m_SP), 30, 0},
        {kKept, VALUE_MEMBER(m_SelectedCharacter.charId), 77, 0},
        {kKept, VALUE_MEMBER(m_ShopState), 1, 0},
        {kKept, VALUE_MEMBER(m_StoreCount), 240, 0},
        {kKept, VALUE_MEMBER(m_InspectItemCount), 17, 0},
        {kKept, VALUE_MEMBER(m_KillStatus.rowCount[1]), 3, 0},
        {kKept, VALUE_MEMBER(m_QuickSlotsReceived), 1, 0},
        {kKept, VALUE_MEMBER(m_Timings[0]), 1, 0},
        {kKept, VALUE_MEMBER(m_ControlModeA), 1, 0},
        {kKept, VALUE_MEMBER(m_ControlModeB), 1, 0},
        {kKept, VALUE_MEMBER(m_ControlModeC), 1, 0},
        {kKept, VALUE_MEMBER(m_GuildUserSort), 1, 0},
        {kKept, VALUE_MEMBER(m_GuildJoinUserSort), 2, 0},
        {kKept, VALUE_MEMBER(m_FriendSort), 4, 0},
        {kKept, VALUE_MEMBER(m_BlockSort), 2, 0},
        {kKept, VALUE_MEMBER(m_FindPartySort), 3, 0},
        {kKept, VALUE_MEMBER(m_GuildNpcIdRanges[3][1][2]), 43, 0},
        {kKept, VALUE_MEMBER(m_GuildHouseEnabled), 1, 0},
        {kKept, VALUE_MEMBER(m_GuildHouseState), 2, 0},
        {kKept, VALUE_MEMBER(m_GuildHouseRankLimit), 30, 0},
        {kKept, VALUE_MEMBER(m_GuildSortMode), 3, 0},
        {kKept, VALUE_MEMBER(m_ServiceState), 4, 0},
        {kKept, VALUE_MEMBER(m_CountryFlag), 1, 0},
        {kKept, VALUE_MEMBER(m_Country), 2, 0},
        {kKept, VALUE_MEMBER(m_ServerTime.year), 2026, 0},
        {kKept, VALUE_MEMBER(m_ServerTimeOffset), -3600, 0},
        {kKept, VALUE_MEMBER(m_EventTimeOffset), 60, 0},
        {kKept, VALUE_MEMBER(m_WorldTime.seconds), 7257601, 0},
        {kKept, VALUE_MEMBER(m_WorldTime.cycle), 1, 0},
    };
    return cases;
}

#undef VALUE_MEMBER

// A member that holds records, cells or bytes: how the fill puts some there and how many there
// are; Reset leaves none unless it keeps the member.
struct HoldingCase {
    int step;
    const char* member;
    // Has to leave count above 0; the test asserts this before it judges what Reset did.
    std::function<void(CGameData&)> fill;
    // Gives the number of used cells for fixed arrays and the size for containers. Cleared rows
    // must reach 0, while kept rows must give the same number as before Reset.
    std::function<size_t(const CGameData&)> count;
};

const std::vector<HoldingCase>& HoldingCases() {
    // Several fills use a high index, such as m_StoreItems[239] or m_QuickSlots[49], so that a
    // clear that stops short of that cell is caught.
    static const std::vector<HoldingCase> cases = {
        {1, "m_ModeEquipment", [](CGameData& g) { g.m_ModeEquipment[2][16].type = 5; },
         [](const CGameData& g) {
             // All three sets are added up although the fill touches only the last, so leftovers
             // in any of them would count.
             return UsedItems(g.m_ModeEquipment[0]) + UsedItems(g.m_ModeEquipment[1]) +
                    UsedItems(g.m_ModeEquipment[2]);
         }},
        {2, "m_GuildName", [](CGameData& g) { g.m_GuildName = "Ravens"; },
         [](const CGameData& g) { return g.m_GuildName.size(); }},
        {3, "m_StoreItems", [](CGameData& g) { g.m_StoreItems[239].type = 6; },
         [](const CGameData& g) { return UsedItems(g.m_StoreItems); }},
        {3, "m_GuildWarehouseItems", [](CGameData& g) { g.m_GuildWarehouseItems[0].type = 6; },
         [](const CGameData& g) { return UsedItems(g.m_GuildWarehouseItems); }},
        {4, "m_GuildRankMap", [](CGameData& g) { g.m_GuildRankMap.Set(3, new GUILD_DATA2); },
         [](const CGameData& g) { return g.m_GuildRankMap.Size(); }},
        {4, "m_GuildRankList", [](CGameData& g) { g.m_GuildRankList.Add(new GUILD_DATA2); },
         [](const CGameData& g) { return g.m_GuildRankList.Size(); }},
        {5, "m_QuickSlots", [](CGameData& g) { g.m_QuickSlots[49].reference = 3; },
         [](const CGameData& g) { return UsedQuickSlots(g.m_QuickSlots); }},
        {5, "m_Bags",
         [](CGameData& g) {
             // Fills one cell in bag 0 and one in bag 5, so a loop over the bags that misses the
             // first or stops early leaves a count of 1 and not 0.
             g.m_Bags[0][5].type = 1;
             g.m_Bags[5][23].type = 2;
         },
         [](const CGameData& g) {
             size_t n = 0;
             for (const auto& bag : g.m_Bags) {
                 n += UsedItems(bag);
             }
             return n;
         }},
        {5, "m_Bag200Items", [](CGameData& g) { g.m_Bag200Items[35].type = 7; },
         [](const CGameData& g) { return UsedItems(g.m_Bag200Items); }},
        {5, "m_RevolverSlots", [](CGameData& g) { g.m_RevolverSlots[23].reference = 3; },
         [](const CGameData& g) { return UsedQuickSlots(g.m_RevolverSlots); }},
        {5, "m_PotionSlots", [](CGameData& g) { g.m_PotionSlots[2].reference = 3; },
         [](const CGameData& g) { return UsedQuickSlots(g.m_PotionSlots); }},
        {9, "m_UserQueue", [](CGameData& g) { g.m_UserQueue.Add(new USER_QUQUE); },
         [](const CGameData& g) { return g.m_UserQueue.Size(); }},
        {9, "m_PartyList",
         [](CGameData& g) {
             // The member carries a buff record of its own, so that emptying the list is also run
             // on a record with nested content; the count sees only the outer list.
             auto* member = new PARTY_DATA;
             member->buffs.Add(new PARTY_BUFF);
             g.m_PartyList.Add(member);
         },
         [](const CGameData& g) { return g.m_PartyList.Size(); }},
        {9, "m_PartyMap",
         [](CGameData& g) {
             // A second record, separate from the one in m_PartyList: the list and the map are
             // both emptied in step 9 and must not be handed the same pointer here.
             auto* member = new PARTY_DATA;
             member->buffs.Add(new PARTY_BUFF);
             g.m_PartyMap.Set(4, member);
         },
         [](const CGameData& g) { return g.m_PartyMap.Size(); }},
        {9, "m_FinishedQuests", [](CGameData& g) { g.m_FinishedQuests.Add(new QUEST_FINISH_DATA); },
         [](const CGameData& g) { return g.m_FinishedQuests.Size(); }},
        {9, "m_Quests", [](CGameData& g) { g.m_Quests.Add(new QUEST_DATA); },
         [](const CGameData& g) { return g.m_Quests.Size(); }},
        {9, "m_Skills", [](CGameData& g) { g.m_Skills.Add(new SKILL_DATA); },
         [](const CGameData& g) { return g.m_Skills.Size(); }},
        {9, "m_SetSkills", [](CGameData& g) { g.m_SetSkills.Set(8, new SETSKILL_DATA); },
         [](const CGameData& g) { return g.m_SetSkills.Size(); }},
        {9, "m_GuildMap", [](CGameData& g) { g.m_GuildMap.Set(8, new GUILD_DATA); },
         [](const CGameData& g) { return g.m_GuildMap.Size(); }},
        {9, "m_GuildUsers", [](CGameData& g) { g.m_GuildUsers.Add(new GUILDUSER_DATA); },
         [](const CGameData& g) { return g.m_GuildUsers.Size(); }},
        {9, "m_GuildJoinUsers",
         [](CGameData& g) { g.m_GuildJoinUsers.Add(new GUILDJOINUSER_DATA); },
         [](const CGameData& g) { return g.m_GuildJoinUsers.Size(); }},
        {9, "m_Friends", [](CGameData& g) { g.m_Friends.Add(new FRIEND_DATA); },
         [](const CGameData& g) { return g.m_Friends.Size(); }},
        {9, "m_Blocks", [](CGameData& g) { g.m_Blocks.Add(new BLOCK_DATA); },
         [](const CGameData& g) { return g.m_Blocks.Size(); }},
        {9, "m_FindParty", [](CGameData& g) { g.m_FindParty.Add(new FINDPARTY_DATA); },
         [](const CGameData& g) { return g.m_FindParty.Size(); }},
        {9, "m_Obelisks", [](CGameData& g) { g.m_Obelisks.Set(1, new OBELISK_DATA); },
         [](const CGameData& g) { return g.m_Obelisks.Size(); }},
        {10, "m_Block50", [](CGameData& g) { std::memset(g.m_Block50, 0xA5, sizeof g.m_Block50); },
         [](const CGameData& g) { return NonZeroBytes(g.m_Block50); }},
        {10, "m_BankItems",
         [](CGameData& g) {
             // None of the three values is 0, so the cell is seen as used whichever of them is the
             // count.
             g.m_BankItems[239] = {1, 2, 3};
         },
         [](const CGameData& g) {
             return CountWhere(g.m_BankItems,
                               [](const ITEM_KIND_COUNT& e) { return e.count != 0; });
         }},
        {10, "m_GiftItems",
         [](CGameData& g) {
             g.m_GiftItems[0] = {1, 2, 3};
         },
         [](const CGameData& g) {
             return CountWhere(g.m_GiftItems,
                               [](const ITEM_KIND_COUNT& e) { return e.count != 0; });
         }},
        {11, "m_SavedPositions",
         [](CGameData& g) {
             g.m_SavedPositions[3] = {4, 12, 1, 2, 3};
         },
         [](const CGameData& g) {
             // A cell still counts when either field is left, so Reset has to clear both the index
             // and the map.
             return CountWhere(g.m_SavedPositions,
                               [](const SAVED_POSITION& p) { return p.index != 0 || p.map != 0; });
         }},
        {11, "m_MapMarks", [](CGameData& g) { g.m_MapMarks.Add(new MAP_MARK); },
         [](const CGameData& g) { return g.m_MapMarks.Size(); }},
        {11, "m_MapMarks2", [](CGameData& g) { g.m_MapMarks2.Add(new QUEST_TARGET_AREA); },
         [](const CGameData& g) { return g.m_MapMarks2.Size(); }},
        {11, "m_MapMarkIds",
         [](CGameData& g) {
             g.m_MapMarkIds = {3, 4};
         },
         [](const CGameData& g) { return g.m_MapMarkIds.size(); }},
        {11, "m_TrackedQuestMonsters",
         [](CGameData& g) {
             g.m_TrackedQuestMonsters = {5, 9};
         },
         [](const CGameData& g) { return g.m_TrackedQuestMonsters.size(); }},
        {11, "m_CharacterMarks", [](CGameData& g) { g.m_CharacterMarks[7] = 999; },
         [](const CGameData& g) { return g.m_CharacterMarks.size(); }},
        {11, "m_TimedEffects",
         [](CGameData& g) {
             g.m_TimedEffects.push_back({3, 300, 1000, 5});
         },
         [](const CGameData& g) { return g.m_TimedEffects.size(); }},
        {11, "m_Block512",
         [](CGameData& g) { std::memset(g.m_Block512, 0x5A, sizeof g.m_Block512); },
         [](const CGameData& g) { return NonZeroBytes(g.m_Block512); }},
        {12, "m_PostBox", [](CGameData& g) { g.m_PostBox.Add(new POSTBOX_POSTINFO); },
         [](const CGameData& g) { return g.m_PostBox.Size(); }},
        {12, "m_SkillCooldowns",
         [](CGameData& g) {
             g.m_SkillCooldowns.push_back({10, 1, 500});
         },
         [](const CGameData& g) { return g.m_SkillCooldowns.size(); }},
        {12, "m_SkillBonusRecords",
         [](CGameData& g) {
             g.m_SkillBonusRecords.push_back({10, {{"STR", 5}}});
         },
         [](const CGameData& g) { return g.m_SkillBonusRecords.size(); }},
        {13, "m_UsedCommands",
         [](CGameData& g) {
             g.m_UsedCommands.push_back({"/time 5", 2});
         },
         [](const CGameData& g) { return g.m_UsedCommands.size(); }},
        {14, "m_MailMap", [](CGameData& g) { g.m_MailMap[99] = MAILBOX_DATA{}; },
         [](const CGameData& g) { return g.m_MailMap.size(); }},
        {14, "m_EventMap", [](CGameData& g) { g.m_EventMap[5].eventId = 5; },
         [](const CGameData& g) { return g.m_EventMap.size(); }},
        {14, "m_EventEntries",
         [](CGameData& g) {
             EventSystem::EventRecord record;
             record.eventId = 5;
             // Set so that the record is not empty, but the count looks only at how many records
             // there are.
             record.values[1] = 2;
             g.m_EventEntries.push_back(record);
         },
         [](const CGameData& g) { return g.m_EventEntries.size(); }},

        {kKept, "m_ShopItems", [](CGameData& g) { g.m_ShopItems[255].type = 9; },
         [](const CGameData& g) { return UsedItems(g.m_ShopItems); }},
        {kKept, "m_TradeItems", [](CGameData& g) { g.m_TradeItems[15].type = 8; },
         [](const CGameData& g) { return UsedItems(g.m_TradeItems); }},
        {kKept, "m_InspectItems", [](CGameData& g) { g.m_InspectItems[16].type = 7; },
         [](const CGameData& g) { return UsedItems(g.m_InspectItems); }},
        {kKept, "m_Notices", [](CGameData& g) { g.m_Notices.Add(new NOTICE_DATA); },
         [](const CGameData& g) { return g.m_Notices.Size(); }},
        {kKept, "m_PointLog", [](CGameData& g) { g.m_PointLog.Add(new POINTLOG_DATA); },
         [](const CGameData& g) { return g.m_PointLog.Size(); }},
        {kKept, "m_GuildHouseTable",
         [](CGameData& g) {
             // The member is a single owning pointer with no size to ask for, so its count is 1
             // while a table is set and 0 when it is null.
             g.m_GuildHouseTable = std::make_unique<GUILD_HOUSE_DATA[]>(kGuildHouseRecords);
         },
         [](const CGameData& g) { return g.m_GuildHouseTable != nullptr ? size_t{1} : 0; }},
        {kKept, "m_TooltipLineCounts",
         [](CGameData& g) { g.m_TooltipLineCounts[(17u << 24) | (2u << 8)] = 12; },
         [](const CGameData& g) { return g.m_TooltipLineCounts.size(); }},
        {kKept, "m_GuideQuestMaps", [](CGameData& g) { g.m_GuideQuestMaps[1][6] = 1; },
         [](const CGameData& g) {
             // Construction puts keys 0 to 5 into both maps and the fill adds key 6 to the second,
             // so 13 entries must be there before and after Reset.
             return g.m_GuideQuestMaps[0].size() + g.m_GuideQuestMaps[1].size();
         }},
        {kKept, "m_GuideItems1",
         [](CGameData& g) {
             // A seventh entry after the six from construction. If Reset built the guide tables
             // again, the count would fall back to 6 and the kept row would fail.
             g.m_GuideItems1.push_back({1, 1});
         },
         [](const CGameData& g) { return g.m_GuideItems1.size(); }},
        {kKept, "m_GuideItems2",
         [](CGameData& g) {
             g.m_GuideItems2.push_back({1, 1});
         },
         [](const CGameData& g) { return g.m_GuideItems2.size(); }},
    };
    return cases;
}

// A game state with every member filled, reset with no command file beside it.
class GameDataResetTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_game = std::make_unique<CGameData>();
        // The path lies in a fresh temporary directory with no such file. Reset reads the command
        // history again, so a file found here could refill m_UsedCommands and the step 13 row
        // could not expect 0.
        m_game->m_UsedCommandFile = m_dir / "UsedCommand.ini";
        // Both tables are applied in full before the test calls Reset, whatever step is under
        // test, so a step that wrongly touches another step's member or a kept one is seen as
        // well.
        for (const ValueCase& c : ValueCases()) {
            c.set(*m_game, c.filled);
        }
        for (const HoldingCase& c : HoldingCases()) {
            c.fill(*m_game);
            // Stored at the same index as its row in HoldingCases, which is how the test finds the
            // count from before Reset.
            m_filledCounts.push_back(c.count(*m_game));
        }
    }

    velmor::test::TempDir m_dir;
    std::unique_ptr<CGameData> m_game;
    std::vector<size_t> m_filledCounts;
};

// Each step's members, and (step 0) the members Reset keeps.
TEST_P(GameDataResetTest, EachStepClearsItsMembersAndTheRestStay) {
    const int step = GetParam();
    m_game->Reset();
    // Counts the matching rows in both tables, so that a step without rows fails and does not pass
    // unchecked. Steps 4, 5, 9 and 13 have rows only in HoldingCases, steps 6, 7 and 8 only in
    // ValueCases.
    int checked = 0;
    for (const ValueCase& c : ValueCases()) {
        if (c.step != step) {
            continue;
        }
        SCOPED_TRACE(c.member);
        // For step 2, m_GuildGrade was filled with 1 and must read 3; for kKept, m_HP was filled
        // with 50 and must still read 50.
        EXPECT_EQ(c.get(*m_game), step == kKept ? c.filled : c.afterReset);
        ++checked;
    }
    const auto& holding = HoldingCases();
    for (size_t i = 0; i < holding.size(); ++i) {
        if (holding[i].step != step) {
            continue;
        }
        // The expectations are shared by all rows, so the trace is what tells which member failed.
        SCOPED_TRACE(holding[i].member);
        // A member that was empty all along would meet the zero check below without Reset doing
        // anything, so the fill is proved first.
        ASSERT_NE(m_filledCounts[i], 0u) << "the fill put nothing there";
        EXPECT_EQ(holding[i].count(*m_game), step == kKept ? m_filledCounts[i] : 0u);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no member for step " << step;
}

// Each number becomes a test with a freshly filled game. A new step number used in the tables must
// be added to this list too, or its rows are never picked.
INSTANTIATE_TEST_SUITE_P(Steps, GameDataResetTest,
                         ::testing::Values(kKept, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest wants unique names without spaces or punctuation, so the
                             // instances are called Kept and Step1 to Step14.
                             return info.param == kKept ? std::string("Kept")
                                                        : "Step" + std::to_string(info.param);
                         });

TEST(GameDataTest, ResetSetsTheSecondaryValuesOfItsSteps) {
    const auto game = std::make_unique<CGameData>();
    game->m_GuildNpcs.DeleteAll();
    // Any value but 3 would do. Without the change, the 3 from construction would already meet the
    // check below.
    std::fill(std::begin(game->m_RevolverSlotCounts), std::end(game->m_RevolverSlotCounts), 6u);
    // The tables above judge these slots by reference only, so their kind is checked here on its
    // own.
    game->m_QuickSlots[0].kind = 100;
    game->m_PotionSlots[0].kind = 100;
    game->m_WorldTime.seconds = 604800;
    game->Reset();
    // Step 4 refills the empty facility list, step 5 sets the slot counts and leaves kind 0.
    EXPECT_EQ(GuildNpcKinds(*game), (std::vector<uint16_t>{2, 257, 513, 6, 769, 0, 3, 1025}));
    for (uint32_t count : game->m_RevolverSlotCounts) {
        EXPECT_EQ(count, 3u);
    }
    EXPECT_EQ(game->m_QuickSlots[0].kind, 0);
    EXPECT_EQ(game->m_PotionSlots[0].kind, 0);
    EXPECT_EQ(game->m_WorldTime.seconds, 604800u);
}

// --- The command history read at every reset ----------------------------------------------

struct CommandFileCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string text;  // empty: no file
    // The history expected after Reset, compared in order, so a row also fixes how the commands
    // are sorted.
    std::vector<std::pair<std::string, int32_t>> commands;
};

// GoogleTest calls this overload when it prints a parameter, so a failure shows the short name and
// not the bytes of the whole case.
void PrintTo(const CommandFileCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds a history file with a section INFO and sections ITEM0, ITEM1 and so on. The total is
// written as given and need not match the number of items, which lets the cases claim too few, far
// too many or a negative number. Each pair holds the text first and the count second.
std::string CommandFile(int total, const std::vector<std::pair<std::string, std::string>>& items) {
    velmor::test::IniWriter ini;
    ini.Section("INFO").Key("TotalCount", std::to_string(total));
    for (size_t i = 0; i < items.size(); ++i) {
        ini.Section("ITEM" + std::to_string(i))
            .Key("COUNT", items[i].second)
            .Key("STR", items[i].first);
    }
    return ini.Text();
}

class UsedCommandFileTest : public ::testing::TestWithParam<CommandFileCase> {};

TEST_P(UsedCommandFileTest, ResetReadsTheHistoryAgain) {
    const CommandFileCase& c = GetParam();
    velmor::test::TempDir dir;
    const auto game = std::make_unique<CGameData>();
    game->m_UsedCommandFile = dir / "UsedCommand.ini";
    if (!c.text.empty()) {
        dir.Write("UsedCommand.ini", c.text);
    }
    // None of the cases expects this entry, so the old history has to go even when the file is
    // missing or unreadable.
    game->m_UsedCommands.push_back({"/old", 50});
    game->Reset();
    std::vector<std::pair<std::string, int32_t>> commands;
    for (const USED_COMMAND& command : game->m_UsedCommands) {
        commands.emplace_back(command.text, command.count);
    }
    EXPECT_EQ(commands, c.commands);
}

// In the last case, 12abc must count by its leading digits, since item 4 is read. COUNT=two gives
// no count, so /a is skipped; [item1] matches in spite of its case. ITEM02 and ITEM-3 are not the
// names looked up, and the huge number lies beyond the total. [ITEM4 is accepted without its
// closing bracket, which leaves /f with 8 ahead of /b with 4. In the case with a total of
// 2000000000, the two sections present are read and the missing ones add nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, UsedCommandFileTest,
    ::testing::Values(
        CommandFileCase{"Missing", "", {}},
        CommandFileCase{"SortedByCountHighestFirst",
                        CommandFile(3, {{"/time 5", "2"}, {"/wire", "9"}, {"/point", "4"}}),
                        {{"/wire", 9}, {"/point", 4}, {"/time 5", 2}}},
        CommandFileCase{"EntriesWithoutCountOrTextAreSkipped",
                        CommandFile(3, {{"/wire", "3"}, {"/basic", "0"}, {"", "5"}}),
                        {{"/wire", 3}}},
        CommandFileCase{"OnlyTheCountedItemsAreRead",
                        CommandFile(1, {{"/wire", "3"}, {"/basic", "7"}}),
                        {{"/wire", 3}}},
        CommandFileCase{"ACountOfZeroReadsNothing", CommandFile(0, {{"/wire", "3"}}), {}},
        CommandFileCase{"ACountBeyondTheItemsReadsThoseThere",
                        CommandFile(2000000000, {{"/wire", "3"}, {"/basic", "7"}}),
                        {{"/basic", 7}, {"/wire", 3}}},
        CommandFileCase{"ANegativeCountReadsNothing", CommandFile(-4, {{"/wire", "3"}}), {}},
        CommandFileCase{"TextIsCutAt259Characters",
                        CommandFile(1, {{std::string(300, 'x'), "1"}}),
                        {{std::string(259, 'x'), 1}}},
        CommandFileCase{"Garbage", "\x01\xFF[INFO\r\nTotalCount=x\n[ITEM0]]\n=\n", {}},
        CommandFileCase{"DamagedSectionsAndNumbers",
                        "[INFO]\nTotalCount=12abc\n[ITEM0]\nCOUNT=two\nSTR=/a\n[item1]\n"
                        "COUNT=4\nSTR=/b\n[ITEM02]\nCOUNT=5\nSTR=/c\n[ITEM-3]\nCOUNT=6\nSTR=/d\n"
                        "[ITEM99999999999]\nCOUNT=1\nSTR=/e\n[ITEM4\nCOUNT=8\nSTR=/f\n",
                        {{"/f", 8}, {"/b", 4}}}),
    [](const ::testing::TestParamInfo<CommandFileCase>& info) { return info.param.name; });

// --- Guide tables --------------------------------------------------------------------------

TEST(GameDataTest, GuideTablesHoldEachFactionsQuestsAndTheTwoItemLists) {
    const auto game = std::make_unique<CGameData>();
    // Disturbed tables are built anew, not added to.
    game->m_GuideQuestMaps[0][2] = 1;
    // Key 9 does not belong in the table, while key 2 of the other map got a wrong value: building
    // has to drop extra entries as well as correct changed ones.
    game->m_GuideQuestMaps[1][9] = 1;
    game->m_GuideItems1.push_back({1, 1});
    // One item list gets an extra entry and the other loses all of its own, so both too much and
    // too little must be put right.
    game->m_GuideItems2.clear();
    // The first round starts from the disturbed tables and the second from finished ones. A build
    // that only appended would then show twelve entries in m_GuideItems1 where six belong.
    for (int round = 0; round < 2; ++round) {
        game->BuildGuideTables();
        EXPECT_EQ(game->m_GuideQuestMaps[0],
                  (std::map<uint8_t, uint16_t>{
                      {0, 3781}, {1, 3782}, {2, 3783}, {3, 3784}, {4, 3789}, {5, 3790}}));
        // Each quest number here is 11 above the one under the same key in the first map: 3781 and
        // 3792 at key 0, 3790 and 3801 at key 5.
        EXPECT_EQ(game->m_GuideQuestMaps[1],
                  (std::map<uint8_t, uint16_t>{
                      {0, 3792}, {1, 3793}, {2, 3794}, {3, 3795}, {4, 3800}, {5, 3801}}));
        EXPECT_EQ(game->m_GuideItems1,
                  (std::vector<GUIDE_ITEM_KIND>{
                      {25, 253}, {38, 190}, {38, 184}, {38, 196}, {38, 202}, {38, 208}}));
        EXPECT_EQ(game->m_GuideItems2, (std::vector<GUIDE_ITEM_KIND>{{101, 212}, {101, 213}}));
    }
}

TEST(ItemDataTest, ClearKeepsTheSocketCountAndTheItemByte) {
    // The fields checked for 0 below first get another value, so a field that Clear misses is
    // noticed.
    ITEM_DATA item;
    item.slot = 3;
    item.itemByte = 9;
    item.type = 17;
    item.typeId = 2;
    item.count = 4;
    item.durability = 50;
    // Filled at index 5, like dye at 2 and values2 at 4 below, so a Clear that handles only the
    // first element of these arrays fails.
    item.lapis[5] = 77;
    item.text[0] = 'x';
    item.values[0] = 1;
    item.dye[2].value2 = 5;
    item.value = 6;
    item.values2[4] = 7;
    item.Clear();
    // These two outlive Clear, so code that puts another item into a cleared cell must set them
    // itself if the old values do not apply.
    EXPECT_EQ(item.slot, 3);
    EXPECT_EQ(item.itemByte, 9);
    EXPECT_EQ(item.type, 0);
    EXPECT_EQ(item.typeId, 0);
    EXPECT_EQ(item.count, 0);
    EXPECT_EQ(item.durability, 0);
    EXPECT_EQ(item.values[0], 0u);
    EXPECT_EQ(item.lapis[5], 0);
    EXPECT_EQ(item.text[0], 0);
    EXPECT_EQ(item.dye[2].value2, 0u);
    EXPECT_EQ(item.value, 0);
    EXPECT_EQ(item.values2[4], 0u);
}

}  // namespace
