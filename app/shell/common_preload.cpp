#include "app/shell/common_preload.h"

#include "state/game_data.h"
#include "tables/datafile/data_file.h"
#include "tables/datafile/item_add_option.h"
#include "tables/excelxml/excel_xml_data.h"

namespace {

bool g_loaded = false;

// The game state's tables, in the order they load: the NPC skills go into their own set, the
// item add-options need the items and the monsters the pet sizes of the workbooks.
bool LoadDataTables() {
    CDataFile& data = g_GameData.m_DataFile;
    return data.LoadDBItemData() && data.LoadDBSkillData(0) &&
           g_GameData.m_NpcSkillDataFile.LoadDBSkillData(1) && data.LoadDBItemSellData() &&
           data.LoadDBSetItemData() && LoadItemAddOptionData(data) &&
           data.LoadDBDualLayerClothesData() && data.LoadDBMonsterData() &&
           data.LoadDBTransformModelData() && data.LoadDBTransformWeaponModelData();
}

}  // namespace

bool PreloadCommonResources() {
    if (!g_loaded) {
        if (!g_ExcelXmlData.LoadAll()) {
            return false;
        }
        // The projected shadows' target and textures, "data/cl.tga" and the face portrait's
        // targets load here once the sky and model modules have them.
        if (!LoadDataTables()) {
            return false;
        }
        // So do the monster, wing and item model lists, the item and armour effect files (with
        // [ADVANCED] EFFECTS) and the cloak textures and emblems.
    }
    // Every call: the race action lists of the account's faction, once the world manager has
    // them.
    g_loaded = true;
    return true;
}

bool CommonResourcesLoaded() {
    return g_loaded;
}

void ResetCommonPreloadForTests() {
    g_loaded = false;
}
