/*
 * Checks how CDataFile turns item table rows into ITEM_INFO records: columns matched by name,
 * cells cut to the field's width, values moved to other fields for some item types, names joined
 * from a text table, and no items left after a failed load. LoadRows writes the rows under the
 * full ItemColumns list, while MapsColumnsByName writes column lists of its own. In both, the file
 * is put in place before the loader runs on m_data, and Item then looks the record up.
 */
#include <gtest/gtest.h>

#include <functional>

#include "corelibs/qzcommon/enc.h"
#include "tables/datafile/data_file.h"
#include "tests/tables/table_files.h"
#include "tools/writers/table_columns.h"

namespace velmor::test {
namespace {

const char kItems[] = "data/BinarySData/DBItemData.SData";
const char kItemTexts[] = "data/BinarySData/DBItemText____.SData";

class ItemTableTest : public TableFilesTest {
protected:
    bool LoadRows(const std::vector<NamedRow>& rows) {
        PutTable(kItems, BodyFromRows(ItemColumns(), rows));
        return m_data.LoadDBItemData();
    }
    // The type is narrowed to a byte for the lookup, so 257 would find type 1. A missing item
    // throws, which fails the test instead of dereferencing null.
    const ITEM_INFO& Item(int type, int id) const {
        const ITEM_INFO* item = m_data.GetItemInfo(static_cast<uint8_t>(type), id);
        if (item == nullptr) {
            throw std::runtime_error("no item");
        }
        return *item;
    }

