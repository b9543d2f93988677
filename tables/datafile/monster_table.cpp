/*
 * Loads the monsters in three steps: the table fills m_Monsters, the text file adds names, and the
 * pet size list adds sizes. The last two steps only change records the table has already created,
 * so the order matters. The sizes come from g_ExcelXmlData, which has to be filled before the load
 * for them to be applied here. Names are borrowed from m_MonsterTexts, which therefore has to live
 * as long as the records.
 */
#include <iterator>
#include <string>

#include "tables/datafile/data_file.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/sdata/column_map.h"
#include "tables/sdata/sdata_reader.h"
#include "tables/sdata/sdata_table.h"
#include "tables/sdata/table_file.h"

namespace {

// The name of a monster without a text row, so that the pointer is never left null.
const char kEmptyText[] = "";

// A row of the monster table: the key column and the record.
struct MonsterRow {
    // MONSTER_INFO has no id field, so the key travels beside it until the insert.
    int32_t id;
    MONSTER_INFO info;
};

// Lets a column list over MonsterRow write into the nested record, with StoreCell doing the
// conversion.
template <auto Member>
void StoreInfo(MonsterRow& row, uint64_t cell) {
    StoreCell<MONSTER_INFO, Member>(row.info, cell);
}

// The wanted columns in their matching order; the file lists each attack's animation before
// its type.
constexpr ColumnField<MonsterRow> kMonsterColumns[] = {
    {u"id", &StoreCell<MonsterRow, &MonsterRow::id>},
    {u"image", &StoreInfo<&MONSTER_INFO::image>},
    {u"level", &StoreInfo<&MONSTER_INFO::level>},
    {u"ai", &StoreInfo<&MONSTER_INFO::ai>},
    {u"questitem", &StoreInfo<&MONSTER_INFO::questitem>},
    {u"hp", &StoreInfo<&MONSTER_INFO::hp>},
    {u"day", &StoreInfo<&MONSTER_INFO::day>},
    {u"size", &StoreInfo<&MONSTER_INFO::size>},
    {u"attrib", &StoreInfo<&MONSTER_INFO::attrib>},
    {u"normaltime", &StoreInfo<&MONSTER_INFO::normaltime>},
    {u"normalstep", &StoreInfo<&MONSTER_INFO::normalstep>},
    {u"chasetime", &StoreInfo<&MONSTER_INFO::chasetime>},
    {u"chasestep", &StoreInfo<&MONSTER_INFO::chasestep>},
    {u"attackani1", &StoreInfo<&MONSTER_INFO::attackani1>},
    {u"attacktype1", &StoreInfo<&MONSTER_INFO::attacktype1>},
    {u"attackani2", &StoreInfo<&MONSTER_INFO::attackani2>},
    {u"attacktype2", &StoreInfo<&MONSTER_INFO::attacktype2>},
    {u"attackani3", &StoreInfo<&MONSTER_INFO::attackani3>},
    {u"attacktype3", &StoreInfo<&MONSTER_INFO::attacktype3>},
    {u"attackplus3", &StoreInfo<&MONSTER_INFO::attackplus3>},
    {u"colortype", &StoreInfo<&MONSTER_INFO::colortype>},
    {u"colorhue", &StoreInfo<&MONSTER_INFO::colorhue>},
    {u"colorsaturation", &StoreInfo<&MONSTER_INFO::colorsaturation>},
    {u"colorlight", &StoreInfo<&MONSTER_INFO::colorlight>},
};
// One key column and 23 record fields. The name, the pet sizes and levelwas1000 have no column and
// are set elsewhere.
static_assert(std::size(kMonsterColumns) == 24);

}  // namespace

// Clears the old monsters before parsing, so a failed parse returns false with an empty map.
bool CDataFile::ReadMonsterTable(std::span<const uint8_t> body, std::string_view what) {
    m_Monsters.clear();
    SDataTable table;
    if (!table.Parse(body, what)) {
        return false;
    }
    RowMapper<MonsterRow> mapper;
    mapper.Build(table.Columns(), kMonsterColumns);
    for (size_t r = 0; r < table.RowCount(); ++r) {
        MonsterRow row{};
        row.info.name = kEmptyText;
        mapper.Fill(row, table.Row(r));
        // A row with level 1000 ends as level 1 and levelwas1000 1, while a true level 1 keeps the
        // flag at 0. The test needs the filled row and so follows Fill.
        if (row.info.level == 1000) {
            row.info.level = 1;
            row.info.levelwas1000 = 1;
        }
        m_Monsters.insert_or_assign(row.id, row.info);
    }
    return true;
}

void CDataFile::ReadMonsterTexts(std::span<const uint8_t> file, std::string_view what) {
    static constexpr std::u16string_view kWanted[] = {u"name"};
    ReadTextTable(file, 1, kWanted, what, [this](const int32_t* keys, const std::string_view* s) {
        TEXT_ENTRY& entry = m_MonsterTexts[keys[0]];
        entry.name.assign(s[0]);
        // This table has a name column only, so the entry's other string is kept empty.
        entry.text.clear();
        const auto monster = m_Monsters.find(keys[0]);
        if (monster != m_Monsters.end()) {
            // Taken after the assignment above, which can move the string's buffer.
            monster->second.name = entry.name.c_str();
        }
    });
}

bool CDataFile::LoadDBMonsterData() {
    // Records are dropped before the strings they point to.
    m_Monsters.clear();
    m_MonsterTexts.clear();
    const std::string path = "data/BinarySData/DBMonsterData.SData";
    CSDataReader reader;
    if (!reader.Open(path) || !ReadMonsterTable(reader.Body(), path)) {
        return false;
    }
    reader.Close();
    const std::string textPath = TextTablePath("DBMonsterText_");
    if (const TableFileBytes texts = ReadTableFile(textPath)) {
        ReadMonsterTexts(*texts, textPath);
    }
    // Runs even when the text file is missing. A reload builds new records, so the sizes have to
    // be applied again each time.
    ApplyPetSizes(g_ExcelXmlData.m_PetSizes);
    return true;
}

void CDataFile::ApplyPetSizes(std::span<const PetSizeInfo> sizes) {
    for (const PetSizeInfo& size : sizes) {
        // The id is cut to 16 bits before the lookup: 65537 would find monster 1.
        const auto monster = m_Monsters.find(static_cast<uint16_t>(size.MonsterID));
        if (monster == m_Monsters.end()) {
            continue;
        }
        MONSTER_INFO& info = monster->second;
        info.DyeingSize = size.DyeingSize;
        info.PointShopSize = size.PointShopSize;
        info.ParticleEffectSize = size.ParticleEffectSize;
        info.EffectSize3D = size.EffectSize3D;
        info.EffectHeight3D = size.EffectHeight3D;
        // Tells a monster with a row in the list from one whose sizes are merely still 0.
        info.haspetsize = 1;
    }
}
