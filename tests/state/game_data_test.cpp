#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "corelibs/qzcommon/enc.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tables/sdata/data_file_header.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/npc_file_writer.h"

namespace {

std::vector<uint16_t> GuildNpcKinds(const CGameData& game) {
    std::vector<uint16_t> kinds;
    for (const GUILD_NPC_DATA* npc : game.m_GuildNpcs) {
        kinds.push_back(npc->kind);
    }
    return kinds;
}

// What both construction and Reset leave.
void ExpectResetValues(const CGameData& game, bool facilitiesRefilled = true) {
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
    const uint32_t timings[20] = {15000,   20000,  25000,  30000,  60000, 120000,
                                  3000000, 240000, 300000, 600000, 2000};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(game->m_Timings[i], timings[i]) << "group " << i + 1;
    }
}

TEST(GameDataTest, ResetClearsTheCharacterAndKeepsAccountTablesAndLists) {
    const auto game = std::make_unique<CGameData>();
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
    game->m_GuildNpcs.RemoveAt(0);
    game->m_PartyList.Add(new PARTY_DATA);

    game->Reset();
    ExpectResetValues(*game, false);
    EXPECT_EQ(game->m_CharId, 0u);
    EXPECT_EQ(game->m_Money, 0u);
    EXPECT_EQ(game->m_Bags[1][3].type, 0);
    EXPECT_EQ(game->m_Bags[0][5].durability, 0);
    EXPECT_EQ(game->m_StoreItems[0].type, 0);
    EXPECT_TRUE(game->m_Skills.Empty());
    EXPECT_TRUE(game->m_PartyList.Empty());
    EXPECT_TRUE(game->m_GuildName.empty());
    // The facility list was not empty, so it is not refilled.
    EXPECT_EQ(game->m_GuildNpcs.Size(), 7u);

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
    qzEnc::SetUserKey(velmor::test::kTestDataKey);
    SetDataFileSignature(velmor::test::kTestDataSignature);
    velmor::test::NpcFileSpec spec;
    spec.quests = {velmor::test::MakeQuest(1, "Lost Ring")};
    ASSERT_TRUE(game->m_NpcFile.ReadStructure(
        velmor::test::EncipherDataFile(velmor::test::WriteNpcQuestBody(spec))));
    ClearDataFileSignature();
    qzEnc::Default().ClearKey();

    PLAYER_PROGRESS& progress = PlayerProgress();
    progress.freeStatPoints = 9;
    progress.skillPoints = 4;
    progress.skillResetCount = 2;
    progress.characterMarks[7] = 1;
    progress.mapMarkIds.push_back(3);
    game->m_RecordCounts[0] = 12;
    game->m_PlayerState1 = 0xFF;
    game->m_PendingCharState = 1;

    game->Reset();
    EXPECT_EQ(progress.freeStatPoints, 0);
    EXPECT_EQ(progress.skillPoints, 0);
    EXPECT_EQ(progress.skillResetCount, 0);
    EXPECT_EQ(GetCharacterMark(7), 0u);
    EXPECT_FALSE(IsMapMarkedId(3));
    EXPECT_EQ(game->m_RecordCounts[0], 0u);
    EXPECT_EQ(game->m_PlayerState1, 0);
    EXPECT_EQ(game->m_PendingCharState, 2);
    ASSERT_NE(game->m_NpcFile.GetQuest(1), nullptr);
    EXPECT_EQ(game->m_NpcFile.QuestCount(), 1u);
}

TEST(GameDataTest, TheFacilityListIsRefilledOnlyWhenEmpty) {
    const auto game = std::make_unique<CGameData>();
    game->Reset();
    game->Reset();
    EXPECT_EQ(game->m_GuildNpcs.Size(), 8u);
    game->m_GuildNpcs.DeleteAll();
    game->Reset();
    EXPECT_EQ(GuildNpcKinds(*game), (std::vector<uint16_t>{2, 257, 513, 6, 769, 0, 3, 1025}));
}

TEST(GameDataTest, RestoreDefaultsBringsBackWhatResetKeeps) {
    const auto game = std::make_unique<CGameData>();
    game->m_Timings[3] = 1;
    game->m_AuthLevel = 1;
    game->m_Skills.Add(new SKILL_DATA);
    game->RestoreDefaults();
    EXPECT_EQ(game->m_Timings[3], 30000u);
    EXPECT_EQ(game->m_AuthLevel, 100);
    EXPECT_TRUE(game->m_Skills.Empty());
}

TEST(ItemDataTest, ClearKeepsTheSocketCountAndTheItemByte) {
    ITEM_DATA item;
    item.slot = 3;
    item.itemByte = 9;
    item.type = 17;
    item.typeId = 2;
    item.count = 4;
    item.durability = 50;
    item.lapis[5] = 77;
    item.text[0] = 'x';
    item.values[0] = 1;
    item.dye[2].value2 = 5;
    item.value = 6;
    item.values2[4] = 7;
    item.Clear();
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
