/*
 * Loads the item sets and then their names and effect texts. Table rows become records in m_Sets;
 * text rows are stored in m_SetTexts, and the matching record is pointed at those strings. The
 * text pass comes second because it links only sets that already exist, and m_SetTexts has to stay
 * unchanged while the records are in use.
 */
#include <iterator>
#include <string>

#include "tables/datafile/data_file.h"
#include "tables/sdata/column_map.h"
#include "tables/sdata/sdata_table.h"
#include "tables/sdata/table_file.h"

namespace {

// Stands in for the name only; the effect pointers stay null until a text row is found.
const char kEmptyText[] = "";

struct SetRow {
    // The full 32-bit id, which is the map key; the record keeps just the low 16 bits.
    int32_t key;
    SET_ITEM_INFO info;
};

void StoreId(SetRow& row, uint64_t cell) {
    row.key = static_cast<int32_t>(cell);
    row.info.id = static_cast<uint16_t>(cell);
}

// Member counts from 0, while the column names count from 1.
template <size_t Member>
void StoreCategory(SetRow& row, uint64_t cell) {
    row.info.members[Member].category = static_cast<uint16_t>(cell);
}

template <size_t Member>
void StoreNumber(SetRow& row, uint64_t cell) {
    row.info.members[Member].number = static_cast<uint16_t>(cell);
}

// Yields two list entries per member: SET_MEMBER(3) matches "category3" and "number3" and stores
// both in members[2].
#define SET_MEMBER(n)                          \
    {u"category" #n, &StoreCategory<n - 1>}, { \
        u"number" #n, &StoreNumber<n - 1>      \
    }

constexpr ColumnField<SetRow> kSetColumns[] = {
    {u"id", &StoreId}, SET_MEMBER(1),  SET_MEMBER(2),  SET_MEMBER(3),  SET_MEMBER(4),
    SET_MEMBER(5),     SET_MEMBER(6),  SET_MEMBER(7),  SET_MEMBER(8),  SET_MEMBER(9),
    SET_MEMBER(10),    SET_MEMBER(11), SET_MEMBER(12), SET_MEMBER(13),
};
// The id plus two columns for each of 13 members: 1 + 13 * 2 = 27.
static_assert(std::size(kSetColumns) == 27);
#undef SET_MEMBER

}  // namespace

// Returns false only when the table file cannot be read. A file that does not parse leaves m_Sets
// empty, yet the texts are still read and the result is true.
bool CDataFile::LoadDBSetItemData() {
    m_Sets.clear();
    m_SetTexts.clear();
    const std::string path = "data/BinarySData/DBSetItemData.SData";
    const TableFileBytes file = ReadTableFile(path);
    if (!file) {
        return false;
    }
    SDataTable table;
    if (table.Parse(*file, path)) {
        RowMapper<SetRow> mapper;
        mapper.Build(table.Columns(), kSetColumns);
        for (size_t r = 0; r < table.RowCount(); ++r) {
            SetRow row{};
            row.info.name = kEmptyText;
            mapper.Fill(row, table.Row(r));
            // For a repeated id the last row wins.
            m_Sets.insert_or_assign(row.key, row.info);
        }
    }

    const std::string textPath = TextTablePath("DBSetItemText_");
    const TableFileBytes texts = ReadTableFile(textPath);
    if (!texts) {
        return true;
    }
    static constexpr std::u16string_view kWanted[] = {
        u"name",    u"seteff1", u"seteff2", u"seteff3",  u"seteff4",  u"seteff5",  u"seteff6",
        u"seteff7", u"seteff8", u"seteff9", u"seteff10", u"seteff11", u"seteff12", u"seteff13",
    };
    ReadTextTable(*texts, 1, kWanted, textPath,
                  [this](const int32_t* keys, const std::string_view* s) {
                      // Created even when no set has this id, so the text is kept without a
                      // record.
                      SET_TEXT_ENTRY& entry = m_SetTexts[keys[0]];
                      entry.name.assign(s[0]);
                      // s[0] is the name, so effect e comes from s[e + 1]: "seteff1" goes to
                      // effects[0].
                      for (size_t e = 0; e < entry.effects.size(); ++e) {
                          // A lone "0" marks an effect without text.
                          entry.effects[e].assign(s[e + 1] == "0" ? std::string_view() : s[e + 1]);
                      }
                      const auto set = m_Sets.find(keys[0]);
                      if (set == m_Sets.end()) {
                          return;
                      }
                      set->second.name = entry.name.c_str();
                      for (size_t e = 0; e < entry.effects.size(); ++e) {
                          // An effect marked "0" also gets a pointer here, to an empty string, so
                          // null means that the set had no text row at all.
                          set->second.seteff[e] = entry.effects[e].c_str();
                      }
                  });
    return true;
}
