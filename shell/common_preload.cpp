/*
 * Loads the shared resources through two step lists: one that runs until a call has succeeded in
 * full, and one that runs on each call. The steps fill global tables and lists and report success
 * as a bool, so adding a resource means adding a step at the right place in the order.
 * PreloadCommonResources sets g_loaded after both lists pass, which is what later calls and
 * CommonResourcesLoaded look at.
 */
#include "shell/common_preload.h"

#include <array>
#include <utility>

#include "app/render/asset_texture.h"
#include "app/settings/settings.h"
#include "shell/preload_steps.h"
#include "effect/effect_list.h"
#include "effect/shadow.h"
#include "model/cloak_list.h"
#include "model/emblem.h"
#include "model/face_render.h"
#include "model/monster_data.h"
#include "model/object_list.h"
#include "state/game_data.h"
#include "tables/datafile/data_file.h"
#include "tables/datafile/item_add_option.h"
#include "tables/excelxml/excel_xml_data.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

bool g_loaded = false;

constexpr uint32_t kLightTextureSize = 128;
constexpr uint8_t kWingListKind = 4;

// The game state's tables, in the order they load: the NPC skills go into their own set, the
// item add-options need the items and the monsters the pet sizes of the workbooks.
bool LoadDataTables() {
    CDataFile& data = g_GameData.m_DataFile;
    // The && chain keeps the order and stops at the first table that fails, leaving the earlier
    // ones filled.
    return data.LoadDBItemData() && data.LoadDBSkillData(0) &&
           g_GameData.m_NpcSkillDataFile.LoadDBSkillData(1) && data.LoadDBItemSellData() &&
           data.LoadDBSetItemData() && LoadItemAddOptionData(data) &&
           data.LoadDBDualLayerClothesData() && data.LoadDBMonsterData() &&
           data.LoadDBTransformModelData() && data.LoadDBTransformWeaponModelData();
}

// The item model lists by type group: "01.ITM" into list 1 and so on.
constexpr std::array<uint8_t, 17> kItemModelGroups = {1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                      10, 11, 12, 13, 14, 15, 19, 34};

bool LoadModelLists() {
    if (!MonsterModelList().Load("data/Monster", "Monster.MON")) {
        return false;
    }
    // Set before Load, so the list already has its kind while the file is read.
    WingModelList().m_byKind = kWingListKind;
    if (!WingModelList().Load("data/Character/Wing", "Wing.MON")) {
        return false;
    }
    for (uint8_t group : kItemModelGroups) {
        char name[16];
        // Two digits with a leading zero: group 1 gives "01.ITM" and 34 gives "34.ITM". Groups
        // missing from the array, such as 16, are not loaded here.
        std::snprintf(name, sizeof name, "%02u.ITM", static_cast<unsigned>(group));
        if (!ItemModelList(group).Load(name)) {
            return false;
        }
    }
    return true;
}

// The item glow, armour enchant and pet pick-up effects.
constexpr std::array<std::pair<int, const char*>, 13> kItemEffects = {{
    {13, "item_L.EFT"},
    {14, "item_F.EFT"},
    {218, "item_E.EFT"},
    {219, "item_W.EFT"},
    {299, "Armor_Enchant_L_A.EFT"},
    {300, "Armor_Enchant_L_S.EFT"},
    {301, "Armor_Enchant_L_SS.EFT"},
    {302, "Armor_Enchant_F_A.EFT"},
    {303, "Armor_Enchant_F_S.EFT"},
    {304, "Armor_Enchant_F_SS.EFT"},
    {305, "Pet_Gold.EFT"},
    {306, "Pet_Item.EFT"},
    {307, "Pet_Gold_Item.EFT"},
}};

bool LoadItemEffects() {
    // Switched-off effects count as success. After a successful preload this step does not run
    // again, so turning the setting on later loads nothing here.
    if (g_Settings.ADVANCED.EFFECTS == 0) {
        return true;
    }
    for (const auto& [row, name] : kItemEffects) {
        // The first number of a pair is the row in EffectList, not a position in this array. Any
        // result but 1 is a failure.
        if (EffectList[row].LoadFile(name, kEffectFolder) != 1) {
            return false;
        }
    }
    return true;
}

// Loaded once per run.
const PreloadStep kOnceSteps[] = {
    {"workbooks", [] { return g_ExcelXmlData.LoadAll(); }},
    {"shadow target", [] { return g_ProjectionShadow.CreateTarget() != 0; }},
    {"light texture",
     [] {
         return LoadTextureFromAssetEx("data/cl.tga", kLightTextureSize, kLightTextureSize, 0,
                                       g_ProjectionLight.m_pTexture) >= 0;
     }},
    {"shadow textures", [] { return g_RoundShadow.Load() != 0; }},
    {"face targets", [] { return g_FaceRender.CreateTargets(); }},
    {"data tables", LoadDataTables},
    {"model lists", LoadModelLists},
    {"item effects", LoadItemEffects},
    {"cloak textures and emblems",
     [] { return g_ClothTextureList.Load() != 0 && g_EmblemList.Load() != 0; }},
};

// Every call: the race action lists of the account's faction group, tried twice.
const PreloadStep kEveryCallSteps[] = {
    {"race action lists",
     [] {
         // Read on each call, so the lists follow the faction the account has now.
         const int group = g_GameData.m_Country;
         return g_WorldMgr.LoadRaceActionLists(true, group) ||
                g_WorldMgr.LoadRaceActionLists(true, group);
     }},
};

}  // namespace

bool PreloadCommonResources() {
    // Once g_loaded is set, the && skips the whole first list.
    if (!g_loaded && !RunPreloadSteps(kOnceSteps)) {
        return false;
    }
    if (!RunPreloadSteps(kEveryCallSteps)) {
        return false;
    }
    // Reached when both lists have passed. A failed race action list on the first call leaves the
    // flag clear, so the next call repeats the first list too.
    g_loaded = true;
    return true;
}

bool CommonResourcesLoaded() {
    return g_loaded;
}

void ResetCommonPreloadForTests() {
    // Clears the flag and frees nothing; the next preload runs the first list over what is already
    // loaded.
    g_loaded = false;
}
