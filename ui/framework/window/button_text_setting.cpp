/*
 * Loads button caption styles from a workbook and looks them up by kind and drawn state. A lookup
 * takes two steps: the kind's entry for the state gives a style index, and that index gives the
 * style. Styles refer to fonts by their position in a list without duplicates, which is also
 * handed out as a table for making the fonts. Whatever cannot be found falls back to the default
 * style, so callers need no error handling.
 */
#include "ui/framework/window/button_text_setting.h"

#include <algorithm>

#include "tables/excelxml/excel_xml_reader.h"

namespace {

std::unique_ptr<CButtonTextSetting> g_Instance;

int32_t ReadInt(const ExcelXmlReader& reader, const char* column, int32_t row) {
    int32_t value = 0;
    if (!reader.GetInt(column, value, row)) {
        // Sets 0 again in case the failed read changed the value.
        value = 0;
    }
    return value;
}

uint32_t ReadColor(const ExcelXmlReader& reader, const char* r, const char* g, const char* b,
                   int32_t row) {
    auto channel = [&](const char* column) {
        // A negative channel would spill into the others: it reads as 0.
        return static_cast<uint32_t>(std::clamp(ReadInt(reader, column, row), 0, 255));
    };
    // Alpha is always full. Channels of 300, -5 and 16 are limited to 255, 0 and 16 and give
    // 0xFFFF0010.
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace

CButtonTextSetting& CButtonTextSetting::GetInstance() {
    if (!g_Instance) {
        g_Instance = std::make_unique<CButtonTextSetting>();
        g_Instance->Load();
    }
    return *g_Instance;
}

void CButtonTextSetting::ResetForTests() {
    // References returned earlier by GetInstance are invalid after this.
    g_Instance.reset();
}

ButtonTextStyle CButtonTextSetting::DefaultStyle() {
    return ButtonTextStyle{0xFFFFFFFF, 0xFF000000, 0, kTextStyleCentered | kTextStyleOutlined};
}

void CButtonTextSetting::GetStyle(int32_t index, ButtonTextStyle& out) const {
    if (index >= 0 && static_cast<size_t>(index) < m_Styles.size()) {
        out = m_Styles[static_cast<size_t>(index)];
    }
}

ButtonTextStyle CButtonTextSetting::StyleOf(int32_t kind, int32_t state) const {
    ButtonTextStyle style = DefaultStyle();
    if (kind >= 0 && static_cast<size_t>(kind) < m_Kinds.size() && state >= 0 &&
        state < kStateCount) {
        // GetStyle leaves its output alone for a bad index, so the default set above survives.
        GetStyle(m_Kinds[static_cast<size_t>(kind)][static_cast<size_t>(state)], style);
    }
    return style;
}

// Entries are only appended here, so an index already stored in a style stays correct as more
// fonts are added.
int32_t CButtonTextSetting::FindOrAddFont(int32_t size, int32_t weight) {
    const auto pair = std::make_pair(size, weight);
    const auto it = std::find(m_Fonts.begin(), m_Fonts.end(), pair);
    if (it != m_Fonts.end()) {
        return static_cast<int32_t>(it - m_Fonts.begin());
    }
    m_Fonts.push_back(pair);
    return static_cast<int32_t>(m_Fonts.size() - 1);
}

std::vector<StyleFontEntry> CButtonTextSetting::StyleFontTable() const {
    std::vector<StyleFontEntry> table;
    for (const auto& [size, weight] : m_Fonts) {
        table.push_back({size, weight});
    }
    return table;
}

void CButtonTextSetting::Load() {
    ExcelXmlReader reader;
    if (!reader.Open("data/ExcelXml/FontStyleSet.xml")) {
        // Without the workbook both lists stay empty, and StyleOf answers with the default style.
        return;
    }
    // Data begins at row 3, and the row count itself is included. Every row adds a style, even one
    // with blank cells, because kinds refer to styles by position: row 3 is style 0 and row 7 is
    // style 4.
    for (int32_t row = 3; row <= reader.GetRowCount(); ++row) {
        ButtonTextStyle style;
        style.fontIndex =
            FindOrAddFont(ReadInt(reader, "FontSize", row), ReadInt(reader, "FontWeight", row));
        const int32_t align = ReadInt(reader, "FontAlign", row);
        style.flags = align == 1   ? kTextStyleAlign1
                      : align == 2 ? kTextStyleRight
                                   : kTextStyleCentered;
        if (ReadInt(reader, "FontStroke", row) == 1) {
            style.flags |= kTextStyleOutlined;
        }
        style.color = ReadColor(reader, "TextColor_R", "TextColor_G", "TextColor_B", row);
        style.strokeColor =
            ReadColor(reader, "TextStrokeColor_R", "TextStrokeColor_G", "TextStrokeColor_B", row);
        m_Styles.push_back(style);
    }
    if (!reader.SelectSheet(2)) {
        return;
    }
    for (int32_t row = 3; row <= reader.GetRowCount(); ++row) {
        // The column order must match the drawn states 0 to 4, since StyleOf uses the state
        // directly as the index.
        m_Kinds.push_back({ReadInt(reader, "Normal", row), ReadInt(reader, "Over", row),
                           ReadInt(reader, "Click", row), ReadInt(reader, "Selected", row),
                           ReadInt(reader, "Disabled", row)});
    }
}
