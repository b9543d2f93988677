/*
 * Checks how CDataFile reads the goods table. Most tests pass columns and rows to Load, which
 * writes the file, runs the loader on the shared m_data and returns its result; the records are
 * then looked up by goods id or code. Columns are found by name, so a test lists just the ones it
 * needs. The last test also calls the loader directly, for a missing file and one cut short.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/datafile/data_file.h"
#include "tests/tables/table_files.h"

namespace velmor::test {
namespace {

const char kGoods[] = "data/BinarySData/DBItemSellData.SData";

class GoodsTableTest : public TableFilesTest {
protected:
    // The first column name belongs to the row's string cell and the numbers follow the other
    // names in order: under "code", "goods_id", "BuyCost" the row {"first", {5, 1}} is goods 5 at
    // cost 1.
    bool Load(const SDataColumns& columns, const std::vector<SDataGoodsRow>& rows) {
        PutFile(kGoods, WriteSDataGoodsTable(columns, rows));
        return m_data.LoadDBItemSellData();
    }
    // at() throws for an id that was not loaded, so the test fails there instead of reading a
    // record that does not exist.
    const ITEM_SELL_INFO& Goods(int32_t id) const { return m_data.Goods().at(id); }

    CDataFile m_data;
};

TEST_F(GoodsTableTest, PricesComeFromBuyCostOrTheNumberedPriceColumns) {
    // With a BuyCost column the numbered ones are passed over: 500 is taken, and 7 and 8 do not
    // reach the list.
    ASSERT_TRUE(Load({"code", "goods_id", "BuyCost", "Multi_BuyCost1", "Multi_BuyCost2"},
                     {{"A", {1, 500, 7, 8}}}));
    EXPECT_EQ(Goods(1).BuyCost, 500u);
    EXPECT_TRUE(Goods(1).Multi_BuyCost.empty());

    // Without "BuyCost" the list stops at the first missing number.
    ASSERT_TRUE(Load({"code", "goods_id", "Multi_BuyCost1", "Multi_BuyCost2", "Multi_BuyCost4"},
                     {{"A", {1, 10, 20, 40}}}));
    EXPECT_EQ(Goods(1).BuyCost, 0u);
    EXPECT_EQ(Goods(1).Multi_BuyCost, (std::vector<uint32_t>{10, 20}));
}

TEST_F(GoodsTableTest, ItemsAndCountsTakeTheLowBytesOfTheirColumns) {
    // The ItemID1 cell needs 33 bits and its low 32 are 0x11; 300 is 0x12C, whose low byte 0x2C is
    // 44. With no ItemCount2 column, the count 3 must still land in slot 2 and leave slot 1 at 0.
    ASSERT_TRUE(Load({"code", "goods_id", "ItemID1", "ItemID2", "ItemID3", "ItemCount1",
                      "ItemCount3", "type", "icon"},
                     {{"A", {1, 0x1'0000'0011, 12, 13, 300, 3, 4, 5}}}));
    const ITEM_SELL_INFO& goods = Goods(1);
    EXPECT_EQ(goods.ItemID[0], 0x11u);
    EXPECT_EQ(goods.ItemID[1], 12u);
    EXPECT_EQ(goods.ItemID[2], 13u);
    for (int i = 3; i < 24; ++i) {
        EXPECT_EQ(goods.ItemID[i], 0u) << i;
    }
    EXPECT_EQ(goods.ItemCount[0], 44) << "300 keeps its low 8 bits";
    EXPECT_EQ(goods.ItemCount[1], 0);
    EXPECT_EQ(goods.ItemCount[2], 3);
    EXPECT_EQ(goods.type, 4u);
    EXPECT_EQ(goods.icon, 5u);
}

TEST_F(GoodsTableTest, ColumnOrderDoesNotMatter) {
    ASSERT_TRUE(Load({"code", "goods_id", "BuyCost", "ItemID2", "ItemCount2", "icon"},
                     {{"X1", {3, 99, 1234, 6, 8}}}));
    // A copy, because the next load replaces the record that a reference would point to.
    const ITEM_SELL_INFO first = Goods(3);
    // The same five numbers, moved along with their names: reading by position would take 8, the
    // icon, for the goods id.
    ASSERT_TRUE(Load({"code", "icon", "ItemCount2", "BuyCost", "goods_id", "ItemID2"},
                     {{"X1", {8, 6, 99, 3, 1234}}}));
    const ITEM_SELL_INFO& second = Goods(3);
    EXPECT_EQ(second.code, first.code);
    EXPECT_EQ(second.BuyCost, 99u);
    EXPECT_EQ(second.BuyCost, first.BuyCost);
    EXPECT_EQ(second.ItemID[1], first.ItemID[1]);
    EXPECT_EQ(second.ItemCount[1], first.ItemCount[1]);
    EXPECT_EQ(second.icon, first.icon);
}

TEST_F(GoodsTableTest, ALaterRowOfTheSameIdReplacesTheEarlierAndTheCountFollowsTheRecords) {
    ASSERT_TRUE(Load({"code", "goods_id", "BuyCost"},
                     {{"first", {5, 1}}, {"other", {6, 2}}, {"second", {5, 3}}}));
    EXPECT_EQ(m_data.GetGoodsCount(), 2);
    EXPECT_EQ(Goods(5).code, "second");
    EXPECT_EQ(Goods(5).BuyCost, 3u);
}

TEST_F(GoodsTableTest, FindsArticlesByTheirExactCode) {
    // "ab" is part of "abc", so a prefix match could return goods 1 instead of 3.
    ASSERT_TRUE(Load({"code", "goods_id"}, {{"abc", {1}}, {"", {2}}, {"ab", {3}}}));
    ASSERT_NE(m_data.FindItemSell("ab"), nullptr);
    EXPECT_EQ(m_data.FindItemSell("ab")->goods_id, 3);
    ASSERT_NE(m_data.FindItemSell(""), nullptr);
    EXPECT_EQ(m_data.FindItemSell("")->goods_id, 2);
    EXPECT_EQ(m_data.FindItemSell("ABC"), nullptr);
    EXPECT_EQ(m_data.FindItemSell("abcd"), nullptr);
}

TEST_F(GoodsTableTest, WithoutAGoodsIdColumnEveryRowIsGoodsZero) {
    // Also when the name stands on the string cell's column, which has no 8-byte cell.
    for (const SDataColumns& columns :
         {SDataColumns{"code", "BuyCost"}, SDataColumns{"goods_id", "BuyCost"}}) {
        ASSERT_TRUE(Load(columns, {{"a", {1}}, {"b", {2}}}));
        // Both rows fall on id 0 and the later one replaces the earlier, which leaves one record
        // with code "b".
        EXPECT_EQ(m_data.GetGoodsCount(), 1);
        EXPECT_EQ(Goods(0).code, "b");
    }
}

TEST_F(GoodsTableTest, NamesAndTextsComeFromTheTextTableOfTheLanguage) {
    // The language picks the text file during the load, so it is set first. Text row 9 has no
    // goods and goods 2 has no text: the first is still kept among the texts, the second gets
    // empty strings.
    SetLanguage(1);
    PutFile("data/BinarySData/DBITemSellText_GER.SData",
            WriteSDataTextTable({"goods_id", "ProductName", "text"},
                                {{{1}, {"Schwert", "Ein Schwert"}}, {{9}, {"Niemand", "-"}}}));
    ASSERT_TRUE(Load({"code", "goods_id"}, {{"a", {1}}, {"b", {2}}}));
    EXPECT_STREQ(Goods(1).ProductName, "Schwert");
    EXPECT_STREQ(Goods(1).text, "Ein Schwert");
    EXPECT_STREQ(Goods(2).ProductName, "");
    EXPECT_STREQ(Goods(2).text, "");
    EXPECT_EQ(m_data.GoodsTexts().at(9).name, "Niemand");
}

TEST_F(GoodsTableTest, AMissingTableFailsAndATruncatedOneKeepsItsWholeRows) {
    EXPECT_FALSE(m_data.LoadDBItemSellData());
    EXPECT_EQ(m_data.GetGoodsCount(), 0);

    Bytes file = WriteSDataGoodsTable({"code", "goods_id"}, {{"a", {1}}, {"b", {2}}});
    // The three missing bytes belong to the last row, so the row before it is still whole and the
    // load succeeds with that one.
    file.resize(file.size() - 3);
    PutFile(kGoods, file);
    ASSERT_TRUE(m_data.LoadDBItemSellData());
    EXPECT_EQ(m_data.GetGoodsCount(), 1);
    EXPECT_EQ(Goods(1).code, "a");
    EXPECT_NE(Problems().find("row 1 of 2"), std::string::npos) << Problems();
}

}  // namespace
}  // namespace velmor::test
