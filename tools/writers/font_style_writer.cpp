/*
 * Copies the styles and kinds into rows of cell text and builds a two-sheet workbook from them,
 * styles first. Values stay strings throughout.
 */
#include "tools/writers/font_style_writer.h"

#include "tools/writers/workbook_writer.h"

namespace velmor::test {

std::string WriteFontStyleSet(const std::vector<FontStyleRow>& styles,
                              const std::vector<FontKindRow>& kinds) {
    std::vector<std::vector<std::string>> styleRows;
    for (const FontStyleRow& s : styles) {
        // The cells must follow the order of the column names given to TableSheet below, since
        // nothing but position ties them together.
        styleRows.push_back({s.size, s.weight, s.align, s.stroke, s.r, s.g, s.b, s.sr, s.sg, s.sb});
    }
    std::vector<std::vector<std::string>> kindRows;
    for (const FontKindRow& k : kinds) {
        kindRows.push_back({k.normal, k.over, k.click, k.selected, k.disabled});
    }
    return WriteWorkbook(
        {TableSheet(
             {"FontSize", "FontWeight", "FontAlign", "FontStroke", "TextColor_R", "TextColor_G",
              "TextColor_B", "TextStrokeColor_R", "TextStrokeColor_G", "TextStrokeColor_B"},
             styleRows),
         TableSheet({"Normal", "Over", "Click", "Selected", "Disabled"}, kindRows)});
}

}  // namespace velmor::test
