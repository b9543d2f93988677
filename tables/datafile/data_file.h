#pragma once
// The game's tables read from the .SData files, with the lookups every handler and window asks.
// The main instance holds every table; a second instance holds only the skills of non-player
// characters. Lookups hand out pointers into the maps, valid until the table is loaded again or
// the object goes; callers never own them.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/datafile/item_info.h"
#include "tables/datafile/monster_info.h"
#include "tables/datafile/skill_info.h"

// The name and text of one row of a text table.
struct TEXT_ENTRY {
    std::string name;
    std::string text;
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
    bool LoadDBMonsterData();
    // npc 0: the players' skills; npc 1: the skills of non-player characters.
    bool LoadDBSkillData(int npc);

    // The same loaders over bytes held in memory: a deciphered table body and, when present,
    // a whole text table file; `what` names the table in reports.
    bool ReadItemTable(std::span<const uint8_t> body, std::string_view what);
    void ReadItemTexts(std::span<const uint8_t> file, std::string_view what);
    bool ReadMonsterTable(std::span<const uint8_t> body, std::string_view what);
    void ReadMonsterTexts(std::span<const uint8_t> file, std::string_view what);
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

    const SKILL_INFO* GetSkillInfo(uint16_t id, uint8_t level) const;

    const Table2<ITEM_INFO>& Items() const { return m_Items; }
    const Table<MONSTER_INFO>& Monsters() const { return m_Monsters; }
    const Table2<SKILL_INFO>& Skills() const { return m_Skills; }

private:
    Table2<ITEM_INFO> m_Items;
    Table2<TEXT_ENTRY> m_ItemTexts;
    Table2<SKILL_INFO> m_Skills;
    Table2<TEXT_ENTRY> m_SkillTexts;
    Table<MONSTER_INFO> m_Monsters;
    Table<TEXT_ENTRY> m_MonsterTexts;
    std::vector<ITEM_SEARCH_ENTRY> m_ItemSearchList;
};

// The country code in the names of the text tables: "GER", "FRC", "ITA", "USA", "BRZ", "SPN"
// for languages 1 to 6, "___" for any other. The first form reads [LOGIN] LANGUAGE.
const char* GetTableCountryCode();
const char* GetTableCountryCode(int32_t language);

// "data/BinarySData/" + stem + country code + ".SData".
std::string TextTablePath(std::string_view stem);
