/*
 * Loads three model tables through one shared template. Each row is gathered in a KeyedRow by the
 * store functions of a column list, and its record is then put into the caller's map under the
 * row's key. Two of the tables share the part model list and differ only in file and target map.
 */
#include <iterator>
#include <string>

#include "tables/datafile/data_file.h"
#include "tables/sdata/column_map.h"
#include "tables/sdata/sdata_table.h"
#include "tables/sdata/table_file.h"

namespace {

template <class Info>
struct KeyedRow {
    // Kept beside the record because the record's own id field has just 16 bits.
    int32_t key;
    Info info;
};

// The first wanted column gives both the key (32 bits) and the record's 16-bit id.
template <class Info, auto Member>
void StoreKey(KeyedRow<Info>& row, uint64_t cell) {
    // A cell of 65537 gives the key 65537 but the record id 1, so look records up by the map key.
    row.key = static_cast<int32_t>(cell);
    row.info.*Member = static_cast<uint16_t>(cell);
}

// Part is the index in parts, so the column list below decides which body part each slot holds.
template <size_t Part>
void StorePart(KeyedRow<PART_MODEL_INFO>& row, uint64_t cell) {
    row.info.parts[Part] = static_cast<uint16_t>(cell);
}

template <auto Member>
void StoreWeapon(KeyedRow<TRANSFORM_WEAPON_INFO>& row, uint64_t cell) {
    row.info.*Member = static_cast<uint16_t>(cell);
}

constexpr ColumnField<KeyedRow<PART_MODEL_INFO>> kPartModelColumns[] = {
    {u"id", &StoreKey<PART_MODEL_INFO, &PART_MODEL_INFO::id>},
    {u"top", &StorePart<0>},
    {u"hand", &StorePart<1>},
    {u"bottom", &StorePart<2>},
    {u"shoe", &StorePart<3>},
    {u"empty", &StorePart<4>},
    {u"helmet", &StorePart<5>},
};

constexpr ColumnField<KeyedRow<TRANSFORM_WEAPON_INFO>> kWeaponModelColumns[] = {
    {u"type", &StoreKey<TRANSFORM_WEAPON_INFO, &TRANSFORM_WEAPON_INFO::type>},
    {u"weapon", &StoreWeapon<&TRANSFORM_WEAPON_INFO::weapon>},
    {u"weapon1", &StoreWeapon<&TRANSFORM_WEAPON_INFO::weapon1>},
};

// The procedure the three model tables share. A table that does not parse leaves the map empty;
// only a missing file fails.
template <class Info, size_t N>
bool LoadModelTable(const std::string& path, const ColumnField<KeyedRow<Info>> (&columns)[N],
                    std::map<int32_t, Info>& map) {
    // Cleared before the file is read, so a missing file does not leave the previous records in
    // place.
    map.clear();
    const TableFileBytes file = ReadTableFile(path);
    if (!file) {
        ReportTableNotLoaded(path);
        return false;
    }
    SDataTable table;
    if (table.Parse(*file, path)) {
        RowMapper<KeyedRow<Info>> mapper;
        mapper.Build(table.Columns(), columns);
        for (size_t r = 0; r < table.RowCount(); ++r) {
            KeyedRow<Info> row{};
            mapper.Fill(row, table.Row(r));
            // A repeated key keeps the record of the last row.
            map.insert_or_assign(row.key, row.info);
        }
    }
    return true;
}

}  // namespace

bool CDataFile::LoadDBDualLayerClothesData() {
    return LoadModelTable("data/BinarySData/DBDualLayerClothesData.SData", kPartModelColumns,
                          m_DualLayerClothes);
}

// Uses the same columns as the clothes table, so a change to kPartModelColumns affects both.
bool CDataFile::LoadDBTransformModelData() {
    return LoadModelTable("data/BinarySData/DBTransformModelData.SData", kPartModelColumns,
                          m_TransformModels);
}

bool CDataFile::LoadDBTransformWeaponModelData() {
    return LoadModelTable("data/BinarySData/DBTransformWeaponModelData.SData", kWeaponModelColumns,
                          m_TransformWeaponModels);
}
