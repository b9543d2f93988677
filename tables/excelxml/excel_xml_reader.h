#pragma once
// Reads the game's Excel 2003 XML workbooks: a Workbook of Worksheets, each a Table of Rows of
// Cells whose Data holds the value. One worksheet at a time is read into a grid of UTF-16 cells.
// Used as a table, row 1 of a worksheet is free, row 2 names the columns (matched without regard
// to ASCII case and blanks) and the data rows start at row 3.
//
// The declared sizes of a table (ss:ExpandedRowCount, ss:ExpandedColumnCount, ss:Index) are not
// trusted for memory: rows end at the last Row element, cells at the column count, and the gaps
// an ss:Index leaves are not stored, so a workbook claiming billions of rows or columns costs
// only what it holds.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

class ExcelXmlReader {
public:
    ExcelXmlReader();
    virtual ~ExcelXmlReader();
    ExcelXmlReader(const ExcelXmlReader&) = delete;
    ExcelXmlReader& operator=(const ExcelXmlReader&) = delete;

    // Reads the workbook at the path among the mounted assets and selects worksheet 1. False
    // when the file is missing, empty or not XML, or when worksheet 1 does not exist or has no
    // Table.
    bool Open(const std::string& path);
    // The same over a workbook's text held in memory.
    bool Parse(std::string_view text);

    // Selects worksheet n (1-based) and reads its table. False when nothing is loaded, there is
    // no such worksheet (the previous one stays selected, its rows kept) or it has no Table.
    bool SelectSheet(int32_t n);
    // Reads the selected worksheet's table into the rows and names the columns from row 2. A
    // workbook without the Excel namespace, or a table without rows, reads as empty (false).
    bool ReadTable();

    // The rows a loader walks (1-based, data from row 3): the declared row count, capped at the
    // rows the worksheet holds.
    int32_t GetRowCount() const { return static_cast<int32_t>(m_Rows.size()); }
    // The declared column count (0 when missing or negative).
    int32_t GetColumnCount() const { return m_ColumnCount; }
    bool IsLoaded() const { return m_Loaded; }
    // Whether the selected worksheet names the column (case and blanks ignored as the getters).
    bool HasColumn(std::string_view column) const;

    // The getters: an unknown column gives false and leaves `out` as it was. A known column
    // first empties `out` ("" or 0); a row or cell the worksheet lacks then gives false.
    // GetString converts to the ANSI code page, with every blank removed when asked.
    bool GetString(std::string_view column, std::string& out, int32_t row,
                   bool removeBlanks = false) const;
    bool GetWString(std::string_view column, std::u16string& out, int32_t row) const;
    // The cell's leading decimal number (white space, a sign, digits) as a 64-bit value that
    // saturates on overflow, of which the low 32 bits are kept; 0 when there is none.
    bool GetInt(std::string_view column, int32_t& out, int32_t row) const;
    // The cell's leading decimal floating-point number; 0 when there is none.
    bool GetDouble(std::string_view column, double& out, int32_t row) const;
    bool GetFloat(std::string_view column, float& out, int32_t row) const;

private:
    struct Cell {
        int32_t position;  // 0-based column
        uint32_t offset;   // into m_Text
        uint32_t length;
    };
    struct Row {
        uint32_t firstCell;  // into m_Cells
        uint32_t cellCount;
        int32_t length;  // cells including the unstored gaps before ss:Index cells
    };

    void ResetTable();
    void BuildColumnMap();
    // The 1-based column of a name, or 0 when unknown.
    int32_t FindColumn(std::string_view column) const;
    // The cell of a 1-based column and row: false when out of range; `text` is empty for a gap.
    bool FindCell(int32_t column, int32_t row, std::u16string_view& text) const;
    // Finds the column and the cell; false with the column unknown (`known` false) or the cell
    // out of range.
    bool Lookup(std::string_view column, int32_t row, bool& known, std::u16string_view& text) const;
    // The getters' common step: an unknown column leaves `out` as it was; a known one sets it to
    // convert(cell text), the text empty for a missing cell, and gives whether the cell was found.
    template <typename T, typename Convert>
    bool GetConverted(std::string_view column, int32_t row, T& out, Convert convert) const;

    std::unique_ptr<TiXmlDocument> m_Document;
    std::map<std::string, int32_t, std::less<>> m_ColumnMap;
    TiXmlElement* m_Sheet = nullptr;
    int32_t m_RowCount = 0;
    int32_t m_ColumnCount = 0;
    bool m_Loaded = false;
    std::vector<Row> m_Rows;
    std::vector<Cell> m_Cells;
    std::u16string m_Text;
};

// _wtoi64 of a UTF-16 text: leading white space, an optional sign and decimal digits, saturating
// at the 64-bit limits; 0 when no digit follows.
int64_t ParseLeadingInt64(std::u16string_view text);
// _wtof of a UTF-16 text: leading white space and the longest decimal number that follows; 0
// when there is none.
double ParseLeadingDouble(std::u16string_view text);
