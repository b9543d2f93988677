// The road's NPCs' models read back through the client's own NPC file, model list and loader:
// each NPC's table row names a model of the NPC list, every model loads whole (its robe and its
// head, every motion slot) at the height the list gives, and each motion but the death ends in
// the pose it starts from.

#include <gtest/gtest.h>

#include <string>

#include "app/render/texture.h"
#include "corelibs/qzcommon/enc.h"
#include "model/animation.h"
#include "model/monster_model.h"
#include "model/skinned_mesh.h"
#include "state/npc_file.h"
#include "tables/sdata/data_file_header.h"
#include "tests/model/monster_fixture.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demodata/demo_social_layout.h"
#include "tools/testserver/world_guild.h"
#include "tools/testserver/world_item_windows.h"
#include "tools/testserver/world_itemwork.h"
#include "tools/testserver/world_quest.h"
#include "tools/testserver/world_road.h"

namespace {

using velmor::demo::BuildDemoData;
using velmor::demo::DemoFile;

class DemoNpcModelsTest : public model_test::MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        for (const DemoFile& file : BuildDemoData().archiveFiles) {
            if (file.path.rfind("Npc/", 0) == 0 || file.path.rfind("NPC/", 0) == 0) {
                AddFile(file.path, file.bytes);
            }
        }
        Mount();
        CreateDevice();
        g_Settings.m_bBackgroundLoading = 0;
    }
    void TearDown() override {
        ClearDataFileSignature();
        qzEnc::Default().ClearKey();
        MonsterTest::TearDown();
    }
};

// The merchant is the road's one trader (kind 1, whose dialogue entry opens a shop), the
// auctioneer the other NPC of kind 1 (its entry opens the auction house) and the gambler the one
// of kind 5; the elder and the hunter are townsfolk (kind 8), whose dialogue entry says farewell.
// Each row names its own model of the NPC list.
TEST_F(DemoNpcModelsTest, EachNpcOfTheRoadIsOfItsKindAndNamesAModelOfTheNpcList) {
    namespace demo = velmor::demo;
    namespace practice = velmor::practice;
    ASSERT_TRUE(qzEnc::Default().SetKey(demo::DataKey()));
    ASSERT_TRUE(SetDataFileSignature(demo::kDataSignature));
    CNPCFile npcs;
    ASSERT_TRUE(npcs.Load());
    ASSERT_TRUE(npcs.LoadNpcFile("NpcQuestTrans_USA.SData"));
    const NPC_TYPE1* merchant = npcs.GetNpcType1(practice::kRoadMerchantType);
    ASSERT_NE(merchant, nullptr);
    EXPECT_EQ(merchant->name, "Trader Maren");
    EXPECT_FALSE(merchant->pairs.empty()) << "its goods";
    // The one trader: the other records of its kind (the item services, the banker, the
    // auctioneer) sell
    // nothing.
    for (uint16_t id = practice::kRoadMerchantType + 1; npcs.GetNpcType1(id) != nullptr; ++id) {
        EXPECT_TRUE(npcs.GetNpcType1(id)->pairs.empty()) << "kind 1, type id " << id;
    }
    const NPC_TYPE1* banker = npcs.GetNpcType1(practice::kBankerType);
    ASSERT_NE(banker, nullptr);
    EXPECT_EQ(banker->name, "Banker Hale");
    const NPC_TYPED* keeper = npcs.GetNpc(practice::kStorekeeperType, practice::kStorekeeperKind);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->name, "Keeper Wynn");
    // The auctioneer: the last of kind 1, no goods, its function opens the auction house.
    const NPC_TYPE1* auctioneer = npcs.GetNpcType1(practice::kRoadAuctioneerType);
    ASSERT_NE(auctioneer, nullptr);
    EXPECT_EQ(auctioneer->name, "Auctioneer Maud");
    EXPECT_TRUE(auctioneer->pairs.empty()) << "the one trader is the merchant";
    EXPECT_EQ(auctioneer->functionType, demo::kDemoAuctionFunction);
    // The guild house keeper: the last record of kind 1, its function opens the guild house
    // window; the guild master, a record of the guild kind.
    const NPC_TYPE1* houseKeeper = npcs.GetNpcType1(practice::kRoadGuildHouseType);
    ASSERT_NE(houseKeeper, nullptr);
    EXPECT_EQ(houseKeeper->name, "Housekeeper Brann");
    EXPECT_EQ(houseKeeper->functionType, demo::kDemoGuildHouseFunction);
    EXPECT_EQ(npcs.GetNpcType1(practice::kRoadGuildHouseType + 1), nullptr) << "the last record";
    static_assert(practice::kRoadGuildHouseKind == 1 &&
                  practice::kRoadGuildMasterKind == demo::kDemoGuildMasterKind &&
                  practice::kRoadGuildMasterType == demo::kDemoGuildMasterTypeId &&
                  practice::kRoadGuildHouseType == demo::kDemoGuildHouseTypeId);
    const NPC_TYPED* guildMaster =
        npcs.GetNpc(practice::kRoadGuildMasterType, practice::kRoadGuildMasterKind);
    ASSERT_NE(guildMaster, nullptr);
    EXPECT_EQ(guildMaster->name, "Guildmaster Orla");
    const NPC_TYPED* gambler = npcs.GetNpc(practice::kRoadGamblerType, practice::kRoadGamblerKind);
    ASSERT_NE(gambler, nullptr);
    EXPECT_EQ(gambler->name, "Gambler Vesk");
    // The item work's two mixers offer their mixes at the places the server names them by.
    const NPC_TYPE1* mixer = npcs.GetNpcType1(practice::kWorkMixerType);
    const NPC_TYPE1* lapisMixer = npcs.GetNpcType1(practice::kWorkLapisMixerType);
    ASSERT_NE(mixer, nullptr);
    ASSERT_NE(lapisMixer, nullptr);
    EXPECT_EQ(mixer->functionType, 15) << "the item mix and the rune mix";
    EXPECT_EQ(lapisMixer->functionType, 20) << "the lapis mix";
    const NPC_TYPED* elder = npcs.GetNpc(demo::kDemoElderTypeId, demo::kDemoTownsfolkKind);
    const NPC_TYPED* hunter = npcs.GetNpc(practice::kRoadQuestNpcType, practice::kRoadQuestNpcKind);
    ASSERT_NE(elder, nullptr);
    ASSERT_NE(hunter, nullptr);
    EXPECT_EQ(elder->name, "Elder Rowan");
    EXPECT_EQ(hunter->name, "Hunter Bram");
    EXPECT_EQ(practice::kRoadQuestNpcKind, demo::kDemoTownsfolkKind);
    EXPECT_EQ(practice::kRoadQuestNpcType, demo::kDemoHunterTypeId);

    CMonsterData list(1);
    ASSERT_TRUE(list.Load("data/Npc", "Npc.MON"));
    const struct {
        const char* who;
        uint32_t model, expected;
    } rows[] = {
        {"the elder", elder->values[0], demo::kDemoElderModel},
        {"the merchant", merchant->values[0], demo::kDemoMerchantModel},
        {"the hunter", hunter->values[0], demo::kDemoHunterModel},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.model, row.expected) << row.who;
        EXPECT_NE(list.GetModel(static_cast<int>(row.model)), nullptr) << row.who;
    }
}