    CDataFile m_data;
};

// Cell n of row belongs to name n of columns. Every case is checked on item (7, 1), so its row
// must give type 7 and id 1 once the cells are cut to their low bytes.
struct ColumnCase {
    const char* what;
    SDataColumns columns;
    std::vector<uint64_t> row;
    std::function<void(const ITEM_INFO&)> check;
};

TEST_F(ItemTableTest, MapsColumnsByName) {
    // The extra name in front pushes each item column one place to the right. Counted from 0, the
    // walk covers columns 0 to 69, so spellbookdurability at 69 is still read and casttime at 70
    // is not.
    SDataColumns allWithForeignFirst = ItemColumns();
    allWithForeignFirst.insert(allWithForeignFirst.begin(), "note");
    std::vector<uint64_t> cellsShifted(71);
    cellsShifted[1] = 7;    // itemtype
    cellsShifted[2] = 1;    // itemtypeid
    cellsShifted[69] = 33;  // spellbookdurability, column 69
    cellsShifted[70] = 44;  // casttime, column 70: past the walk

    const ColumnCase cases[] = {
        {"wanted names among foreign columns",
         {"x", "itemtype", "y", "itemtypeid", "z", "level", "q"},
         {9, 7, 9, 1, 9, 300, 9},
         [](const ITEM_INFO& i) { EXPECT_EQ(i.level, 300); }},
        {"a name differing in case is not matched",
         {"itemtype", "itemtypeid", "Level", "str"},
         {7, 1, 300, 12},
         [](const ITEM_INFO& i) {
             EXPECT_EQ(i.level, 0);
             EXPECT_EQ(i.str, 12);
         }},
        {"a missing column leaves 0 and later names still map",
         {"itemtype", "itemtypeid", "icon", "country", "grow"},
         {7, 1, 3, 4, 5},
         [](const ITEM_INFO& i) {
             EXPECT_EQ(i.image, 0);
             EXPECT_EQ(i.icon, 3);
             EXPECT_EQ(i.level, 0);
             EXPECT_EQ(i.country, 4);
             EXPECT_EQ(i.grow, 5);
         }},
        {"only the first 70 columns are walked", allWithForeignFirst, cellsShifted,
         [](const ITEM_INFO& i) {
             EXPECT_EQ(i.spellbookdurability, 33u);
             EXPECT_EQ(i.casttime, 0u);
         }},
        {"cells give their low bytes",
         {"itemtype", "itemtypeid", "icon", "str", "luc", "buy"},
         {0x107, 1, 0x1FF, 0x0000000100010005, 0x0000000100010005, 0xFFFFFFFF00000002},
         [](const ITEM_INFO& i) {
             // str and luc get the same cell, 0x0000000100010005: luc keeps its low 32 bits,
             // 0x00010005, and the narrower str just 5. The type cell 0x107 must likewise shrink
             // to 7, or the lookup of item (7, 1) would throw.
             EXPECT_EQ(i.luc, 0x00010005u);
             EXPECT_EQ(i.str, 5);
             EXPECT_EQ(i.icon, 0xFF);
             EXPECT_EQ(i.buy, 2u);
         }},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The body is written from the case's own names, since LoadRows would supply the full
        // column list and leave no foreign, missing or misspelt name to test.
        PutTable(kItems, WriteSDataBody(c.columns, {c.row}));
        ASSERT_TRUE(m_data.LoadDBItemData());
        c.check(Item(7, 1));
    }
}

TEST_F(ItemTableTest, MovesRideFields) {
    // Types 42 and 125 have their values moved; type 43 repeats a maxlevel and an image of the
    // first row to show that others do not. The first row uses a different number in each moved
    // column, so a value that lands in the wrong ride field shows up.
    ASSERT_TRUE(LoadRows({
        {{"itemtype", 42},
         {"itemtypeid", 1},
         {"maxlevel", 5},
         {"image", 11},
         {"secoption", 12},
         {"arg3", 13},
         {"arg4", 14},
         {"arg10", 15},
         {"arg12", 16},
         {"genecount", 17},
         {"spellbookexp", 18},
         {"spellbookdurability", 19},
         {"icon", 20}},
        {{"itemtype", 42}, {"itemtypeid", 2}, {"maxlevel", 11}},
        {{"itemtype", 125}, {"itemtypeid", 3}, {"maxlevel", 10}, {"genecount", 4}},
        {{"itemtype", 43}, {"itemtypeid", 4}, {"maxlevel", 5}, {"image", 11}},
    }));
    const ITEM_INFO& ride = Item(42, 1);
    // maxlevel selects the scale and is then cleared. The mapping is not a plain tenth: 5 gives
    // 0.5, 10 gives 1.5 and 11 gives 0.
    EXPECT_FLOAT_EQ(ride.ridescale, 0.5f);
    EXPECT_EQ(ride.maxlevel, 0);
    EXPECT_EQ(ride.ridemodel, 11u);
    EXPECT_EQ(ride.rideparam, 12u);
    EXPECT_EQ(ride.rideparams[0], 13u);
    EXPECT_EQ(ride.rideparams[1], 14u);
    EXPECT_EQ(ride.rideparams[2], 15u);
    EXPECT_EQ(ride.rideparams[3], 16u);
    EXPECT_EQ(ride.ridetransform, 17u);
    EXPECT_EQ(ride.ridekind, 18u);
    EXPECT_EQ(ride.ridevalue, 19u);
    // A value must leave its old field, not just be copied. The fields differ in width, so the
    // narrower ones are converted to give the list a single element type.
    for (uint32_t moved :
         {uint32_t{ride.image}, uint32_t{ride.secoption}, uint32_t{ride.arg3}, uint32_t{ride.arg4},
          ride.arg10, ride.arg12, ride.genecount, ride.spellbookexp, ride.spellbookdurability}) {
        EXPECT_EQ(moved, 0u);
    }
    EXPECT_EQ(ride.icon, 20);

    EXPECT_FLOAT_EQ(Item(42, 2).ridescale, 0.0f);
    EXPECT_EQ(Item(42, 2).maxlevel, 0);
    EXPECT_FLOAT_EQ(Item(125, 3).ridescale, 1.5f);
    EXPECT_EQ(Item(125, 3).ridetransform, 4u);
    // Other types keep their columns.
    EXPECT_EQ(Item(43, 4).maxlevel, 5);
    EXPECT_EQ(Item(43, 4).image, 11);
    EXPECT_FLOAT_EQ(Item(43, 4).ridescale, 0.0f);
}

TEST_F(ItemTableTest, MovesPetAndLapisFields) {
    // Types 121 and 122 move arg10 to petmonster, and types 30, 95 and 98 move arg4 to lapisarg.
    // Type 96 sets both and must keep both where they are. The rows of 121 and 30 also fill the
    // argument that their type leaves alone.
    ASSERT_TRUE(LoadRows({
        {{"itemtype", 121}, {"itemtypeid", 1}, {"arg10", 500}, {"arg4", 6}},
        {{"itemtype", 122}, {"itemtypeid", 1}, {"arg10", 501}},
        {{"itemtype", 30}, {"itemtypeid", 1}, {"arg10", 502}, {"arg4", 7}},
        {{"itemtype", 98}, {"itemtypeid", 1}, {"arg4", 8}},
        {{"itemtype", 95}, {"itemtypeid", 1}, {"arg4", 9}},
        {{"itemtype", 96}, {"itemtypeid", 1}, {"arg4", 10}, {"arg10", 503}},
    }));
    EXPECT_EQ(Item(121, 1).petmonster, 500u);
    EXPECT_EQ(Item(121, 1).arg10, 0u);
    EXPECT_EQ(Item(121, 1).arg4, 6);
    EXPECT_EQ(Item(122, 1).petmonster, 501u);
    EXPECT_EQ(Item(30, 1).lapisarg, 7u);
    EXPECT_EQ(Item(30, 1).arg4, 0);
    EXPECT_EQ(Item(30, 1).arg10, 502u);
    // The row was written as type 98, id 1, and is found under type 30 with an id 255 higher, so
    // arg4 = 8 is read back from there.
    EXPECT_EQ(Item(30, 256).lapisarg, 8u);  // type 98 through its lapis code
    EXPECT_EQ(Item(95, 1).lapisarg, 9u);
    EXPECT_EQ(Item(96, 1).lapisarg, 0u);
    EXPECT_EQ(Item(96, 1).arg4, 10);
    EXPECT_EQ(Item(96, 1).petmonster, 0u);
}

TEST_F(ItemTableTest, KeepsTheLaterOfTwoRowsAndNamesFromTheTextTable) {
    // Item 1/1 has two text rows and takes the later. The low byte of 257 is 1, so a type cut to a
    // byte would wrongly give item 1/2 the name "Wide"; its name must stay empty.
    PutFile(kItemTexts, WriteSDataTextTable({"itemtype", "itemtypeid", "itemname", "text"},
                                            {{{1, 1}, {"Old", "x"}},
                                             {{1, 1}, {"Sword", "A blade"}},
                                             {{1, 9}, {"Orphan", "no item"}},
                                             {{257, 2}, {"Wide", "type 257 is no item type"}}}));
    ASSERT_TRUE(LoadRows({
        {{"itemtype", 1}, {"itemtypeid", 1}, {"level", 1}},
        {{"itemtype", 1}, {"itemtypeid", 1}, {"level", 2}},
        {{"itemtype", 1}, {"itemtypeid", 2}},
    }));
    EXPECT_EQ(Item(1, 1).level, 2);
    EXPECT_STREQ(Item(1, 1).name, "Sword");
    EXPECT_STREQ(Item(1, 1).text, "A blade");
    EXPECT_STREQ(Item(1, 2).name, "");
    EXPECT_STREQ(Item(1, 2).text, "");
    // A text row without an item row creates no item, and a search by its name finds nothing
    // either.
    EXPECT_EQ(m_data.GetItemInfo(1, 9), nullptr);
    EXPECT_EQ(m_data.FindItemInfoByName("Orphan"), nullptr);
    EXPECT_EQ(m_data.FindItemInfoByName("Wide"), nullptr);
}

TEST_F(ItemTableTest, ReadsTheTextTableOfTheLanguage) {
    struct Case {
        int language;
        const char* file;
    };
    const Case cases[] = {
        {1, "data/BinarySData/DBItemText_GER.SData"},
        {4, "data/BinarySData/DBItemText_USA.SData"},
        {6, "data/BinarySData/DBItemText_SPN.SData"},
        {7, "data/BinarySData/DBItemText____.SData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetLanguage(c.language);
        // The item is named after the file's own path, so the name shows which file was read, even
        // though the files of earlier cases are not removed here. The key columns are called "t"
        // and "i", so the keys cannot depend on the names itemtype and itemtypeid.
        PutFile(c.file,
                WriteSDataTextTable({"t", "i", "itemname", "text"}, {{{1, 1}, {c.file, ""}}}));
        ASSERT_TRUE(LoadRows({{{"itemtype", 1}, {"itemtypeid", 1}}}));
        EXPECT_STREQ(Item(1, 1).name, c.file);
    }
}

TEST_F(ItemTableTest, LoadsWithoutTextTable) {
    // No text file is written here: the load still succeeds and the strings stay empty.
    ASSERT_TRUE(LoadRows({{{"itemtype", 1}, {"itemtypeid", 1}}}));
    EXPECT_STREQ(Item(1, 1).name, "");
    EXPECT_STREQ(Item(1, 1).text, "");
}

TEST_F(ItemTableTest, FailsWithEmptyTables) {
    // A table loaded before is emptied by every failed load.
    auto loadGood = [&] {
        // An ASSERT returns from the lambda alone, so a failure here is recorded but the test goes
        // on.
        ASSERT_TRUE(LoadRows({{{"itemtype", 1}, {"itemtypeid", 1}}}));
        ASSERT_NE(m_data.GetItemInfo(1, 1), nullptr);
    };
    const Bytes body = BodyFromRows(ItemColumns(), {{{"itemtype", 1}, {"itemtypeid", 1}}});

    // The table is filled again before each of the first three failures; otherwise Items() would
    // be empty from the failure before and the check would prove nothing.
    loadGood();
    PutFile(kItems, {});
    EXPECT_FALSE(m_data.LoadDBItemData());
    EXPECT_TRUE(m_data.Items().empty());

    loadGood();
    // Short by more than the zero padding of the last block could make up.
    PutFile(kItems, EncipherDataFile(Bytes(body.begin(), body.end() - 17)));
    EXPECT_FALSE(m_data.LoadDBItemData());
    EXPECT_TRUE(m_data.Items().empty());

    loadGood();
    // The file on disk is still the good one from loadGood, so this failure comes from the key
    // alone. The key belongs to the shared default object and stays cleared until SetUserKey
    // below.
    qzEnc::Default().ClearKey();
    EXPECT_FALSE(m_data.LoadDBItemData());
    EXPECT_TRUE(m_data.Items().empty());
    EXPECT_NE(Problems().find("key is missing"), std::string::npos);

    // With another key the body does not parse.
    qzEnc::SetUserKey({});
    EXPECT_FALSE(m_data.LoadDBItemData());

    // The other loaders run on an object that has loaded nothing, and this test writes no monster
    // or skill table for them.
    CDataFile fresh;
    EXPECT_FALSE(fresh.LoadDBMonsterData());
    EXPECT_FALSE(fresh.LoadDBSkillData(0));
    EXPECT_FALSE(fresh.LoadDBSkillData(1));
}

}  // namespace
}  // namespace velmor::test
