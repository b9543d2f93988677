/*
 * Turns sheets of cells into the text of an Excel 2003 XML workbook. The writer walks sheets, rows
 * and cells once, but measures the rows of a sheet beforehand because the table element declares
 * its size before its content. Cell values are escaped on the way out, and the chosen line end
 * follows each element line. The table helper only builds a sheet, which still has to go through
 * the writer.
 */
#include "tools/writers/workbook_writer.h"

#include <algorithm>

#include "tools/writers/xml_escape.h"

namespace velmor::test {
namespace {

std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    AppendXmlEscaped(out, text);
    return out;
}

// Gives the column of the row's last cell, placing cells as ss:Index does: an indexed cell jumps
// to its column and a plain one takes the next. Indices 0, 5, 0 land in columns 1, 5 and 6, so the
// result is 6. That is also the widest column as long as indices rise along the row; an empty row
// gives 0.
int64_t Width(const WorkbookRow& row) {
    int64_t c = 0;
    for (const WorkbookCell& cell : row) {
        c = cell.index > 0 ? cell.index : c + 1;
    }
    return c;
}

}  // namespace

std::string WriteWorkbook(const std::vector<WorkbookSheet>& sheets,
                          const WorkbookOptions& options) {
    const std::string& nl = options.lineEnd;
    std::string out = "<?xml version=\"1.0\"?>" + nl;
    out += "<?mso-application progid=\"Excel.Sheet\"?>" + nl;
    out += "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"" + nl;
    out += " xmlns:o=\"urn:schemas-microsoft-com:office:office\"" + nl;
    if (options.excelNamespace) {
        out += " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"" + nl;
    }
    out += " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">" + nl;
    int sheetNumber = 0;
    for (const WorkbookSheet& sheet : sheets) {
        out += " <Worksheet ss:Name=\"Sheet" + std::to_string(++sheetNumber) + "\">" + nl;
        if (sheet.table) {
            int64_t width = 0;
            for (const WorkbookRow& row : sheet.rows) {
                width = std::max(width, Width(row));
            }
            // A declared count changes only the attribute; the rows below are written in full
            // either way.
            const int64_t rows = sheet.expandedRowCount.value_or(sheet.rows.size());
            const int64_t columns = sheet.expandedColumnCount.value_or(width);
            // The x: attributes stay when the Excel namespace is switched off, so such a workbook
            // uses a prefix it does not declare.
            out += "  <Table ss:ExpandedColumnCount=\"" + std::to_string(columns) +
                   "\" ss:ExpandedRowCount=\"" + std::to_string(rows) +
                   "\" x:FullColumns=\"1\" x:FullRows=\"1\">" + nl;
            for (const WorkbookRow& row : sheet.rows) {
                out += "   <Row>" + nl;
                for (const WorkbookCell& cell : row) {
                    out += "    <Cell";
                    if (cell.index > 0) {
                        out += " ss:Index=\"" + std::to_string(cell.index) + "\"";
                    }
                    // An empty value still gets a Data element; only a cell with data off is
                    // written without one.
                    if (cell.data) {
                        out += "><Data ss:Type=\"String\">" + Escape(cell.value) + "</Data></Cell>";
                    } else {
                        out += "/>";
                    }
                    out += nl;
                }
                out += "   </Row>" + nl;
            }
            out += "  </Table>" + nl;
        }
        out += " </Worksheet>" + nl;
    }
    out += "</Workbook>" + nl;
    return out;
}

WorkbookSheet TableSheet(const std::vector<std::string>& names,
                         const std::vector<std::vector<std::string>>& rows) {
    WorkbookSheet sheet;
    sheet.rows.push_back({"title"});
    // The range constructor makes one cell per string through the implicit text constructor, so
    // these cells carry no ss:Index.
    WorkbookRow header(names.begin(), names.end());
    sheet.rows.push_back(std::move(header));
    for (const std::vector<std::string>& values : rows) {
        sheet.rows.emplace_back(values.begin(), values.end());
    }
    // Row 1 holds one cell; the table is as wide as its names.
    sheet.expandedColumnCount = static_cast<int64_t>(names.size());
    // A data row longer than the names widens the table: 3 names and a row of 5 values declare 5
    // columns. The row count stays unset, so the writer counts the title and name rows too.
    for (const auto& values : rows) {
        sheet.expandedColumnCount =
            std::max<int64_t>(*sheet.expandedColumnCount, static_cast<int64_t>(values.size()));
    }
    return sheet;
}

}  // namespace velmor::test