// The item services' NPCs as the practice server names them (kind, type id) find their records:
// the client looks a record up by its place among its kind's, so each type id is that place.
// The jeweller's function type offers the compensation, the tailor's the emblem shop.
TEST_F(DemoNpcModelsTest, TheItemServicesNpcsTheServerSendsFindTheirRecords) {
    namespace demo = velmor::demo;
    namespace practice = velmor::practice;
    ASSERT_TRUE(qzEnc::Default().SetKey(demo::DataKey()));
    ASSERT_TRUE(SetDataFileSignature(demo::kDataSignature));
    CNPCFile npcs;
    ASSERT_TRUE(npcs.Load());
    ASSERT_TRUE(npcs.LoadNpcFile("NpcQuestTrans_USA.SData"));
    const NPC_TYPED* smith =
        npcs.GetNpc(practice::kRoadBlacksmithType, practice::kRoadBlacksmithKind);
    ASSERT_NE(smith, nullptr);
    EXPECT_EQ(smith->name, "Smith Harrow");
    static_assert(practice::kRoadJewellerKind == 1 && practice::kRoadTailorKind == 1);
    const NPC_TYPE1* jeweller = npcs.GetNpcType1(practice::kRoadJewellerType);
    const NPC_TYPE1* tailor = npcs.GetNpcType1(practice::kRoadTailorType);
    ASSERT_NE(jeweller, nullptr);
    ASSERT_NE(tailor, nullptr);
    EXPECT_EQ(jeweller->name, "Jeweller Ilse");
    EXPECT_EQ(jeweller->functionType, 16);
    EXPECT_EQ(tailor->name, "Tailor Wenna");
    EXPECT_EQ(tailor->functionType, 8);
}

TEST_F(DemoNpcModelsTest, EveryModelLoadsWholeAndEveryMotionButTheDeathEndsWhereItStarts) {
    CMonsterData list(1);
    ASSERT_TRUE(list.Load("data/Npc", "Npc.MON"));
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        CMonsterModel* model = list.GetModel(index);
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(LoadMonsterModel(*model));
        EXPECT_EQ(model->m_nPartCount, 2) << "a robe and a head";
        for (int part = 0; part < 2; ++part) {
            ASSERT_TRUE(model->m_pMeshes[part]);
            EXPECT_EQ(model->m_pMeshes[part]->m_CpuVertices.size(), 24u) << "a box";
            ASSERT_TRUE(model->m_pTextures[part]);
            EXPECT_TRUE(model->m_pTextures[part]->m_pTexture);
        }
        EXPECT_FLOAT_EQ(model->m_fHeight, velmor::demo::kDemoNpcHeight);
        for (int slot = 0; slot < 9; ++slot) {
            CAniData* motion = model->GetAnimation(slot);
            ASSERT_NE(motion, nullptr) << "motion " << slot;
            ASSERT_GT(motion->m_nEndFrame, 0) << "motion " << slot;
            motion->Sample(0.0f);
            std::vector<plat::math::Matrix> first;
            for (const SAniBone& bone : motion->m_Bones) {
                first.push_back(bone.current);
            }
            motion->Sample(static_cast<float>(motion->m_nEndFrame));
            bool same = true;
            for (size_t b = 0; b < first.size(); ++b) {
                for (int r = 0; r < 4; ++r) {
                    for (int c = 0; c < 4; ++c) {
                        same = same && std::abs(first[b].m[r][c] -
                                                motion->m_Bones[b].current.m[r][c]) < 1e-4f;
                    }
                }
            }
            EXPECT_EQ(same, slot != 5)
                << "motion " << slot << " (5 is the death, which stays down)";
        }
    }
    EXPECT_EQ(list.GetModel(3), nullptr) << "three models";
}

}  // namespace
