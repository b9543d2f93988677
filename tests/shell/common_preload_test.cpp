// The common preload on its own, over an archive of the fixture writer's tables: one success is
// enough for the run, a failure leaves nothing marked done.

#include <gtest/gtest.h>

#include <memory>

#include "app/settings/settings.h"
#include "shell/common_preload.h"
#include "shell/preload_steps.h"
#include "shell/world_preload.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "corelibs/qzcommon/enc.h"
#include "effect/effect_list.h"
#include "state/game_data.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/sdata/data_file_header.h"
#include "tables/tables_hooks.h"
#include "tests/support/common_tables_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace velmor::test {
namespace {

class CommonPreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        qzEnc::SetUserKey(kTestDataKey);
        SetDataFileSignature(kTestDataSignature);
        g_Settings.LOGIN.LANGUAGE = 4;
        // The device's targets, textures and meshes are not this test's: there is no device here.
        for (const char* step : {"shadow target", "light texture", "shadow textures",
                                 "face targets", "race action lists"}) {
            GetPreloadWatch().replace[step] = [] { return true; };
        }
        GetPreloadWatch().ran = [this](std::string_view step) { m_step = step; };
        GetTablesHooks().LoadEffectData = [](CEffectData& effect) {
            return LoadEffectFile(effect);
        };
    }
    void TearDown() override {
        UnmountDataArchive();
        Reset();
        qzEnc::Default().ClearKey();
        ClearDataFileSignature();
        g_Settings.LOGIN.LANGUAGE = 0;
        ResetPreloadWatchForTests();
        GetTablesHooks().LoadEffectData = {};
        ResetEffectListForTests();
        JoinModelLoadersAndClearLists();
    }
    static void Reset() {
        ResetCommonPreloadForTests();
        g_ExcelXmlData.Reset();
        std::destroy_at(&g_GameData.m_DataFile);
        std::construct_at(&g_GameData.m_DataFile);
        std::destroy_at(&g_GameData.m_NpcSkillDataFile);
        std::construct_at(&g_GameData.m_NpcSkillDataFile);
    }

    void Mount(const std::vector<ArchiveFile>& files) {
        UnmountDataArchive();
        VelmorAsset::ArchiveWriter writer;
        for (const auto& [path, bytes] : files) {
            writer.AddFile(path, bytes);
        }
        writer.WriteFiles(m_dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }

    static bool ItemKnown() {
        return g_GameData.m_DataFile.GetItemInfo(kCommonItemType, kCommonItemTypeId) != nullptr;
    }
    static bool MonsterKnown() {
        return g_GameData.m_DataFile.GetMonsterInfo(kCommonMonsterId) != nullptr;
    }

    std::string m_step;  // the last step the preload ran
    TempDir m_dir;
    ScopedWorkingDirectory m_work{m_dir.Path()};
};

TEST_F(CommonPreloadTest, AFailureLeavesItUndoneAndTheNextCallStartsAgainFromTheFirstTable) {
    Mount(WithDamagedFile(CommonPreloadFiles(), "BinarySData/DBMonsterData.SData"));
    EXPECT_FALSE(PreloadCommonResources());
    EXPECT_FALSE(CommonResourcesLoaded());
    EXPECT_TRUE(ItemKnown()) << "what loaded before the failure stays";
    EXPECT_FALSE(MonsterKnown());

    // The next call reads every table again: the items come from the new archive.
    std::vector<ArchiveFile> files = CommonPreloadFiles();
    Mount(WithoutFile(files, "BinarySData/DBItemData.SData"));
    EXPECT_FALSE(PreloadCommonResources());
    EXPECT_FALSE(ItemKnown()) << "the item table was read again and is gone";

    Mount(files);
    EXPECT_TRUE(PreloadCommonResources()) << m_step;
    EXPECT_TRUE(CommonResourcesLoaded());
    EXPECT_TRUE(ItemKnown());
    EXPECT_TRUE(MonsterKnown());
}

TEST_F(CommonPreloadTest, AfterASuccessLaterCallsReadNoTableAgain) {
    Mount(CommonPreloadFiles());
    ASSERT_TRUE(PreloadCommonResources()) << m_step;
    const size_t petSizes = g_ExcelXmlData.m_PetSizes.size();
    // The character select after a return from the game preloads again: with nothing to read
    // it still succeeds, and the workbooks are not read a second time.
    Mount({});
    EXPECT_TRUE(PreloadCommonResources());
    EXPECT_TRUE(ItemKnown());
    EXPECT_TRUE(MonsterKnown());
    EXPECT_EQ(g_ExcelXmlData.m_PetSizes.size(), petSizes);
}

}  // namespace
}  // namespace velmor::test
