/*
 * Parses table bodies into column names and rows. ReadTableHead is the shared first step; after it
 * SDataTable::Parse checks a block of fixed-size rows and keeps a pointer to it, while
 * ReadTextTable walks rows of varying length and hands each complete one to a callback, using
 * MatchColumns to find the wanted columns. Row pointers and cell strings point into the caller's
 * bytes, which must therefore outlive them.
 */
#include "tables/sdata/sdata_table.h"

#include <algorithm>
#include <string>

#include "corelibs/qzcommon/file_problem.h"

namespace {

void ReportShort(std::string_view what, std::string_view detail) {
    qzReportFileProblem(what, detail);
}

}  // namespace

bool ReadTableHead(qzByteReader& cursor, std::vector<std::u16string>& columns,
                   std::string_view what) {
    columns.clear();
    int32_t count = 0;
    if (!cursor.Skip(kTableHeaderSize) || !cursor.ReadI32(count)) {
        ReportShort(what, "the table ends before its column count");
        return false;
    }
    // Each name takes at least its length byte, so a count above the bytes left is a lie.
    if (count < 0 || static_cast<size_t>(count) > cursor.Remaining()) {
        ReportShort(what,
                    "the column count " + std::to_string(count) + " does not fit in the table");
        return false;
    }
    // The check above bounds this allocation by the number of bytes left in the table.
    columns.resize(static_cast<size_t>(count));
    for (std::u16string& name : columns) {
        uint8_t length = 0;
        const uint8_t* units = nullptr;
        // The length counts UTF-16 units, not bytes: a name of 5 units takes 1 + 10 bytes.
        if (!cursor.ReadU8(length) || (units = cursor.Take(length * 2u)) == nullptr) {
            ReportShort(what, "the table ends inside its column names");
            columns.clear();
            return false;
        }
        name.resize(length);
        for (size_t i = 0; i < length; ++i) {
            // Names follow single length bytes and may start at odd addresses, so the units are
            // loaded bytewise instead of through a char16_t pointer.
            name[i] = static_cast<char16_t>(LoadLE16(units + 2 * i));
        }
    }
    return true;
}

bool SDataTable::Parse(std::span<const uint8_t> body, std::string_view what) {
    // Reset first, so that a failed parse leaves no rows pointing into an earlier body.
    m_rows = nullptr;
    m_rowCount = 0;
    qzByteReader cursor(body);
    if (!ReadTableHead(cursor, m_columns, what)) {
        return false;
    }
    int32_t rows = 0;
    if (!cursor.ReadI32(rows) || rows < 0) {
        ReportShort(what, "the table has no valid row count");
        m_columns.clear();
        return false;
    }
    // The row size follows from m_columns, so it can be taken only after the head was read.
    const size_t rowSize = RowSize();
    // Dividing the bytes left, instead of multiplying the rows, avoids overflow: with 3 columns a
    // row is 24 bytes, and 100 bytes left hold at most 4 rows. The test for zero guards the
    // division when there are no columns.
    if (rowSize != 0 && static_cast<size_t>(rows) > cursor.Remaining() / rowSize) {
        ReportShort(what, "the table ends before its " + std::to_string(rows) + " rows of " +
                              std::to_string(m_columns.size()) + " cells");
        m_columns.clear();
        return false;
    }
    m_rows = cursor.Take(static_cast<size_t>(rows) * rowSize);
    // Rows without cells are all alike: one of them gives the same records as many.
    m_rowCount = rowSize == 0 ? std::min<size_t>(static_cast<size_t>(rows), 1) : rows;
    return true;
}

std::vector<int32_t> MatchColumns(std::span<const std::u16string> columns, size_t first,
                                  size_t limit, std::span<const std::u16string_view> wanted) {
    std::vector<int32_t> index(wanted.size(), -1);
    limit = std::min(limit, columns.size());
    // This start moves only on a match, so a name that is not found does not use up the columns
    // after it. With file columns K, A, X, C, first = 1 and wanted names A, B, C, the result is 0,
    // -1, 2.
    size_t next = first;
    for (size_t k = 0; k < wanted.size(); ++k) {
        for (size_t i = next; i < limit; ++i) {
            if (columns[i] == wanted[k]) {
                index[k] = static_cast<int32_t>(i - first);
                next = i + 1;
                break;
            }
        }
    }
    return index;
}

bool ReadTextTable(std::span<const uint8_t> file, size_t keyCount,
                   std::span<const std::u16string_view> wanted, std::string_view what,
                   const TextRowFunction& row) {
    qzByteReader cursor(file);
    std::vector<std::u16string> columns;
    if (!ReadTableHead(cursor, columns, what)) {
        return false;
    }
    int32_t rows = 0;
    if (!cursor.ReadI32(rows) || rows < 0) {
        ReportShort(what, "the text table has no valid row count");
        return false;
    }
    // A table without columns is refused even when no keys are asked for: its rows would take no
    // bytes, and the loop below would run for whatever row count the file states.
    if (columns.size() < keyCount || columns.empty()) {
        ReportShort(what, "the text table has fewer columns than its keys");
        return false;
    }
    const std::vector<int32_t> index = MatchColumns(columns, keyCount, columns.size(), wanted);
    const size_t stringCount = columns.size() - keyCount;

    std::vector<int32_t> keys(keyCount);
    std::vector<std::string_view> cells(stringCount);
    std::vector<std::string_view> strings(wanted.size());
    for (int32_t r = 0; r < rows; ++r) {
        bool complete = true;
        for (size_t k = 0; k < keyCount && complete; ++k) {
            const uint8_t* cell = cursor.Take(kCellSize);
            complete = cell != nullptr;
            if (complete) {
                keys[k] = static_cast<int32_t>(LoadLE32(cell));
            }
        }
        for (size_t s = 0; s < stringCount && complete; ++s) {
            uint32_t length = 0;
            const uint8_t* text = nullptr;
            complete = cursor.ReadU32(length) && (text = cursor.Take(length)) != nullptr;
            if (complete) {
                cells[s] = std::string_view(reinterpret_cast<const char*>(text), length);
            }
        }
        if (!complete) {
            ReportShort(what, "the text table ends inside row " + std::to_string(r) + " of " +
                                  std::to_string(rows) + "; the rows before it are kept");
            return true;
        }
        for (size_t w = 0; w < wanted.size(); ++w) {
            // MatchColumns counted from keyCount, and cells starts there too, so the index needs
            // no offset.
            strings[w] = index[w] < 0 ? std::string_view() : cells[static_cast<size_t>(index[w])];
        }
        // Both arrays are filled again for the next row, so the callback must copy the keys and
        // views it wants to keep. The text behind the views lies in the file's bytes.
        row(keys.data(), strings.data());
    }
    return true;
}
