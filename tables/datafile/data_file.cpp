/*
 * Answers lookups over the maps that the table loaders fill: by key through find, by name through
 * a walk in ascending key order. The packed-id and editing forms of the item lookup both go
 * through GetItemInfo, so they share its handling of type 30. The free functions at the end turn
 * the language setting into text table paths.
 */
#include "tables/datafile/data_file.h"

#include <algorithm>
#include <cstring>

#include "app/settings/rapis_code.h"
#include "app/settings/settings.h"
#include "tables/tables_hooks.h"

namespace {

// The sizes are compared first, so std::equal cannot read past the end of b.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

}  // namespace

CDataFile::~CDataFile() = default;

const ITEM_INFO* CDataFile::GetItemInfo(uint8_t type, int32_t typeId) const {
    // Both parameters are copies, so decoding over them changes the key searched below but not the
    // caller's values. It has to come before the two finds.
    if (type == 30) {
        DecodeRapisCode(typeId, type, typeId);
    }
    const auto byType = m_Items.find(type);
    if (byType == m_Items.end()) {
        return nullptr;
    }
    const auto item = byType->second.find(typeId);
    return item == byType->second.end() ? nullptr : &item->second;
}

const ITEM_INFO* CDataFile::GetItemInfoById(uint32_t id) const {
    // For 200007 the division gives 200, read as 100, and the remainder is 7; 30005 gives type 30,
    // so GetItemInfo then decodes the 5.
    uint8_t type = static_cast<uint8_t>(id / 1000);
    if (type == 200) {
        type = 100;
    }
    const auto typeId = static_cast<uint8_t>(id % 1000);
    return GetItemInfo(type, typeId);
}

const ITEM_INFO* CDataFile::FindItemInfoByName(std::string_view name) const {
    for (const auto& [type, items] : m_Items) {
        for (const auto& [typeId, item] : items) {
            if (name == item.name) {
                return &item;
            }
        }
    }
    return nullptr;
}

bool CDataFile::FindItemIdByName(std::string_view name, uint8_t& type, uint8_t& typeId) const {
    const ITEM_INFO* item = FindItemInfoByName(name);
    if (item == nullptr) {
        return false;
    }
    // Both outputs come from the record's own fields, not from the map keys, and stay untouched
    // when the name is not found.
    type = item->itemtype;
    typeId = item->itemtypeid;
    return true;
}

const std::vector<ITEM_SEARCH_ENTRY>& CDataFile::SearchItemsByName(std::string_view text) {
    m_ItemSearchList.clear();
    for (const auto& [type, items] : m_Items) {
        for (const auto& [typeId, item] : items) {
            const std::string_view name = item.name;
            if (name.find(text) == std::string_view::npos) {
                continue;
            }
            // Zeroing the entry supplies the NUL after the name, since the copy below takes at
            // most 259 bytes and adds no terminator.
            ITEM_SEARCH_ENTRY entry{};
            // The name field holds 259 bytes and its terminator; a longer name is cut.
            std::memcpy(entry.name, name.data(), std::min(name.size(), sizeof(entry.name) - 1));
            entry.type = static_cast<uint8_t>(item.itemtype - 1);
            entry.typeId = static_cast<uint8_t>(item.itemtypeid - 1);
            m_ItemSearchList.push_back(entry);
        }
    }
    return m_ItemSearchList;
}

const MONSTER_INFO* CDataFile::GetMonsterInfo(uint16_t id) const {
    const auto monster = m_Monsters.find(id);
    return monster == m_Monsters.end() ? nullptr : &monster->second;
}

int32_t CDataFile::FindMonsterIdByName(std::string_view name) const {
    // Monsters without a text have empty names, so an empty search would otherwise match the first
    // of them.
    if (name.empty()) {
        return -1;
    }
    for (const auto& [id, monster] : m_Monsters) {
        if (EqualsIgnoringAsciiCase(name, monster.name)) {
            return id;
        }
    }
    return -1;
}

ITEM_INFO* CDataFile::EditItemInfo(uint8_t type, int32_t typeId) {
    // The cast is allowed because this method is non-const, so the record lives in a modifiable
    // map.
    return const_cast<ITEM_INFO*>(GetItemInfo(type, typeId));
}

const ITEM_SELL_INFO* CDataFile::FindItemSell(std::string_view code) const {
    for (const auto& [id, goods] : m_Goods) {
        if (goods.code == code) {
            return &goods;
        }
    }
    return nullptr;
}

const SET_ITEM_INFO* CDataFile::GetSetItemInfo(uint16_t id) const {
    const auto set = m_Sets.find(id);
    return set == m_Sets.end() ? nullptr : &set->second;
}

const TRANSFORM_WEAPON_INFO* CDataFile::GetTransformWeaponModel(uint8_t itemType) const {
    const auto& group = GetTablesHooks().GetItemTypeGroup;
    if (!group) {
        return nullptr;
    }
    const auto model = m_TransformWeaponModels.find(group(itemType));
    return model == m_TransformWeaponModels.end() ? nullptr : &model->second;
}

const char* GetTableCountryCode(int32_t language) {
    static const char* const kCodes[] = {"GER", "FRC", "ITA", "USA", "BRZ", "SPN"};
    return language >= 1 && language <= 6 ? kCodes[language - 1] : "___";
}

const char* GetTableCountryCode() {
    return GetTableCountryCode(g_Settings.LOGIN.LANGUAGE);
}

// With language 4 the stem "DBITemSellText_" gives "data/BinarySData/DBITemSellText_USA.SData".
// The setting is read on each call, so a later load follows a changed language.
std::string TextTablePath(std::string_view stem) {
    std::string path = "data/BinarySData/";
    path += stem;
    path += GetTableCountryCode();
    path += ".SData";
    return path;
}
