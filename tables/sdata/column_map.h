#pragma once
// How a table loader turns the cells of a row into the fields of its record. A loader lists its
// wanted columns in order, each with the function that stores a cell's low bytes into its
// field; the map is built once from the file's column names and then fills every row.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "tables/sdata/sdata_table.h"

template <class Record>
struct ColumnField {
    std::u16string_view name;
    void (*store)(Record& record, uint64_t cell);
};

// Stores the low bytes of a cell, as many as the member is wide.
template <class Record, auto Member>
void StoreCell(Record& record, uint64_t cell) {
    using Field = std::remove_cvref_t<decltype(record.*Member)>;
    record.*Member = static_cast<Field>(cell);
}

// Stores the low bytes of a cell into element `Index` of an array member.
template <class Record, auto Array, size_t Index>
void StoreElement(Record& record, uint64_t cell) {
    auto& array = record.*Array;
    using Field = std::remove_cvref_t<decltype(array[0])>;
    static_assert(Index < std::extent_v<std::remove_cvref_t<decltype(array)>>);
    array[Index] = static_cast<Field>(cell);
}

template <class Record>
class RowMapper {
public:
    // Matches the wanted names against the file's first `limit` columns (all by default).
    void Build(std::span<const std::u16string> columns, std::span<const ColumnField<Record>> fields,
               size_t limit = SIZE_MAX) {
        std::vector<std::u16string_view> names;
        names.reserve(fields.size());
        for (const ColumnField<Record>& field : fields) {
            names.push_back(field.name);
        }
        const std::vector<int32_t> index = MatchColumns(columns, 0, limit, names);
        m_cells.clear();
        for (size_t k = 0; k < fields.size(); ++k) {
            if (index[k] >= 0) {
                m_cells.emplace_back(static_cast<size_t>(index[k]) * kCellSize, fields[k].store);
            }
        }
    }

    // Fills the mapped fields of `record` from one row; unmapped fields keep their value.
    void Fill(Record& record, const uint8_t* row) const {
        for (const auto& [offset, store] : m_cells) {
            store(record, LoadLE64(row + offset));
        }
    }

private:
    std::vector<std::pair<size_t, void (*)(Record&, uint64_t)>> m_cells;
};
