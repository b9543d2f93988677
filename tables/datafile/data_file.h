#pragma once
// The game's tables read from the .SData files, with the lookups every handler and window asks.
// The main instance holds every table; a second instance holds only the skills of non-player
// characters. Lookups hand out pointers into the maps, valid until the table is loaded again or
// the object goes; callers never own them.
//
// The item type group of an item type, for the transform weapon models, comes from the game
// through TablesHooks::GetItemTypeGroup (tables/tables_hooks.h); without it
// GetTransformWeaponModel finds nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/datafile/goods_info.h"
#include "tables/datafile/item_info.h"
#include "tables/datafile/monster_info.h"
#include "tables/datafile/part_model_info.h"
#include "tables/datafile/set_item_info.h"
#include "tables/datafile/skill_index.h"
#include "tables/datafile/skill_info.h"

struct PetSizeInfo;

// The name and text of one row of a text table.
struct TEXT_ENTRY {
    std::string name;
    std::string text;
};

// The name of a set and the texts of its 13 set effects.
struct SET_TEXT_ENTRY {
    std::string name;
    std::array<std::string, 13> effects;
};

// One hit of SearchItemsByName.
struct ITEM_SEARCH_ENTRY {
    char name[260];  // NUL-terminated; a longer name is cut at 259 bytes
    uint8_t type;    // item type minus 1
    uint8_t typeId;  // type id minus 1
};

class CDataFile {
public:
    template <class Value>
    using Table = std::map<int32_t, Value>;
    template <class Value>
    using Table2 = std::map<int32_t, std::map<int32_t, Value>>;

    CDataFile() = default;
    virtual ~CDataFile();
    CDataFile(const CDataFile&) = delete;
    CDataFile& operator=(const CDataFile&) = delete;

    // Loaders: each empties its own maps first, reads its table and then its text table in the
    // language of the settings. False when the table is missing, cannot be deciphered or does
    // not parse (its maps then stay empty); a missing text table leaves names empty.
    bool LoadDBItemData();
    // The monsters also take their sizes from the pet size list of g_ExcelXmlData.
    bool LoadDBMonsterData();
    // npc 0: the players' skills; npc 1: the skills of non-player characters.
    bool LoadDBSkillData(int npc);
    // Plain tables: the point-shop goods (read by column name), the item sets and the three
    // model tables. False only when the table file is missing.
    bool LoadDBItemSellData();
    bool LoadDBSetItemData();
    bool LoadDBDualLayerClothesData();
    bool LoadDBTransformModelData();
    bool LoadDBTransformWeaponModelData();

    // The same loaders over bytes held in memory: a deciphered table body and, when present,
    // a whole text table file; `what` names the table in reports.
    bool ReadItemTable(std::span<const uint8_t> body, std::string_view what);
    void ReadItemTexts(std::span<const uint8_t> file, std::string_view what);
    bool ReadMonsterTable(std::span<const uint8_t> body, std::string_view what);
    void ReadMonsterTexts(std::span<const uint8_t> file, std::string_view what);
    // Gives the monsters named in the pet size list their sizes (called by LoadDBMonsterData).
    void ApplyPetSizes(std::span<const PetSizeInfo> sizes);
    bool ReadSkillTable(std::span<const uint8_t> body, int npc, std::string_view what);
    void ReadSkillTexts(std::span<const uint8_t> file, std::string_view what);

    // Item by type and type id; for type 30 the id is a lapis code, decoded first.
    const ITEM_INFO* GetItemInfo(uint8_t type, int32_t typeId) const;
    // Item by packed id: type = id / 1000 (200 read as 100), type id = id % 1000, each 8 bits.
    const ITEM_INFO* GetItemInfoById(uint32_t id) const;
    // The first item, by ascending type and type id, whose name is exactly `name`.
    const ITEM_INFO* FindItemInfoByName(std::string_view name) const;
    bool FindItemIdByName(std::string_view name, uint8_t& type, uint8_t& typeId) const;
    // Every item whose name contains `text` (case-sensitive; "" matches all). The list belongs
    // to this object and is replaced by the next search.
    const std::vector<ITEM_SEARCH_ENTRY>& SearchItemsByName(std::string_view text);

    const MONSTER_INFO* GetMonsterInfo(uint16_t id) const;
    // The id of the first monster whose name equals `name` ignoring ASCII case; -1 for "" or
    // when none does.
    int32_t FindMonsterIdByName(std::string_view name) const;

    // Through the index built when the skill table was read.
    const SKILL_INFO* GetSkillInfo(uint16_t id, uint8_t level) const {
        return m_SkillIndex.Find(id, level);
    }

    // The first article, by ascending goods id, whose product code is exactly `code`.
    const ITEM_SELL_INFO* FindItemSell(std::string_view code) const;
    const SET_ITEM_INFO* GetSetItemInfo(uint16_t id) const;
    // The weapon models of the item type's group.
    const TRANSFORM_WEAPON_INFO* GetTransformWeaponModel(uint8_t itemType) const;

    // The item record that the loader of extra item values fills; null when absent.
    ITEM_INFO* EditItemInfo(uint8_t type, int32_t typeId);

    const Table2<ITEM_INFO>& Items() const { return m_Items; }
    const Table<MONSTER_INFO>& Monsters() const { return m_Monsters; }
    const Table2<SKILL_INFO>& Skills() const { return m_Skills; }
    const Table<ITEM_SELL_INFO>& Goods() const { return m_Goods; }
    const Table<TEXT_ENTRY>& GoodsTexts() const { return m_GoodsTexts; }
    const Table<SET_ITEM_INFO>& Sets() const { return m_Sets; }
    const Table<SET_TEXT_ENTRY>& SetTexts() const { return m_SetTexts; }
    const Table<PART_MODEL_INFO>& DualLayerClothes() const { return m_DualLayerClothes; }
    const Table<PART_MODEL_INFO>& TransformModels() const { return m_TransformModels; }
    const Table<TRANSFORM_WEAPON_INFO>& TransformWeaponModels() const {
        return m_TransformWeaponModels;
    }
    // The number of goods after the goods table was loaded, for the point-shop window.
    uint16_t GetGoodsCount() const { return m_GoodsCount; }

private:
    Table2<ITEM_INFO> m_Items;
    Table2<TEXT_ENTRY> m_ItemTexts;
    Table2<SKILL_INFO> m_Skills;
    CSkillIndex m_SkillIndex;  // over m_Skills: cleared and rebuilt with it
    Table2<TEXT_ENTRY> m_SkillTexts;
    Table<MONSTER_INFO> m_Monsters;
    Table<TEXT_ENTRY> m_MonsterTexts;
    Table<ITEM_SELL_INFO> m_Goods;
    Table<TEXT_ENTRY> m_GoodsTexts;
    Table<SET_ITEM_INFO> m_Sets;
    Table<SET_TEXT_ENTRY> m_SetTexts;
    Table<PART_MODEL_INFO> m_DualLayerClothes;
    Table<PART_MODEL_INFO> m_TransformModels;
    Table<TRANSFORM_WEAPON_INFO> m_TransformWeaponModels;
    uint16_t m_GoodsCount = 0;
    std::vector<ITEM_SEARCH_ENTRY> m_ItemSearchList;
};

// The country code in the names of the text tables: "GER", "FRC", "ITA", "USA", "BRZ", "SPN"
// for languages 1 to 6, "___" for any other. The first form reads [LOGIN] LANGUAGE.
const char* GetTableCountryCode();
const char* GetTableCountryCode(int32_t language);

// "data/BinarySData/" + stem + country code + ".SData".
std::string TextTablePath(std::string_view stem);
