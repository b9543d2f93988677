/*
 * Loads either the players' skills or those of non-player characters into m_Skills, by skill id
 * and then level, and links their names and texts from m_SkillTexts. Reading the table also
 * rebuilds m_SkillIndex, which holds pointers to the records inside m_Skills. The index therefore
 * has to be cleared before the records go and built again once all of them are in. The text pass
 * changes records in place, so it needs no further rebuild.
 */
#include <iterator>
#include <span>
#include <string>

#include "tables/datafile/data_file.h"
#include "tables/sdata/column_map.h"
#include "tables/sdata/sdata_reader.h"
#include "tables/sdata/sdata_table.h"
#include "tables/sdata/table_file.h"

namespace {

// Every skill starts with this as its name and text, so neither pointer is null when the text
// table has no row for that level. Being static, it outlives the records that point to it.
const char kEmptyText[] = "";

// Replaces StoreCell for the type column, which keeps only the last three decimal digits: 12034 is
// stored as 34. The cell is cut to 16 bits before the modulo, so 66000 first becomes 464 and stays
// 464.
void StoreSkillType(SKILL_INFO& skill, uint64_t cell) {
    skill.type = static_cast<uint16_t>(static_cast<uint16_t>(cell) % 1000);
}

// The wanted columns in their matching order; the players' skills want one more.
constexpr ColumnField<SKILL_INFO> kSkillColumns[] = {
    {u"id", &StoreCell<SKILL_INFO, &SKILL_INFO::id>},
    {u"skilllevel", &StoreCell<SKILL_INFO, &SKILL_INFO::skilllevel>},
    {u"image", &StoreCell<SKILL_INFO, &SKILL_INFO::image>},
    {u"ani", &StoreCell<SKILL_INFO, &SKILL_INFO::ani>},
    {u"effect", &StoreCell<SKILL_INFO, &SKILL_INFO::effect>},
    {u"toggletype", &StoreCell<SKILL_INFO, &SKILL_INFO::toggletype>},
    {u"sound", &StoreCell<SKILL_INFO, &SKILL_INFO::sound>},
    {u"level", &StoreCell<SKILL_INFO, &SKILL_INFO::level>},
    {u"country", &StoreCell<SKILL_INFO, &SKILL_INFO::country>},
    {u"attackfighter", &StoreCell<SKILL_INFO, &SKILL_INFO::attackfighter>},
    {u"defensefighter", &StoreCell<SKILL_INFO, &SKILL_INFO::defensefighter>},
    {u"patrolrogue", &StoreCell<SKILL_INFO, &SKILL_INFO::patrolrogue>},
    {u"shootrogue", &StoreCell<SKILL_INFO, &SKILL_INFO::shootrogue>},
    {u"attackmage", &StoreCell<SKILL_INFO, &SKILL_INFO::attackmage>},
    {u"defensemage", &StoreCell<SKILL_INFO, &SKILL_INFO::defensemage>},
    {u"grow", &StoreCell<SKILL_INFO, &SKILL_INFO::grow>},
    {u"point", &StoreCell<SKILL_INFO, &SKILL_INFO::point>},
    {u"typeshow", &StoreCell<SKILL_INFO, &SKILL_INFO::typeshow>},
    {u"typeattack", &StoreCell<SKILL_INFO, &SKILL_INFO::typeattack>},
    {u"typeeffect", &StoreCell<SKILL_INFO, &SKILL_INFO::typeeffect>},
    {u"type", &StoreSkillType},
    {u"needweapon1", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 0>},
    {u"needweapon2", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 1>},
    {u"needweapon3", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 2>},
    {u"needweapon4", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 3>},
    {u"needweapon5", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 4>},
    {u"needweapon6", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 5>},
    {u"needweapon7", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 6>},
    {u"needweapon8", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 7>},
    {u"needweapon9", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 8>},
    {u"needweapon10", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 9>},
    {u"needweapon11", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 10>},
    {u"needweapon12", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 11>},
    {u"needweapon13", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 12>},
    {u"needweapon14", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 13>},
    {u"needweapon15", &StoreElement<SKILL_INFO, &SKILL_INFO::needweapon, 14>},
    {u"shield", &StoreCell<SKILL_INFO, &SKILL_INFO::shield>},
    {u"sp", &StoreCell<SKILL_INFO, &SKILL_INFO::sp>},
    {u"mp", &StoreCell<SKILL_INFO, &SKILL_INFO::mp>},
    {u"readytime", &StoreCell<SKILL_INFO, &SKILL_INFO::readytime>},
    {u"resettime", &StoreCell<SKILL_INFO, &SKILL_INFO::resettime>},
    {u"attackrange", &StoreCell<SKILL_INFO, &SKILL_INFO::attackrange>},
    {u"statetype", &StoreCell<SKILL_INFO, &SKILL_INFO::statetype>},
    {u"attribtype", &StoreCell<SKILL_INFO, &SKILL_INFO::attribtype>},
    {u"disable", &StoreCell<SKILL_INFO, &SKILL_INFO::disable>},
    {u"prevskill", &StoreCell<SKILL_INFO, &SKILL_INFO::prevskill>},
    {u"successtype", &StoreCell<SKILL_INFO, &SKILL_INFO::successtype>},
    {u"successvalue", &StoreCell<SKILL_INFO, &SKILL_INFO::successvalue>},
    {u"targettype", &StoreCell<SKILL_INFO, &SKILL_INFO::targettype>},
    {u"applyrange", &StoreCell<SKILL_INFO, &SKILL_INFO::applyrange>},
    {u"multiattack", &StoreCell<SKILL_INFO, &SKILL_INFO::multiattack>},
    {u"keeptime", &StoreCell<SKILL_INFO, &SKILL_INFO::keeptime>},
    {u"weapon1", &StoreCell<SKILL_INFO, &SKILL_INFO::weapon1>},
    {u"weapon2", &StoreCell<SKILL_INFO, &SKILL_INFO::weapon2>},
    {u"weaponvalue", &StoreCell<SKILL_INFO, &SKILL_INFO::weaponvalue>},
    {u"bag", &StoreCell<SKILL_INFO, &SKILL_INFO::bag>},
    {u"arrow", &StoreCell<SKILL_INFO, &SKILL_INFO::arrow>},
    {u"damagetype", &StoreCell<SKILL_INFO, &SKILL_INFO::damagetype>},
    {u"damage1", &StoreElement<SKILL_INFO, &SKILL_INFO::damage, 0>},
    {u"damage2", &StoreElement<SKILL_INFO, &SKILL_INFO::damage, 1>},
    {u"damage3", &StoreElement<SKILL_INFO, &SKILL_INFO::damage, 2>},
    {u"timedamagetype", &StoreCell<SKILL_INFO, &SKILL_INFO::timedamagetype>},
    {u"timedamage1", &StoreElement<SKILL_INFO, &SKILL_INFO::timedamage, 0>},
    {u"timedamage2", &StoreElement<SKILL_INFO, &SKILL_INFO::timedamage, 1>},
    {u"timedamage3", &StoreElement<SKILL_INFO, &SKILL_INFO::timedamage, 2>},
    {u"adddamage1", &StoreElement<SKILL_INFO, &SKILL_INFO::adddamage, 0>},
    {u"adddamage2", &StoreElement<SKILL_INFO, &SKILL_INFO::adddamage, 1>},
    {u"adddamage3", &StoreElement<SKILL_INFO, &SKILL_INFO::adddamage, 2>},
    {u"abilitytype1", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 0>},
    {u"abilityvalue1", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 0>},
    {u"abilitytype2", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 1>},
    {u"abilityvalue2", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 1>},
    {u"abilitytype3", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 2>},
    {u"abilityvalue3", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 2>},
    {u"abilitytype4", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 3>},
    {u"abilityvalue4", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 3>},
    {u"abilitytype5", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 4>},
    {u"abilityvalue5", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 4>},
    {u"abilitytype6", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 5>},
    {u"abilityvalue6", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 5>},
    {u"abilitytype7", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 6>},
    {u"abilityvalue7", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 6>},
    {u"abilitytype8", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 7>},
    {u"abilityvalue8", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 7>},
    {u"abilitytype9", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 8>},
    {u"abilityvalue9", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 8>},
    {u"abilitytype10", &StoreElement<SKILL_INFO, &SKILL_INFO::abilitytype, 9>},
    {u"abilityvalue10", &StoreElement<SKILL_INFO, &SKILL_INFO::abilityvalue, 9>},
    {u"heal1", &StoreElement<SKILL_INFO, &SKILL_INFO::heal, 0>},
    {u"heal2", &StoreElement<SKILL_INFO, &SKILL_INFO::heal, 1>},
    {u"heal3", &StoreElement<SKILL_INFO, &SKILL_INFO::heal, 2>},
    {u"timeheal1", &StoreElement<SKILL_INFO, &SKILL_INFO::timeheal, 0>},
    {u"timeheal2", &StoreElement<SKILL_INFO, &SKILL_INFO::timeheal, 1>},
    {u"timeheal3", &StoreElement<SKILL_INFO, &SKILL_INFO::timeheal, 2>},
    {u"defencetype", &StoreCell<SKILL_INFO, &SKILL_INFO::defencetype>},
    {u"defencevalue", &StoreCell<SKILL_INFO, &SKILL_INFO::defencevalue>},
    {u"limithp", &StoreCell<SKILL_INFO, &SKILL_INFO::limithp>},
    {u"fixrange", &StoreCell<SKILL_INFO, &SKILL_INFO::fixrange>},
    {u"changetype", &StoreCell<SKILL_INFO, &SKILL_INFO::changetype>},
    {u"changelevel", &StoreCell<SKILL_INFO, &SKILL_INFO::changelevel>},
    {u"tacticzonebound", &StoreCell<SKILL_INFO, &SKILL_INFO::tacticzonebound>},
};
// The 101 entries include the one that only the players' skills want, tacticzonebound.
// WantedSkillColumns drops it by position, so it has to stay last. A new column goes before it,
// and both this count and the 100 below then rise by one.
static_assert(std::size(kSkillColumns) == 101);

// Any npc value other than 0 selects the first 100 columns. The field for the dropped one is then
// never written and keeps the 0 of the fresh record. The span refers to the static list, so it
// stays valid after the return.
std::span<const ColumnField<SKILL_INFO>> WantedSkillColumns(int npc) {
    return npc == 0 ? std::span(kSkillColumns) : std::span(kSkillColumns).first(100);
}

}  // namespace

