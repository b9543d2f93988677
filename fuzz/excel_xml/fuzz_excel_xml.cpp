// Feeds arbitrary text to the workbook reader: parses it, selects each of the first worksheets
// and reads every row of a few columns with every getter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/excelxml/excel_xml_reader.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/workbook_writer.h"

namespace {

using namespace velmor::test;

// Writes seed workbooks with the project's own writer, then parses each input into a reader of its
// own, so nothing passes from one input to the next. The row loops work on the sheet selected just
// before them. What the getters return is ignored, so an input fails only through a fault inside
// the reader.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

FuzzSeeds Seeds() {
    WorkbookSheet gaps = TableSheet({"ID", "Name", "Skill ID"}, {{"1", "a"}});
    gaps.rows.push_back({"2", {"x", 3}});
    WorkbookSheet huge = TableSheet({"ID"}, {{"5"}});
    // The declared size contradicts the content: two billion rows and minus three columns around a
    // single data row.
    huge.expandedRowCount = 2000000000;
    huge.expandedColumnCount = -3;
    return {
        {"table",
         Bytes(WriteWorkbook({TableSheet({"ID", "Name"}, {{"1", "Fire"}, {" 12ab", ""}}), gaps}))},
        {"crlf", Bytes(WriteWorkbook({gaps}, {.excelNamespace = true, .lineEnd = "\r\n"}))},
        {"huge", Bytes(WriteWorkbook({huge}))},
        {"no_namespace", Bytes(WriteWorkbook({gaps}, {.excelNamespace = false, .lineEnd = "\n"}))},
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExcelXmlReader reader;
    reader.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int32_t sheet = 1; sheet <= 3; ++sheet) {
        reader.SelectSheet(sheet);
        const int32_t rows = reader.GetRowCount();
        // A count of 2 asks for rows 0, 1, 2 and 3, one beyond the count. The cap bounds the
        // running time, since a file can declare far more rows than it holds.
        for (int32_t row = 0; row <= rows + 1 && row < 10000; ++row) {
            // No seed has a column headed x, so the lookup of an unknown column runs too.
            for (const char* column : {"id", "name", "skillid", "x"}) {
                std::string text;
                std::u16string wide;
                int32_t value = 0;
                double number = 0;
                float single = 0;
                reader.GetString(column, text, row, row % 2 == 0);
                reader.GetWString(column, wide, row);
                reader.GetInt(column, value, row);
                reader.GetDouble(column, number, row);
                reader.GetFloat(column, single, row);
            }
        }
    }
    return 0;
}
