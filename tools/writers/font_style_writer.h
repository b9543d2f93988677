#pragma once
// Builds a button text-style workbook (data/ExcelXml/FontStyleSet.xml) for tests: worksheet 1
// the styles, worksheet 2 the kinds, each a game table (title row, names, data rows).

#include <string>
#include <vector>

namespace velmor::test {

struct FontStyleRow {
    std::string size, weight, align, stroke;
    std::string r, g, b;     // text colour; empty leaves the cell out
    std::string sr, sg, sb;  // stroke colour
};

struct FontKindRow {
    std::string normal, over, click, selected, disabled;
};

std::string WriteFontStyleSet(const std::vector<FontStyleRow>& styles,
                              const std::vector<FontKindRow>& kinds);

}  // namespace velmor::test