// Replaces all skills and their index with the rows of the body. The npc value only chooses the
// wanted columns; the caller has to pass a body of the same kind. If the body does not parse, the
// result is false and both the map and the index are empty.
bool CDataFile::ReadSkillTable(std::span<const uint8_t> body, int npc, std::string_view what) {
    // The index points into m_Skills, so it is emptied first; otherwise Find could return a
    // pointer to a record that no longer exists.
    m_SkillIndex.Clear();
    m_Skills.clear();
    SDataTable table;
    if (!table.Parse(body, what)) {
        return false;
    }
    RowMapper<SKILL_INFO> mapper;
    mapper.Build(table.Columns(), WantedSkillColumns(npc));
    for (size_t r = 0; r < table.RowCount(); ++r) {
        // A new zeroed record for each row keeps values of the previous row from showing up in
        // columns this file lacks.
        SKILL_INFO skill{};
        skill.name = kEmptyText;
        skill.text = kEmptyText;
        mapper.Fill(skill, table.Row(r));
        // The keys are taken from the filled record, so this has to follow Fill. As the fields are
        // 16 and 8 bits wide, ids lie in 0..65535 and levels in 0..255, exactly the range the
        // index accepts, and no record is left out of it. A later row with the same id and level
        // replaces the earlier one.
        m_Skills[skill.id].insert_or_assign(skill.skilllevel, skill);
    }
    // Built once, after the last insert. Map entries keep their address when others are added, but
    // a skill added later would not be found through the index until it is built again.
    m_SkillIndex.Build(m_Skills);
    return true;
}

