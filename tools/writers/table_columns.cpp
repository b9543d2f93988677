/*
 * Holds the ordered column names of three tables and fills rows of cells against such a list.
 * BodyFromRows turns cells given by name into cells by position, then hands names and cells to
 * WriteSDataBody. A name's place in its list therefore decides which cell a value lands in, so
 * inserting or moving a name shifts the cells of that table.
 */
#include "tools/writers/table_columns.h"

#include <stdexcept>

namespace velmor::test {

const SDataColumns& ItemColumns() {
    // Built on the first call and shared by later ones; callers get a reference to this one list,
    // not a copy of their own.
    static const SDataColumns columns = {
        "itemtype",
        "itemtypeid",
        "image",
        "icon",
        "level",
        "country",
        "attackfighter",
        "defensefighter",
        "patrolrogue",
        "shootrogue",
        "attackmage",
        "defensemage",
        "grow",
        "str",
        "dex",
        "rec",
        "int",
        "wis",
        "luc",
        "vg",
        "og",
        "ig",
        "range",
        "attacktime",
        "attrib",
        "special",
        "slot",
        "quality",
        "effect1",
        "effect2",
        "effect3",
        "effect4",
        "consthp",
        "constsp",
        "constmp",
        "conststr",
        "constdex",
        "constrec",
        "constint",
        "constwis",
        "constluc",
        "speed",
        "exp",
        "buy",
        "sell",
        "grade",
        "drop",
        "server",
        "count",
        "duration",
        "extduration",
        "secoption",
        "optionrate",
        "buymethod",
        "maxlevel",
        "weaponpart",
        "dyeingtype",
        "arg3",
        "arg4",
        "usecontype",
        "useconvar",
        "moneytype",
        "itemskill",
        "itemupgrade",
        "arg10",
        "genecount",
        "arg12",
        "spellbookexp",
        "spellbookdurability",
        "casttime",
    };
    return columns;
}

const SDataColumns& MonsterColumns() {
    static const SDataColumns columns = {
        "id",          "image",       "level",       "ai",         "questitem",       "hp",
        "day",         "size",        "attrib",      "normaltime", "normalstep",      "chasetime",
        "chasestep",   "attackani1",  "attacktype1", "attackani2", "attacktype2",     "attackani3",
        "attacktype3", "attackplus3", "colortype",   "colorhue",   "colorsaturation", "colorlight",
    };
    return columns;
}

const SDataColumns& SkillColumns() {
    // The lambda runs once, when the static is first initialised. The list is put together in
    // order from five pieces of 21, 15, 32, 20 and 13 names, 101 in all.
    static const SDataColumns columns = [] {
        SDataColumns c = {"id",         "skilllevel",    "image",          "ani",
                          "effect",     "toggletype",    "sound",          "level",
                          "country",    "attackfighter", "defensefighter", "patrolrogue",
                          "shootrogue", "attackmage",    "defensemage",    "grow",
                          "point",      "typeshow",      "typeattack",     "typeeffect",
                          "type"};
        // Fills indices 21 to 35 with needweapon1 to needweapon15, so "shield" comes at index 36.
        for (int i = 1; i <= 15; ++i) {
            c.push_back("needweapon" + std::to_string(i));
        }
        for (const char* name :
             {"shield",         "sp",           "mp",          "readytime",   "resettime",
              "attackrange",    "statetype",    "attribtype",  "disable",     "prevskill",
              "successtype",    "successvalue", "targettype",  "applyrange",  "multiattack",
              "keeptime",       "weapon1",      "weapon2",     "weaponvalue", "bag",
              "arrow",          "damagetype",   "damage1",     "damage2",     "damage3",
              "timedamagetype", "timedamage1",  "timedamage2", "timedamage3", "adddamage1",
              "adddamage2",     "adddamage3"}) {
            c.push_back(name);
        }
        // Type and value alternate, so abilitytype1 is at index 68, abilityvalue1 at 69 and
        // abilitytype2 at 70. Two separate loops would give the same names in a different column
        // order.
        for (int i = 1; i <= 10; ++i) {
            c.push_back("abilitytype" + std::to_string(i));
            c.push_back("abilityvalue" + std::to_string(i));
        }
        for (const char* name : {"heal1", "heal2", "heal3", "timeheal1", "timeheal2", "timeheal3",
                                 "defencetype", "defencevalue", "limithp", "fixrange", "changetype",
                                 "changelevel", "tacticzonebound"}) {
            c.push_back(name);
        }
        return c;
    }();
    return columns;
}

Bytes BodyFromRows(const SDataColumns& columns, const std::vector<NamedRow>& rows) {
    std::vector<std::vector<uint64_t>> cells;
    for (const NamedRow& row : rows) {
        // Starting from a full line of zeros makes each row as wide as the column list, however
        // few cells it names; an empty row becomes all zeros.
        std::vector<uint64_t> line(columns.size(), 0);
        // The map yields names in alphabetical order, not column order, so each one is looked up
        // by itself.
        for (const auto& [name, value] : row) {
            size_t i = 0;
            while (i < columns.size() && columns[i] != name) {
                ++i;
            }
            // Reaching the end means no match. Throwing here keeps the write below from going past
            // the line, and no body is written at all.
            if (i == columns.size()) {
                throw std::invalid_argument("no column " + name);
            }
            line[i] = value;
        }
        cells.push_back(std::move(line));
    }
    return WriteSDataBody(columns, cells);
}

}  // namespace velmor::test
