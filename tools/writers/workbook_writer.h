#pragma once
// Writes Excel 2003 XML workbooks for tests and benchmarks: worksheets of rows of cells, with
// ss:Index on chosen cells, declared or computed expanded counts, and the Excel namespace on or
// off. Table sheets follow the game's layout: a title row, the column names, then data rows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

struct WorkbookCell {
    WorkbookCell(const char* text) : value(text) {}  // NOLINT: rows read as lists of texts
    WorkbookCell(std::string text) : value(std::move(text)) {}  // NOLINT
    WorkbookCell(std::string text, int32_t cellIndex) : value(std::move(text)), index(cellIndex) {}

    std::string value;  // UTF-8; escaped when written
    int32_t index = 0;  // ss:Index when above 0
    bool data = true;   // false: a Cell without a Data element
};

using WorkbookRow = std::vector<WorkbookCell>;

struct WorkbookSheet {
    std::vector<WorkbookRow> rows;
    // Declared counts; by default the rows and the widest row.
    std::optional<int64_t> expandedRowCount;
    std::optional<int64_t> expandedColumnCount;
    bool table = true;  // false: a Worksheet without a Table
};

struct WorkbookOptions {
    bool excelNamespace = true;
    std::string lineEnd = "\n";
};

std::string WriteWorkbook(const std::vector<WorkbookSheet>& sheets,
                          const WorkbookOptions& options = {});

// A sheet laid out as a game table: row 1 a title, row 2 the names, then the data rows.
WorkbookSheet TableSheet(const std::vector<std::string>& names,
                         const std::vector<std::vector<std::string>>& rows);

}  // namespace velmor::test
