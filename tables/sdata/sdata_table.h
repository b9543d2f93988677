#pragma once
// The layout of a table body: a 128-byte header that is read past, the column count C, C column
// names (a length byte and that many UTF-16 code units), the row count R and R rows. A data
// table's row is C cells of 8 bytes; a text table's row is K key cells of 8 bytes and C - K
// strings (a 32-bit byte count and that many 8-bit characters). Every count is checked against
// the bytes that remain before it is used.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"

constexpr size_t kTableHeaderSize = 128;
constexpr size_t kCellSize = 8;

// Steps over the header and reads the column names. False when the body ends first or C is
// negative; `what` names the file in the problem report.
bool ReadTableHead(qzByteReader& cursor, std::vector<std::u16string>& columns,
                   std::string_view what);

// A data table's columns and its block of rows, checked to lie within the body.
class SDataTable {
public:
    // False, with a problem reported under `what`, when the body ends before its names or its
    // rows, or a count is negative.
    bool Parse(std::span<const uint8_t> body, std::string_view what);

    const std::vector<std::u16string>& Columns() const { return m_columns; }
    size_t RowCount() const { return m_rowCount; }
    size_t RowSize() const { return m_columns.size() * kCellSize; }
    const uint8_t* Row(size_t index) const { return m_rows + index * RowSize(); }

private:
    std::vector<std::u16string> m_columns;
    const uint8_t* m_rows = nullptr;
    size_t m_rowCount = 0;
};

// For each wanted name, the position of the file column it comes from, counted from `first`,
// or -1 when the walk over columns [first, limit) does not meet it. Names match exactly (case
// included) and in the wanted order: each wanted name is looked for after the column of the
// previous one found, so a foreign column shifts nothing and a missing one leaves only its own
// field unset.
std::vector<int32_t> MatchColumns(std::span<const std::u16string> columns, size_t first,
                                  size_t limit, std::span<const std::u16string_view> wanted);

// Walks a text table with `keyCount` key cells. For each complete row, calls `row` with the low
// 32 bits of the key cells and one string per wanted name (empty when the file lacks the
// column). A table that ends inside a row keeps the rows before it (reported); a head that
// cannot be read, or fewer columns than keys, gives no rows and false.
using TextRowFunction = std::function<void(const int32_t* keys, const std::string_view* strings)>;
bool ReadTextTable(std::span<const uint8_t> file, size_t keyCount,
                   std::span<const std::u16string_view> wanted, std::string_view what,
                   const TextRowFunction& row);
