// The item and monster records that take values from workbooks: the extra item values and the
// pet sizes.

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/message_box.h"
#include "tables/datafile/data_file.h"
#include "tables/datafile/item_add_option.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/tables/table_files.h"
#include "tools/writers/table_columns.h"

namespace velmor::test {
namespace {

const char kAddOptions[] = "data/ExcelXml/ItemAddOptionData.xml";

using ItemAddOptionTest = TableFilesTest;

// g_ExcelXmlData is global, so the sizes a test puts in it would still be there for the next test
// without this Reset.
class PetSizeTest : public TableFilesTest {
protected:
    void TearDown() override {
        g_ExcelXmlData.Reset();
        TableFilesTest::TearDown();
    }
};

TEST_F(ItemAddOptionTest, SetsTheCriticalHitDamageOfKnownItems) {
    PutTable("data/BinarySData/DBItemData.SData",
             BodyFromRows(ItemColumns(), {{{"itemtype", 1}, {"itemtypeid", 2}},
                                          {{"itemtype", 1}, {"itemtypeid", 3}},
                                          {{"itemtype", 0}, {"itemtypeid", 4}},
                                          {{"itemtype", 5}, {"itemtypeid", 0}}}));
    // Of the four items only 1/2 may end up with a damage. The row for 1/3 stops before the damage
    // column, and 9/9 names an item the table lacks, which must not make the load fail.
    PutWorkbook(
        kAddOptions,
        {TableSheet(
            {"Type", "TypeID", "CriticalHitDamage"},
            {{"1", "2", "150"}, {"0", "4", "7"}, {"5", "0", "8"}, {"1", "3"}, {"9", "9", "10"}})});
    CDataFile data;
    ASSERT_TRUE(data.LoadDBItemData());
    // The item table has to be loaded first, because this call fills in records that data already
    // holds.
    ASSERT_TRUE(LoadItemAddOptionData(data));
    EXPECT_EQ(data.GetItemInfo(1, 2)->CriticalHitDamage, 150u);
    EXPECT_EQ(data.GetItemInfo(1, 3)->CriticalHitDamage, 0u) << "a missing cell gives 0";
    EXPECT_EQ(data.GetItemInfo(0, 4)->CriticalHitDamage, 0u) << "type 0 skips the row";
    EXPECT_EQ(data.GetItemInfo(5, 0)->CriticalHitDamage, 0u) << "type id 0 skips the row";
}

TEST_F(ItemAddOptionTest, AMissingWorkbookFailsSilently) {
    int boxes = 0;
    plat::SetMessageBoxHook([&boxes](const plat::MessageBoxRequest&) {
        ++boxes;
        return plat::MessageBoxResult::Ok;
    });
    CDataFile data;
    EXPECT_FALSE(LoadItemAddOptionData(data));
    EXPECT_EQ(boxes, 0);
    // The hook holds a reference to the local counter, so it is taken off before the counter goes
    // out of scope.
    plat::SetMessageBoxHook(nullptr);
}

TEST_F(PetSizeTest, MonstersNamedInThePetSizeListTakeTheirSizes) {
    PutTable("data/BinarySData/DBMonsterData.SData",
             BodyFromRows(MonsterColumns(), {{{"id", 1}}, {{"id", 2}}, {{"id", 3}}}));
    // The sizes must be in place before LoadDBMonsterData, which applies them while loading. 65537
    // is 0x10001, whose low 16 bits are 1, so the first row is expected to reach monster 1. Id 3
    // stands twice with different sizes, and 99 has no monster row.
    g_ExcelXmlData.m_PetSizes = {
        {65537, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f},
        {3, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
        {3, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f},
        {99, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    CDataFile data;
    ASSERT_TRUE(data.LoadDBMonsterData());
    const MONSTER_INFO* one = data.GetMonsterInfo(1);
    EXPECT_EQ(one->haspetsize, 1);
    EXPECT_EQ(one->DyeingSize, 1.0f);
    EXPECT_EQ(one->PointShopSize, 2.0f);
    EXPECT_EQ(one->ParticleEffectSize, 3.0f);
    EXPECT_EQ(one->EffectSize3D, 4.0f);
    EXPECT_EQ(one->EffectHeight3D, 5.0f);
    EXPECT_EQ(data.GetMonsterInfo(3)->DyeingSize, 6.0f) << "a later row overwrites";
    EXPECT_EQ(data.GetMonsterInfo(3)->EffectHeight3D, 10.0f);
    // Monster 2 has no size row: the flag tells a monster without sizes from one whose sizes were
    // set.
    EXPECT_EQ(data.GetMonsterInfo(2)->haspetsize, 0);
    EXPECT_EQ(data.GetMonsterInfo(2)->DyeingSize, 0.0f);
    EXPECT_EQ(data.GetMonsterInfo(99), nullptr) << "unknown ids add no monster";
}

}  // namespace
}  // namespace velmor::test
