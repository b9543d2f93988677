#pragma once
// The files of the game's common preload for tests: the six workbooks the load needs, the data
// tables (items, skills, NPC skills, goods, sets, item add-options, dual-layer clothes, monsters,
// transform models, transform weapon models) and the text tables of the items, skills and
// monsters, each with the fewest rows that still say something: one known item, monster, skill
// and NPC skill, named; then the models, textures, lists and tables of both preloads
// (tools/writers/preload_files.h). The item, skill and monster tables are enciphered with the test
// data key and signature (sdata_writer.h); the program reads them once VELMOR_DATA_KEY and
// VELMOR_DATA_SIGNATURE name those.
//
//   for (const auto& [path, bytes] : CommonPreloadFiles()) archive.AddFile(path, bytes);

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/writers/sdata_writer.h"

namespace velmor::test {

// The known rows.
inline constexpr uint8_t kCommonItemType = 1;
inline constexpr uint8_t kCommonItemTypeId = 2;
inline constexpr const char* kCommonItemName = "Oak Sword";
inline constexpr uint32_t kCommonItemCriticalHitDamage = 150;  // from the item add-options
inline constexpr uint16_t kCommonMonsterId = 7;
inline constexpr const char* kCommonMonsterName = "Forest Wolf";
inline constexpr uint16_t kCommonSkillId = 11;
inline constexpr uint8_t kCommonSkillLevel = 1;
inline constexpr const char* kCommonSkillName = "Slash";
inline constexpr uint16_t kCommonNpcSkillId = 12;
inline constexpr uint16_t kCommonMainQuest = 5;        // MainQuest.xml
inline constexpr uint16_t kCommonSetId = 3;            // DBSetItemData
inline constexpr const char* kCommonGoodsCode = "G1";  // DBItemSellData
inline constexpr int32_t kCommonClothesId = 4;         // DBDualLayerClothesData
inline constexpr int32_t kCommonTransformId = 9;       // DBTransformModelData
inline constexpr int32_t kCommonWeaponGroup = 2;       // DBTransformWeaponModelData

// One file below the data folder ("BinarySData/DBItemData.SData") and its bytes.
using ArchiveFile = std::pair<std::string, Bytes>;

// Every file, in the order the preload reads them; the text tables in the country code's
// language ("USA" for language 4).
std::vector<ArchiveFile> CommonPreloadFiles(const std::string& countryCode = "USA");

// The same list with one file left out (missing) or damaged: a workbook cut off inside its first
// sheet, a table cut off halfway (an enciphered table then holds less than its header promises).
// The name is the file's path as listed.
std::vector<ArchiveFile> WithoutFile(std::vector<ArchiveFile> files, const std::string& path);
std::vector<ArchiveFile> WithDamagedFile(std::vector<ArchiveFile> files, const std::string& path);

}  // namespace velmor::test
