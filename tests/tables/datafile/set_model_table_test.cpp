/*
 * Checks the set item table and the three model tables of CDataFile: their keys, their column
 * matching and what is left when rows or files are absent. Small builders produce set columns and
 * rows in one fixed layout, and a list of loaders lets one test run the same check over the three
 * model tables. Files are written before the load that reads them. The weapon model lookup also
 * depends on a global hook, which its test installs and removes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tables/datafile/data_file.h"
#include "tables/tables_hooks.h"
#include "tests/tables/table_files.h"

namespace velmor::test {
namespace {

const char kSets[] = "data/BinarySData/DBSetItemData.SData";
const char kSetTexts[] = "data/BinarySData/DBSetItemText____.SData";

// Category and number alternate after the id, 27 columns in all. SetRow fills values by position,
// so the two must keep the same order.
SDataColumns SetColumns() {
    SDataColumns columns = {"id"};
    for (int n = 1; n <= 13; ++n) {
        columns.push_back("category" + std::to_string(n));
        columns.push_back("number" + std::to_string(n));
    }
    return columns;
}

// The id is the key and the other 14 columns are texts, so each text row needs 14 strings: the
// name, then 13 effects.
SDataColumns SetTextColumns() {
    SDataColumns columns = {"id", "name"};
    for (int n = 1; n <= 13; ++n) {
        columns.push_back("seteff" + std::to_string(n));
    }
    return columns;
}

// A set row: the id, then member n is (100 + n, 200 + n).
std::vector<uint64_t> SetRow(uint64_t id) {
    std::vector<uint64_t> row = {id};
    for (uint64_t n = 1; n <= 13; ++n) {
        row.push_back(100 + n);
        row.push_back(200 + n);
    }
    return row;
}

using SetTableTest = TableFilesTest;
using ModelTableTest = TableFilesTest;

TEST_F(SetTableTest, ReadsMembersNamesAndEffectTexts) {
    PutFile(kSets, WriteSDataBody(SetColumns(), {SetRow(0x10007), SetRow(8)}));
    // The first string is the name, so string n lands in seteff[n - 1]: "0" in seteff[0] and "+5
    // STR" in seteff[4]. The resize fills the remaining effects, seteff[5] to seteff[12], with
    // "x".
    std::vector<std::string> effects = {"Set", "0", "00", "0 ", "", "+5 STR"};
    effects.resize(14, "x");
    std::vector<std::string> orphan(14, "");
    orphan[0] = "Orphan";
    PutFile(kSetTexts,
            WriteSDataTextTable(SetTextColumns(), {{{0x10007}, effects}, {{12}, orphan}}));
    CDataFile data;
    ASSERT_TRUE(data.LoadDBSetItemData());

    EXPECT_EQ(data.GetSetItemInfo(7), nullptr) << "the map key keeps all 32 bits";
    // The key and the stored id differ for wide ids: the map uses 0x10007, while the 16-bit field
    // in the record holds 7.
    const SET_ITEM_INFO& set = data.Sets().at(0x10007);
    EXPECT_EQ(set.id, 7);
    for (int n = 0; n < 13; ++n) {
        // The values come from SetRow: member 0 is (101, 201) and member 12 is (113, 213), so a
        // shifted or swapped column would show.
        EXPECT_EQ(set.members[n].category, 101 + n);
        EXPECT_EQ(set.members[n].number, 201 + n);
    }
    EXPECT_STREQ(set.name, "Set");
    EXPECT_STREQ(set.seteff[0], "") << "a lone 0 is no text";
    EXPECT_STREQ(set.seteff[1], "00");
    EXPECT_STREQ(set.seteff[2], "0 ");
    EXPECT_STREQ(set.seteff[3], "");
    EXPECT_STREQ(set.seteff[4], "+5 STR");
    EXPECT_STREQ(set.seteff[12], "x");

    // Without a text row: an empty name and no effect texts at all.
    const SET_ITEM_INFO* bare = data.GetSetItemInfo(8);
    ASSERT_NE(bare, nullptr);
    EXPECT_STREQ(bare->name, "");
    // These pointers are null, whereas a set with a text row has pointers to strings, even for
    // blank effects. Code that prints effects must handle both.
    for (const char* effect : bare->seteff) {
        EXPECT_EQ(effect, nullptr);
    }
    EXPECT_EQ(data.SetTexts().at(12).name, "Orphan") << "a text row of no set is kept";
}

TEST_F(SetTableTest, OnlyAMissingSetTableFails) {
    CDataFile data;
    EXPECT_FALSE(data.LoadDBSetItemData());
    // No text file is written, yet the load succeeds. The repeated id gives a single set.
    PutFile(kSets, WriteSDataBody(SetColumns(), {SetRow(3), SetRow(3)}));
    ASSERT_TRUE(data.LoadDBSetItemData());
    EXPECT_EQ(data.Sets().size(), 1u);
    EXPECT_STREQ(data.GetSetItemInfo(3)->name, "");
}

// One model table: its file, the call that loads it and the call that counts its records.
struct ModelLoader {
    const char* path;
    std::function<bool(CDataFile&)> load;
    std::function<size_t(const CDataFile&)> size;
};

// Later tests pick entries by index, so the order matters: 0 is the dual layer clothes, 1 the
// transform models, 2 the transform weapon models.
const ModelLoader kModelLoaders[] = {
    {"data/BinarySData/DBDualLayerClothesData.SData",
     [](CDataFile& d) { return d.LoadDBDualLayerClothesData(); },
     [](const CDataFile& d) { return d.DualLayerClothes().size(); }},
    {"data/BinarySData/DBTransformModelData.SData",
     [](CDataFile& d) { return d.LoadDBTransformModelData(); },
     [](const CDataFile& d) { return d.TransformModels().size(); }},
    {"data/BinarySData/DBTransformWeaponModelData.SData",
     [](CDataFile& d) { return d.LoadDBTransformWeaponModelData(); },
     [](const CDataFile& d) { return d.TransformWeaponModels().size(); }},
};

TEST_F(ModelTableTest, AMissingFileFailsAndAFileWithoutRowsIsEmpty) {
    for (const ModelLoader& loader : kModelLoaders) {
        CDataFile data;
        EXPECT_FALSE(loader.load(data)) << loader.path;
        // A header with no rows counts as a valid table, unlike the missing file just before it.
        PutFile(loader.path, WriteSDataBody({"id", "type"}, {}));
        EXPECT_TRUE(loader.load(data)) << loader.path;
        EXPECT_EQ(loader.size(data), 0u) << loader.path;
    }
}

TEST_F(ModelTableTest, PartModelsReadSixPartsInTheirOrder) {
    const SDataColumns columns = {"id", "helmet", "top", "hand", "bottom", "shoe", "empty"};
    PutFile(kModelLoaders[0].path, WriteSDataBody(columns, {{0x10002, 6, 1, 2, 3, 4, 5}}));
    // Here helmet stands last, so all six parts are read. Both rows use id 9, and their values
    // differ so that the surviving row can be told apart.
    PutFile(kModelLoaders[1].path,
            WriteSDataBody({"id", "top", "hand", "bottom", "shoe", "empty", "helmet"},
                           {{9, 1, 1, 1, 1, 1, 1}, {9, 7, 8, 9, 10, 11, 12}}));
    CDataFile data;
    ASSERT_TRUE(data.LoadDBDualLayerClothesData());
    ASSERT_TRUE(data.LoadDBTransformModelData());

    // "helmet" stands before "top" in the file, so the ordered match skips it.
    const PART_MODEL_INFO& clothes = data.DualLayerClothes().at(0x10002);
    EXPECT_EQ(clothes.id, 2);
    // The skipped helmet leaves the sixth part at 0, and its value 6 does not move into another
    // slot.
    EXPECT_EQ(std::vector<uint16_t>(std::begin(clothes.parts), std::end(clothes.parts)),
              (std::vector<uint16_t>{1, 2, 3, 4, 5, 0}));

    const PART_MODEL_INFO& transform = data.TransformModels().at(9);
    EXPECT_EQ(transform.parts[4], 11) << "the empty column is read like the others";
    EXPECT_EQ(transform.parts[5], 12) << "a later row replaces the earlier";
}

TEST_F(ModelTableTest, TransformWeaponModelsAreFoundThroughTheItemTypeGroup) {
    PutFile(kModelLoaders[2].path,
            WriteSDataBody({"type", "weapon", "weapon1"}, {{3, 31, 32}, {0x104, 41, 42}}));
    CDataFile data;
    ASSERT_TRUE(data.LoadDBTransformWeaponModelData());
    EXPECT_EQ(data.GetTransformWeaponModel(3), nullptr) << "no group function installed";

    // The lookup passes the item type through this function and uses the result as the row key:
    // type 1 becomes 3 and finds the row, type 3 becomes 53 and finds none.
    GetTablesHooks().GetItemTypeGroup = [](uint8_t type) -> uint8_t {
        return type == 1 ? 3 : type + 50;
    };
    const TRANSFORM_WEAPON_INFO* model = data.GetTransformWeaponModel(1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->type, 3);
    EXPECT_EQ(model->weapon, 31);
    EXPECT_EQ(model->weapon1, 32);
    EXPECT_EQ(data.GetTransformWeaponModel(3), nullptr) << "group 53 has no row";
    // The hooks are shared by the whole program, so the function is removed again before other
    // tests run.
    GetTablesHooks().GetItemTypeGroup = {};
}

}  // namespace
}  // namespace velmor::test