// Keeps each text row in m_SkillTexts and points the matching skill level at it. The records are
// changed where they lie, so the pointers in m_SkillIndex stay valid and Find returns skills with
// their texts.
void CDataFile::ReadSkillTexts(std::span<const uint8_t> file, std::string_view what) {
    static constexpr std::u16string_view kWanted[] = {u"name", u"text"};
    // Two key columns: keys[0] is the skill id and keys[1] the level. The strings arrive in the
    // order of kWanted, name first.
    ReadTextTable(file, 2, kWanted, what, [this](const int32_t* keys, const std::string_view* s) {
        TEXT_ENTRY& entry = m_SkillTexts[keys[0]][keys[1]];
        entry.name.assign(s[0]);
        entry.text.assign(s[1]);
        // Both lookups use find, so a text for an unknown skill or level adds nothing to m_Skills.
        // An added record would be missing from the index, which is already built.
        const auto id = m_Skills.find(keys[0]);
        if (id == m_Skills.end()) {
            return;
        }
        const auto level = id->second.find(keys[1]);
        if (level != id->second.end()) {
            // Set only after both assignments above, because they can move the strings' buffers.
            // The pointers hold until the entry is changed or m_SkillTexts is cleared.
            level->second.name = entry.name.c_str();
            level->second.text = entry.text.c_str();
        }
    });
}

// Loads one of the two skill sets; npc 0 means the players' skills. Both use the same maps, so
// loading one set into this object discards the other. The result is false when the table cannot
// be opened or parsed, and a missing text file does not count as a failure.
bool CDataFile::LoadDBSkillData(int npc) {
    // The order follows the pointers: the index refers to the records and the records refer to the
    // text strings, so each is cleared before what it points to.
    m_SkillIndex.Clear();
    m_Skills.clear();
    m_SkillTexts.clear();
    const std::string path =
        npc == 0 ? "data/BinarySData/DBSkillData.SData" : "data/BinarySData/DBNpcSkillData.SData";
    CSDataReader reader;
    // The table is read only if the file opened. The same npc value goes to the column choice, so
    // that file and columns match.
    if (!reader.Open(path) || !ReadSkillTable(reader.Body(), npc, path)) {
        return false;
    }
    // The records hold their own copies of the cells, so the body is no longer needed.
    reader.Close();
    // The text file has to be of the same kind as the table, since its rows are matched by id and
    // level alone.
    const std::string textPath = TextTablePath(npc == 0 ? "DBSkillText_" : "DBNpcSkillText_");
    // Without this file the skills stay usable and keep the placeholder strings.
    if (const TableFileBytes texts = ReadTableFile(textPath)) {
        ReadSkillTexts(*texts, textPath);
    }
    return true;
}
