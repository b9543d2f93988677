/*
 * Checks how ExcelXmlReader turns spreadsheet XML into rows and named columns and converts single
 * cells. Most tests build a workbook in memory, parse it and read cells by column name and row
 * number; the last ones go through Open and the asset files. The getters tell three cases apart:
 * an unknown column returns false and leaves the output alone, a known column without a cell in
 * that row returns false and clears the output, and an empty cell returns true with an empty or
 * zero value. Sheets and rows count from 1, and a successful Parse leaves the first sheet
 * selected.
 */
#include "tables/excelxml/excel_xml_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/tables/table_files.h"
#include "tools/writers/workbook_writer.h"

namespace velmor::test {
namespace {

// One table sheet's text.
std::string TableText(const std::vector<std::string>& names,
                      const std::vector<std::vector<std::string>>& rows) {
    // TableSheet places two rows before the first data row, so the data of these sheets starts at
    // row 3 and a table with one data row counts three rows.
    return WriteWorkbook({TableSheet(names, rows)});
}

TEST(ExcelXmlReaderTest, CellIndexLeavesEmptyCellsBeforeTheCell) {
    WorkbookSheet sheet = TableSheet({"a", "b", "c", "d", "e", "f"}, {});
    // {"5", 5} places its cell at column 5 explicitly. Columns 3 and 4 are thereby skipped, and
    // the cell after it continues at column 6.
    sheet.rows.push_back({"1", "2", {"5", 5}, "6"});
    ExcelXmlReader reader;
    ASSERT_TRUE(reader.Parse(WriteWorkbook({sheet})));
    ASSERT_EQ(reader.GetRowCount(), 3);

    int32_t value = -1;
    const struct {
        const char* column;
        int32_t value;
    } kCells[] = {{"a", 1}, {"b", 2}, {"c", 0}, {"d", 0}, {"e", 5}, {"f", 6}};
    for (const auto& cell : kCells) {
        // The skipped columns c and d return true with 0: they count as empty cells, not as cells
        // out of range.
        EXPECT_TRUE(reader.GetInt(cell.column, value, 3)) << cell.column;
        EXPECT_EQ(value, cell.value) << cell.column;
    }
    // The old text shows that an empty cell overwrites the output and does not merely leave it.
    std::string text = "old";
    EXPECT_TRUE(reader.GetString("c", text, 3));
    EXPECT_EQ(text, "");
}

TEST(ExcelXmlReaderTest, AWorkbookCutAfterALeadByteIsNoWorkbook) {
    // The parser steps over a lead byte's whole character: it stays inside the text.
    std::string text = TableText({"a"}, {{"1"}});
    // Half of the text leaves the elements unclosed. The byte 0xF0 then announces a UTF-8
    // character of four bytes of which the other three are absent, so a parser that skips by
    // length alone would run past the end.
    text.resize(text.size() / 2);
    text.push_back('\xF0');
    ExcelXmlReader reader;
    EXPECT_FALSE(reader.Parse(text));
}

TEST(ExcelXmlReaderTest, ColumnNamesIgnoreCaseAndBlanks) {
    ExcelXmlReader reader;
    // Blanks are removed from the names and case is ignored, so "Skill ID" is found as skillid.
    // The name occurs twice, over 7 and 8.
    ASSERT_TRUE(reader.Parse(TableText({"Skill ID", "NAME", "Skill ID"}, {{"7", "Fire", "8"}})));
    std::string name;
    int32_t id = 0;
    for (const char* column : {"skillid", "SKILLID", "SkillId"}) {
        EXPECT_TRUE(reader.GetInt(column, id, 3)) << column;
        EXPECT_EQ(id, 8) << "a repeated name maps to the later column";
    }
    EXPECT_TRUE(reader.GetString("name", name, 3));
    EXPECT_EQ(name, "Fire");
    EXPECT_TRUE(reader.HasColumn("Name"));
    EXPECT_FALSE(reader.HasColumn("title"));
}

TEST(ExcelXmlReaderTest, ColumnNamesStopAtTheFirstEmptyName) {
    ExcelXmlReader reader;
    // The middle name is a single blank and becomes empty once blanks are removed. The mapping
    // ends there, so c stays unknown although it has a name and a cell.
    ASSERT_TRUE(reader.Parse(TableText({"a", " ", "c"}, {{"1", "2", "3"}})));
    EXPECT_TRUE(reader.HasColumn("a"));
    EXPECT_FALSE(reader.HasColumn("c"));
}

TEST(ExcelXmlReaderTest, CellsMissingAtTheEndOfARowAreOutOfRange) {
    ExcelXmlReader reader;
    // All four names are known, but the data row has only three cells. That makes d a known column
    // without a cell, the case in which the output is cleared.
    ASSERT_TRUE(reader.Parse(TableText({"a", "b", "c", "d"}, {{"1", "2", "3"}})));
    int32_t value = 77;
    EXPECT_FALSE(reader.GetInt("d", value, 3));
    EXPECT_EQ(value, 0);
    std::string text = "old";
    EXPECT_FALSE(reader.GetString("d", text, 3));
    EXPECT_EQ(text, "");
    double number = 1.5;
    EXPECT_FALSE(reader.GetDouble("a", number, 4)) << "a row beyond the table";
    EXPECT_EQ(number, 0.0);
    // Rows count from 1, so row 0 is refused just like a row past the end.
    EXPECT_FALSE(reader.GetDouble("a", number, 0));
}

TEST(ExcelXmlReaderTest, UnknownColumnLeavesEveryOutputUntouched) {
    ExcelXmlReader reader;
    ASSERT_TRUE(reader.Parse(TableText({"a"}, {{"1"}})));
    std::string text = "kept";
    std::u16string wide = u"kept";
    int32_t value = 5;
    double number = 2.5;
    float single = 3.5f;
    // The column is looked up before anything is written, so a caller can preset a default and
    // keep it when the workbook lacks the column.
    EXPECT_FALSE(reader.GetString("b", text, 3));
    EXPECT_FALSE(reader.GetWString("b", wide, 3));
    EXPECT_FALSE(reader.GetInt("b", value, 3));
    EXPECT_FALSE(reader.GetDouble("b", number, 3));
    EXPECT_FALSE(reader.GetFloat("b", single, 3));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(wide, u"kept");
    EXPECT_EQ(value, 5);
    EXPECT_EQ(number, 2.5);
    EXPECT_EQ(single, 3.5f);
}

TEST(ExcelXmlReaderTest, IntegersReadLikeTheRuntimesWideAtoi64) {
    // Reading skips leading white space, takes one optional sign and stops at the first character
    // that is not a digit; without digits the result is 0. The value is built in 64 bits and then
    // cut to its low 32: 4294967297 is 2^32 + 1 and gives 1, and 2147483648 is 2^31 and turns into
    // the smallest int32_t.
    const struct {
        const char* cell;
        int32_t value;
    } kCases[] = {
        {" 12ab", 12},
        {"4294967297", 1},
        {"2147483648", std::numeric_limits<int32_t>::min()},
        {"-5", -5},
        {"+7", 7},
        {"\t\n 3", 3},
        {"- 3", 0},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        // Saturation at the 64-bit limits, then the low 32 bits.
        {"99999999999999999999", -1},
        {"-99999999999999999999", 0},
    };
    for (const auto& c : kCases) {
        ExcelXmlReader reader;
        ASSERT_TRUE(reader.Parse(TableText({"v"}, {{c.cell}})));
        // 99 is none of the expected results, so a getter that returned true without writing would
        // be noticed.
        int32_t value = 99;
        EXPECT_TRUE(reader.GetInt("v", value, 3)) << '"' << c.cell << '"';
        EXPECT_EQ(value, c.value) << '"' << c.cell << '"';
    }
    // Both limits are tested exactly and one step beyond. The exact limit must parse as itself,
    // and the step beyond must stay on it instead of wrapping to the other sign.
    EXPECT_EQ(ParseLeadingInt64(u"9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ParseLeadingInt64(u"9223372036854775808"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ParseLeadingInt64(u"-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ParseLeadingInt64(u"-9223372036854775809"), std::numeric_limits<int64_t>::min());
}

TEST(ExcelXmlReaderTest, DecimalsReadTheLeadingNumber) {
    const struct {
        // The exponent belongs to the number, so " 1.5e2x" is 150 and only the x is dropped. "3 4"
        // ends at the blank and gives 3.
        const char* cell;
        double value;
    } kCases[] = {{" 1.5e2x", 150.0}, {"-0.25", -0.25}, {"abc", 0.0}, {"", 0.0}, {"3 4", 3.0}};
    for (const auto& c : kCases) {
        ExcelXmlReader reader;
        ASSERT_TRUE(reader.Parse(TableText({"v"}, {{c.cell}})));
        double number = 9.0;
        float single = 9.0f;
        EXPECT_TRUE(reader.GetDouble("v", number, 3)) << c.cell;
        EXPECT_TRUE(reader.GetFloat("v", single, 3)) << c.cell;
        EXPECT_EQ(number, c.value) << c.cell;
        // The float getter has to give the same value as the double getter rounded once to float.
        EXPECT_EQ(single, static_cast<float>(c.value)) << c.cell;
    }
}

TEST(ExcelXmlReaderTest, TextsKeepBlanksAndLineBreaksAndConvertToAnsi) {
    ExcelXmlReader reader;
    ASSERT_TRUE(reader.Parse(TableText({"t", "u"}, {{"  a  b\nc ", "Schwert \xC3\xA4"}})));
    std::u16string wide;
    EXPECT_TRUE(reader.GetWString("t", wide, 3));
    EXPECT_EQ(wide, u"  a  b\nc ");
    std::string text;
    // The last argument asks for blanks to be removed. Only the spaces go; the line break between
    // b and c stays, which later code can use as a separator.
    EXPECT_TRUE(reader.GetString("t", text, 3, true));
    EXPECT_EQ(text, "ab\nc");
    EXPECT_TRUE(reader.GetWString("u", wide, 3));
    EXPECT_EQ(wide, u"Schwert \u00E4");
    EXPECT_TRUE(reader.GetString("u", text, 3));
    // The two UTF-8 bytes C3 A4 become the single character U+00E4 in the wide text and the single
    // byte E4 in the ANSI text.
    EXPECT_EQ(text, "Schwert \xE4") << "the ANSI code page is Windows-1252";
}

TEST(ExcelXmlReaderTest, CellWithoutDataIsEmpty) {
    WorkbookSheet sheet = TableSheet({"a", "b"}, {});
    WorkbookCell bare("ignored");
    // The cell element is written without data, so its text never reaches the reader. It still
    // takes up its column, which keeps the 2 under b.
    bare.data = false;
    sheet.rows.push_back({bare, "2"});
    ExcelXmlReader reader;
    ASSERT_TRUE(reader.Parse(WriteWorkbook({sheet})));
    std::string text = "old";
    EXPECT_TRUE(reader.GetString("a", text, 3));
    EXPECT_EQ(text, "");
    int32_t value = 0;
    EXPECT_TRUE(reader.GetInt("b", value, 3));
    EXPECT_EQ(value, 2);
}

TEST(ExcelXmlReaderTest, CarriageReturnLineEndsParseLikeLineFeeds) {
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        WorkbookSheet sheet = TableSheet({"t"}, {});
        // The line end under test is used inside the cell as well as between the lines of the
        // file. XML parsers turn a carriage return, alone or before a line feed, into one line
        // feed, so all three files must give the same text; the double blank must survive too.
        sheet.rows.push_back({std::string("one  two") + lineEnd + "three"});
        ExcelXmlReader reader;
        ASSERT_TRUE(
            reader.Parse(WriteWorkbook({sheet}, {.excelNamespace = true, .lineEnd = lineEnd})));
        std::u16string wide;
        EXPECT_TRUE(reader.GetWString("t", wide, 3));
        EXPECT_EQ(wide, u"one  two\nthree");
    }
}

TEST(ExcelXmlReaderTest, SelectSheetSwitchesTablesAndKeepsTheLastOnAMiss) {
    ExcelXmlReader reader;
    ASSERT_TRUE(reader.Parse(
        WriteWorkbook({TableSheet({"first"}, {{"1"}}), TableSheet({"second"}, {{"2"}, {"3"}})})));
    int32_t value = 0;
    EXPECT_TRUE(reader.GetInt("first", value, 3));
    EXPECT_EQ(value, 1);

    // Selecting a sheet replaces both the rows and the column map. The second sheet has two data
    // rows, hence the count of 4.
    ASSERT_TRUE(reader.SelectSheet(2));
    EXPECT_FALSE(reader.HasColumn("first")) << "the column map belongs to the last sheet";
    EXPECT_EQ(reader.GetRowCount(), 4);

    // Sheets count from 1, so 0 and 3 are both misses. The reader must go on serving sheet 2 after
    // them, as the row count and the read below show.
    EXPECT_FALSE(reader.SelectSheet(3));
    EXPECT_FALSE(reader.SelectSheet(0));
    EXPECT_EQ(reader.GetRowCount(), 4);
    EXPECT_TRUE(reader.GetInt("second", value, 4));
    EXPECT_EQ(value, 3);
}

// Parse accepts such a file, so its result alone does not tell a caller that there is anything to
// read. The row count is 0 and no column is known, so the getters keep the outputs.
TEST(ExcelXmlReaderTest, WithoutTheExcelNamespaceEveryGetterFails) {
    ExcelXmlReader reader;
    EXPECT_TRUE(reader.Parse(
        WriteWorkbook({TableSheet({"a"}, {{"1"}})}, {.excelNamespace = false, .lineEnd = "\n"})));
    EXPECT_EQ(reader.GetRowCount(), 0);
    int32_t value = 5;
    std::string text = "kept";
    EXPECT_FALSE(reader.GetInt("a", value, 3));
    EXPECT_FALSE(reader.GetString("a", text, 3));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(text, "kept");
}

TEST(ExcelXmlReaderTest, ATableWithoutRowsReadsAsEmpty) {
    // A default sheet has a table but neither names nor data. That is valid and merely empty,
    // unlike a sheet without a table, which does not open.
    WorkbookSheet empty;
    ExcelXmlReader reader;
    EXPECT_TRUE(reader.Parse(WriteWorkbook({empty})));
    EXPECT_EQ(reader.GetRowCount(), 0);
    int32_t value = 0;
    EXPECT_FALSE(reader.GetInt("a", value, 3));
}

TEST(ExcelXmlReaderTest, DeclaredCountsBoundWhatIsRead) {
    // Fewer declared rows than written: only the declared ones.
    WorkbookSheet fewer = TableSheet({"a"}, {{"1"}, {"2"}, {"3"}});
    // Three data rows make five rows in the sheet. With a declared count of 3 only the first data
    // row, row 3, remains, and row 4 is out of range even though it is written.
    fewer.expandedRowCount = 3;
    ExcelXmlReader reader;
    ASSERT_TRUE(reader.Parse(WriteWorkbook({fewer})));
    EXPECT_EQ(reader.GetRowCount(), 3);
    int32_t value = 9;
    EXPECT_FALSE(reader.GetInt("a", value, 4));

    // Fewer declared columns than names: the names past the count are unknown.
    WorkbookSheet narrow = TableSheet({"a", "b", "c", "d"}, {{"1", "2", "3", "4"}});
    // The count cuts the column names as well, so c and d are unknown columns here and not just
    // empty cells.
    narrow.expandedColumnCount = 2;
    ASSERT_TRUE(reader.Parse(WriteWorkbook({narrow})));
    EXPECT_TRUE(reader.HasColumn("b"));
    EXPECT_FALSE(reader.HasColumn("c"));
}

// Declared counts and cell positions come from the file, so memory and time must depend on the
// elements that exist and not on the numbers they claim.
TEST(ExcelXmlReaderTest, HugeOrNegativeDeclaredCountsCostOnlyWhatIsPresent) {
    // A claim of two billion rows and columns with a cell placed at column 10^9: the rows end
    // with the Row elements and the gap before the far cell is not stored.
    WorkbookSheet huge = TableSheet({"a", "b"}, {{"1", "2"}});
    huge.rows.push_back({"3", {"far", 1000000000}});
    huge.expandedRowCount = 2000000000;
    huge.expandedColumnCount = 2000000000;
    ExcelXmlReader reader;
    ASSERT_TRUE(reader.Parse(WriteWorkbook({huge})));
    // Two leading rows and two data rows are really there, so the claim of two billion has no
    // effect on the count.
    EXPECT_EQ(reader.GetRowCount(), 4);
    int32_t value = 0;
    // The cell before the far one was never written, but the far cell proves that the row extends
    // over column b, so the read succeeds with 0.
    EXPECT_TRUE(reader.GetInt("b", value, 4)) << "a gap cell is empty";
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(reader.GetInt("a", value, 4));
    EXPECT_EQ(value, 3);

    // A cell placed past the column count lands nowhere; the gap before it reads empty.
    WorkbookSheet past = TableSheet({"a", "b"}, {});
    // The 2 is meant for column 7 of a table with two columns. It must not slide into b, which
    // reads as an empty cell instead.
    past.rows.push_back({"1", {"2", 7}});
    past.expandedColumnCount = 2;
    ASSERT_TRUE(reader.Parse(WriteWorkbook({past})));
    value = 9;
    EXPECT_TRUE(reader.GetInt("b", value, 3));
    EXPECT_EQ(value, 0);

    for (const auto& [rows, columns] : {std::pair{-1, 2}, std::pair{3, -1}}) {
        WorkbookSheet negative = TableSheet({"a", "b"}, {{"1", "2"}});
        negative.expandedRowCount = rows;
        negative.expandedColumnCount = columns;
        ASSERT_TRUE(reader.Parse(WriteWorkbook({negative})));
        // A negative column count is treated as 0. In the round with -1 rows the column count
        // stays 2, and the read fails because no row is left.
        EXPECT_EQ(reader.GetColumnCount(), std::max(columns, 0));
        EXPECT_FALSE(reader.GetInt("a", value, 3)) << rows << " " << columns;
    }
}

TEST(ExcelXmlReaderTest, ElementsNestedTooDeeplyAreRefused) {
    // The parser recurses per level: a file nesting this deep would exhaust the stack.
    std::string text = "<Workbook>";
    for (int i = 0; i < 200000; ++i) {
        // The > inside the quotes belongs to the attribute value and does not end the tag, so
        // whatever counts the levels has to respect quotes.
        text += "<a x='>'>";
    }
    ExcelXmlReader reader;
    EXPECT_FALSE(reader.Parse(text));
    EXPECT_FALSE(reader.IsLoaded());

    // Comments, declarations, CDATA and empty elements do not count as levels.
    std::string flat = WriteWorkbook({TableSheet({"a"}, {{"1"}})});
    std::string many;
    for (int i = 0; i < 1000; ++i) {
        // The tags inside the comment, the CDATA section and the processing instruction are mere
        // text, and <d/> closes itself. If each of them opened a level, the 1000 repetitions would
        // add thousands of levels and the file could be refused.
        many += "<!-- <b> --><![CDATA[<c>]]><d/><?p <e>?>";
    }
    // The run goes in front of the first Worksheet, so the reader also has to step over all of it
    // to find the sheet.
    flat.insert(flat.find("<Worksheet"), many);
    ASSERT_TRUE(reader.Parse(flat));
    int32_t value = 0;
    EXPECT_TRUE(reader.GetInt("a", value, 3));
    EXPECT_EQ(value, 1);
}

using ExcelXmlOpenTest = TableFilesTest;

TEST_F(ExcelXmlOpenTest, OpensAWorkbookOfTheAssets) {
    // The text is written as plain bytes under the asset path that Open is given below.
    PutFile("data/ExcelXml/Table.xml", [] {
        const std::string text = TableText({"a"}, {{"42"}});
        return Bytes(text.begin(), text.end());
    }());
    ExcelXmlReader reader;
    ASSERT_TRUE(reader.Open("data/ExcelXml/Table.xml"));
    EXPECT_TRUE(reader.IsLoaded());
    int32_t value = 0;
    EXPECT_TRUE(reader.GetInt("a", value, 3));
    EXPECT_EQ(value, 42);

    // A failed open drops the previous workbook.
    EXPECT_FALSE(reader.Open("data/ExcelXml/Missing.xml"));
    EXPECT_FALSE(reader.IsLoaded());
    EXPECT_FALSE(reader.GetInt("a", value, 3));
    // With no workbook loaded there is no sheet to select, not even the first.
    EXPECT_FALSE(reader.SelectSheet(1));
}

TEST_F(ExcelXmlOpenTest, BrokenWorkbooksDoNotOpen) {
    const struct {
        const char* what;
        std::string text;
    } kCases[] = {
        {"empty", ""},
        {"malformed", "<Workbook><Worksheet><Table>"},
        {"not XML", "ID,Name\n1,Fire\n"},
        {"no workbook", "<Book><Worksheet><Table/></Worksheet></Book>"},
        {"no worksheet", WriteWorkbook({})},
        {"no table", WriteWorkbook({[] {
             WorkbookSheet sheet;
             sheet.table = false;
             return sheet;
         }()})},
    };
    for (const auto& c : kCases) {
        PutFile("data/ExcelXml/Broken.xml", Bytes(c.text.begin(), c.text.end()));
        ExcelXmlReader reader;
        EXPECT_FALSE(reader.Open("data/ExcelXml/Broken.xml")) << c.what;
        int32_t value = 5;
        // A caller that ignores the result of Open must still get a plain false from the getters.
        EXPECT_FALSE(reader.GetInt("a", value, 3)) << c.what;
    }
    ExcelXmlReader reader;
    EXPECT_FALSE(reader.Open("data/ExcelXml/Absent.xml"));
}

}  // namespace
}  // namespace velmor::test
