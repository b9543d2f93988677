/*
 * Builds, in memory, the path and bytes of each file a test archive needs for the preload, and
 * makes faulty variants of such a list. Each table goes through a writer that yields its content,
 * and Workbook or Table then adds folder and extension, so the paths made here are the ones a test
 * must spell out to name a file. WithoutFile and WithDamagedFile take a list by value and return
 * the altered copy, so they can be applied one after another to the result of CommonPreloadFiles.
 */
#include "tests/support/common_tables_writer.h"

#include "tools/writers/preload_files.h"

#include <algorithm>

#include "tools/writers/table_columns.h"
#include "tools/writers/workbook_writer.h"

namespace velmor::test {
namespace {

// The name "MainQuest" becomes the path "ExcelXml/MainQuest.xml"; the workbook gets one sheet, and
// its text is copied character by character into bytes.
ArchiveFile Workbook(const std::string& name, const std::vector<std::string>& columns,
                     const std::vector<std::vector<std::string>>& rows) {
    const std::string text = WriteWorkbook({TableSheet(columns, rows)});
    return {"ExcelXml/" + name + ".xml", Bytes(text.begin(), text.end())};
}

// The name "DBItemData" becomes "BinarySData/DBItemData.SData". The bytes are stored as they come,
// so a table that has to be enciphered must be so before it gets here.
ArchiveFile Table(const std::string& name, Bytes bytes) {
    return {"BinarySData/" + name + ".SData", std::move(bytes)};
}

// The length test has to come first: for a text shorter than the ending the subtraction would wrap
// around and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Matches the whole path exactly, including case, and returns end() when no file has it.
std::vector<ArchiveFile>::iterator Find(std::vector<ArchiveFile>& files, const std::string& path) {
    return std::find_if(files.begin(), files.end(),
                        [&path](const ArchiveFile& f) { return f.first == path; });
}

}  // namespace

std::vector<ArchiveFile> CommonPreloadFiles(const std::string& countryCode) {
    const auto n = [](uint64_t value) { return std::to_string(value); };
    std::vector<ArchiveFile> files;
    // The workbooks the load cannot do without; the optional ones (skill effects, notice styles,
    // events, water) stay out.
    files.push_back(Workbook("MainQuest", {"ID"}, {{n(kCommonMainQuest)}}));
    files.push_back(Workbook("VisiblePartyBufSkill", {"id"}, {{n(kCommonSkillId)}}));
    files.push_back(Workbook("ChaoticsquareType", {"CHAOTICSQUARE_TYPE", "TYPE", "TYPEID"},
                             {{"1", n(kCommonItemType), n(kCommonItemTypeId)}}));
    files.push_back(
        Workbook("FunctionalPetSize", {"MonsterID", "DyeingSize"}, {{n(kCommonMonsterId), "1.5"}}));
    files.push_back(
        Workbook("WingPosition", {"FAMILY", "JOB", "SEX", "BONE_IDX"}, {{"0", "0", "0", "3"}}));
    files.push_back(Workbook("HealSkillList", {"SKILLID"}, {{n(kCommonSkillId)}}));

    // With "USA" this is "Text_USA", so the item texts land in "BinarySData/DBItemText_USA.SData".
    const std::string text = "Text_" + countryCode;
    files.push_back(Table(
        "DBItemData",
        EncipherDataFile(BodyFromRows(
            ItemColumns(), {{{"itemtype", kCommonItemType}, {"itemtypeid", kCommonItemTypeId}}}))));
    // A row is a list of keys followed by a list of texts, in column order. The keys 1 and 2
    // repeat those of DBItemData, which ties the name to that item.
    files.push_back(
        Table("DBItem" + text, WriteSDataTextTable({"itemtype", "itemtypeid", "itemname", "text"},
                                                   {{{kCommonItemType, kCommonItemTypeId},
                                                     {kCommonItemName, "A plain sword."}}})));
    files.push_back(
        Table("DBSkillData",
              EncipherDataFile(BodyFromRows(
                  SkillColumns(), {{{"id", kCommonSkillId}, {"skilllevel", kCommonSkillLevel}}}))));
    files.push_back(
        Table("DBSkill" + text, WriteSDataTextTable({"id", "skilllevel", "name", "text"},
                                                    {{{kCommonSkillId, kCommonSkillLevel},
                                                      {kCommonSkillName, "A quick cut."}}})));
    files.push_back(Table("DBNpcSkillData",
                          EncipherDataFile(BodyFromRows(
                              SkillColumns(), {{{"id", kCommonNpcSkillId}, {"skilllevel", 1}}}))));
    files.push_back(Table("DBItemSellData", WriteSDataGoodsTable({"code", "goods_id", "BuyCost"},
                                                                 {{kCommonGoodsCode, {1, 500}}})));
    // The set's first piece is the known item, given by its type and type id.
    files.push_back(Table("DBSetItemData",
                          WriteSDataBody({"id", "category1", "number1"},
                                         {{kCommonSetId, kCommonItemType, kCommonItemTypeId}})));
    files.push_back(
        Workbook("ItemAddOptionData", {"Type", "TypeID", "CriticalHitDamage"},
                 {{n(kCommonItemType), n(kCommonItemTypeId), n(kCommonItemCriticalHitDamage)}}));
    // Both part tables share these columns. Every part gets its own number, 1 to 6 here and 7 to
    // 12 for the transform, so a value read back tells which column and table it came from.
    const SDataColumns parts = {"id", "helmet", "top", "hand", "bottom", "shoe", "empty"};
    files.push_back(Table("DBDualLayerClothesData",
                          WriteSDataBody(parts, {{kCommonClothesId, 1, 2, 3, 4, 5, 6}})));
    files.push_back(Table("DBMonsterData", EncipherDataFile(BodyFromRows(
                                               MonsterColumns(), {{{"id", kCommonMonsterId}}}))));
    files.push_back(
        Table("DBMonster" + text,
              WriteSDataTextTable({"id", "name"}, {{{kCommonMonsterId}, {kCommonMonsterName}}})));
    files.push_back(Table("DBTransformModelData",
                          WriteSDataBody(parts, {{kCommonTransformId, 7, 8, 9, 10, 11, 12}})));
    files.push_back(
        Table("DBTransformWeaponModelData",
              WriteSDataBody({"type", "weapon", "weapon1"}, {{kCommonWeaponGroup, 31, 32}})));
    // The temporary list lives until the loop ends, so its paths and bytes can be moved out
    // instead of copied.
    for (auto& [path, bytes] : PreloadModelFiles(countryCode)) {
        files.emplace_back(std::move(path), std::move(bytes));
    }
    return files;
}

// A path that is not in the list changes nothing and raises no error, so the path must be spelled
// as CommonPreloadFiles builds it.
std::vector<ArchiveFile> WithoutFile(std::vector<ArchiveFile> files, const std::string& path) {
    const auto it = Find(files, path);
    if (it != files.end()) {
        files.erase(it);
    }
    return files;
}

std::vector<ArchiveFile> WithDamagedFile(std::vector<ArchiveFile> files, const std::string& path) {
    const auto it = Find(files, path);
    if (it == files.end()) {
        return files;
    }
    Bytes& bytes = it->second;
    if (EndsWith(path, ".xml")) {
        // The text stops inside a start tag, so it is not well-formed XML. It replaces the whole
        // content, which makes the damage the same for every workbook whatever its length.
        const std::string cut = "<?xml version=\"1.0\"?>\n<Workbook><Worksheet";
        bytes.assign(cut.begin(), cut.end());
    } else {
        // Cut off halfway, as by a copy that stopped: an enciphered table keeps its header and
        // loses half of the body the header promises.
        bytes.resize(bytes.size() / 2);
    }
    return files;
}

}  // namespace velmor::test
