/*
 * Turns a workbook's XML text into a flat grid and answers typed lookups by column name and row.
 * Line ends are unified and the nesting is checked before TinyXML builds its tree; SelectSheet
 * then picks a worksheet, ReadTable flattens it and BuildColumnMap names its columns from row 2.
 * The grid is three arrays: rows index into cells, and cells index into one shared UTF-16 text.
 * The getters read only these arrays and the column map, not the XML tree. Reading another
 * worksheet replaces the grid, so a loader finishes with one worksheet before it selects the next.
 */
#include "tables/excelxml/excel_xml_reader.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>

#include "corelibs/qzcommon/xml_file.h"
#include "platform/core/ascii.h"
#include "platform/core/code_page.h"
#include "tables/sdata/table_file.h"

namespace {

// ReadTable compares the workbook's xmlns:x attribute with this exact text; any difference makes
// the table read as empty.
constexpr char kExcelNamespace[] = "urn:schemas-microsoft-com:office:excel";

// Workbook cells keep their blanks and line breaks; TinyXML's setting is process-wide.
void KeepWhiteSpace() {
    // A static local runs its initializer once, even with several threads, so later calls cost
    // only a check.
    static const bool once = [] {
        TiXmlBase::SetCondenseWhiteSpace(false);
        return true;
    }();
    (void)once;
}

// Workbooks nest a handful of elements deep; the parser recurses once per level, so a file
// nesting thousands deep would exhaust the stack.
constexpr int kMaxElementDepth = 256;

// Skips to just past `end`, or to the text's end.
size_t SkipPast(std::string_view text, size_t from, std::string_view end) {
    // A missing `end` gives the text's size, which makes the caller's next find fail and so ends
    // its scan.
    const size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

// Whether the elements of the text nest no deeper than the limit. Comments, declarations and
// CDATA sections hold no elements; quoted attribute values may hold '>'.
bool NestingWithinLimit(std::string_view text) {
    int depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        // Comments and CDATA must be tested before the general "<!" case. That case stops at the
        // first '>', so in "<!-- a > <b> -->" it would go on to count <b> as an element.
        if (rest.starts_with("<!--")) {
            i = SkipPast(text, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = SkipPast(text, i + 9, "]]>");
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            i = SkipPast(text, i + 2, ">");
        } else if (rest.starts_with("</")) {
            // A stray end tag must not take the depth below 0, or the elements after it could nest
            // deeper than the limit.
            depth = std::max(0, depth - 1);
            i = SkipPast(text, i + 2, ">");
        } else {
            char quote = 0;
            size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            // "<a/>" opens nothing, so it leaves the depth alone. A tag cut off by the end of the
            // text counts as opened. j is at least i + 1, so text[j - 1] is never before the '<'.
            if (j >= text.size() || text[j - 1] != '/') {
                if (++depth > kMaxElementDepth) {
                    return false;
                }
            }
            // With an unclosed tag j is the text's size and i becomes one more; find accepts that
            // and reports nothing, which ends the loop before substr could throw.
            i = j + 1;
        }
    }
    return true;
}

// Only the six ASCII blanks count; a no-break space or an ideographic space is ordinary text.
constexpr bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// atoi of an attribute, clamped to the 32-bit range instead of overflowing; absent gives 0.
int32_t IntAttribute(const TiXmlElement* element, const char* name) {
    const char* text = element->Attribute(name);
    if (text == nullptr) {
        return 0;
    }
    // strtoll stops at the first non-digit and saturates by itself at the 64-bit limits, so the
    // clamp sees a usable number: "12abc" gives 12 and "3000000000" gives 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// BuildColumnMap and FindColumn both fold names through here, so stored and requested names meet
// in the same form.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = plat::LowerAscii(c);
    }
    return lower;
}

// Drops U+0020 alone; tabs and line breaks inside the text stay.
std::u16string WithoutBlanks(std::u16string_view text) {
    std::u16string kept;
    kept.reserve(text.size());
    for (const char16_t c : text) {
        if (c != u' ') {
            kept.push_back(c);
        }
    }
    return kept;
}

// Appends UTF-8 text as UTF-16; plain ASCII, the usual cell, needs no conversion.
void AppendUtf8(std::u16string& out, const char* text) {
    const char* p = text;
    while (*p != '\0' && static_cast<unsigned char>(*p) < 0x80) {
        ++p;
    }
    if (*p == '\0') {
        // Below 0x80 a UTF-8 byte equals its UTF-16 unit, so each char is simply widened.
        // Otherwise nothing has been appended yet, and the whole text is converted from its start.
        out.append(text, p);
        return;
    }
    out += plat::Utf8ToUtf16(text);
}

}  // namespace

int64_t ParseLeadingInt64(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate the magnitude; past the limit of the sign the value saturates.
    const uint64_t limit =
        negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - u'0');
        // Tests magnitude * 10 + digit > limit without overflowing. For 9223372036854775808 the
        // magnitude is 922337203685477580 before the last digit 8, and (limit - 8) / 10 is
        // 922337203685477579, so it saturates; a last digit of 7 still fits.
        if (saturated || magnitude > (limit - digit) / 10) {
            saturated = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (saturated) {
        magnitude = limit;
    }
    // Negating in unsigned arithmetic also works for 2^63, which has no positive signed
    // counterpart.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

double ParseLeadingDouble(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) {
        ++i;
    }
    // A number is ASCII; the first other character ends it.
    std::string ascii;
    for (; i < text.size() && text[i] < 0x80 && !IsWhiteSpace(text[i]); ++i) {
        ascii.push_back(static_cast<char>(text[i]));
    }
    // strtod finds the end of the number itself, so "1.5abc" gives 1.5 and text without a number
    // gives 0. It reads the decimal point of the current C locale.
    return std::strtod(ascii.c_str(), nullptr);
}

ExcelXmlReader::ExcelXmlReader() : m_Document(std::make_unique<TiXmlDocument>()) {}

// Defined here because deleting the document through its unique_ptr needs the full TiXmlDocument
// type, which the header only declares.
ExcelXmlReader::~ExcelXmlReader() {
    ResetTable();
    m_ColumnMap.clear();
}

// The three arrays are emptied together because they hold indexes into one another. The column map
// is cleared separately.
void ExcelXmlReader::ResetTable() {
    m_Rows.clear();
    m_Cells.clear();
    m_Text.clear();
}

bool ExcelXmlReader::Open(const std::string& path) {
    // Parse repeats this reset, but a missing or empty file returns before Parse; without it the
    // previous workbook would stay readable. Clear deletes the nodes, so m_Sheet must be dropped
    // with them.
    m_Document->Clear();
    m_Document->ClearError();
    m_Document->SetValue(path.c_str());
    m_Sheet = nullptr;
    m_Loaded = false;
    m_RowCount = 0;
    m_ColumnCount = 0;
    ResetTable();
    m_ColumnMap.clear();
    const TableFileBytes bytes = ReadTableFile(path);
    if (!bytes || bytes->empty()) {
        return false;
    }
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool ExcelXmlReader::Parse(std::string_view text) {
    m_Document->Clear();
    m_Document->ClearError();
    m_Sheet = nullptr;
    m_Loaded = false;
    m_RowCount = 0;
    m_ColumnCount = 0;
    ResetTable();
    m_ColumnMap.clear();

    // Line ends become line feeds: CR LF and a lone CR alike. The copy also gives the parser the
    // terminator it needs.
    std::string normal;
    normal.reserve(text.size() + 1);
    // For example "a\r\nb\rc" becomes "a\nb\nc"; the line feed of a pair is skipped so that it
    // does not count twice.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            normal.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            normal.push_back(text[i]);
        }
    }
    // This must come before the parser runs, as it is the parser's own recursion that the limit
    // guards.
    if (!NestingWithinLimit(normal)) {
        return false;
    }
    KeepWhiteSpace();
    PadForXmlParser(normal);
    // The encoding is fixed to UTF-8, the form AppendUtf8 expects from the tree's texts.
    m_Document->Parse(normal.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (m_Document->Error()) {
        return false;
    }
    // Set before SelectSheet, which refuses to work while nothing is loaded.
    m_Loaded = true;
    SelectSheet(1);
    // A Table without rows still counts as opened; the grid is then empty.
    return m_Sheet != nullptr && m_Sheet->FirstChildElement("Table") != nullptr;
}

bool ExcelXmlReader::SelectSheet(int32_t n) {
    if (!m_Loaded) {
        return false;
    }
    TiXmlElement* workbook = m_Document->FirstChildElement("Workbook");
    if (workbook == nullptr) {
        return false;
    }
    int32_t count = 0;
    for (TiXmlElement* sheet = workbook->FirstChildElement("Worksheet"); sheet != nullptr;
         sheet = sheet->NextSiblingElement("Worksheet")) {
        // Only Worksheet elements are counted, from 1, so an n of 0 or less matches none and the
        // selection stays.
        if (++count != n) {
            continue;
        }
        m_Sheet = sheet;
        const TiXmlElement* table = sheet->FirstChildElement("Table");
        if (table == nullptr) {
            return false;
        }
        // The declared sizes serve only as upper bounds for ReadTable's loops; a negative one
        // becomes 0 and yields no cells or rows.
        m_ColumnCount = std::max(0, IntAttribute(table, "ss:ExpandedColumnCount"));
        m_RowCount = std::max(0, IntAttribute(table, "ss:ExpandedRowCount"));
        // The result is ignored on purpose of the contract: true here means the worksheet exists
        // and has a Table, even one that reads as empty.
        ReadTable();
        return true;
    }
    return false;
}

bool ExcelXmlReader::ReadTable() {
    ResetTable();
    if (!m_Loaded || m_Sheet == nullptr) {
        return false;
    }
    const TiXmlElement* workbook = m_Document->FirstChildElement("Workbook");
    const char* ns = workbook == nullptr ? nullptr : workbook->Attribute("xmlns:x");
    if (ns == nullptr || std::string_view(ns) != kExcelNamespace) {
        return false;
    }
    const TiXmlElement* table = m_Sheet->FirstChildElement("Table");
    const TiXmlElement* rowElement = table == nullptr ? nullptr : table->FirstChildElement("Row");
    if (rowElement == nullptr) {
        return false;
    }
    // Rows end with the Row elements, whatever the declared count says.
    for (int32_t r = 0; r < m_RowCount && rowElement != nullptr;
         ++r, rowElement = rowElement->NextSiblingElement("Row")) {
        // The cells of a row are stored side by side, so the index of its first cell and a count
        // are enough to find them.
        Row row{static_cast<uint32_t>(m_Cells.size()), 0, 0};
        // c is the column the XML has reached, row.length the position the next cell is stored at.
        // An ss:Index pointing backwards moves c but not row.length: after a cell with index 5,
        // one with index 2 is stored at position 5. Positions therefore rise strictly, as
        // FindCell's search needs.
        int32_t c = 0;
        for (const TiXmlElement* cell = rowElement->FirstChildElement("Cell");
             cell != nullptr && c < m_ColumnCount; cell = cell->NextSiblingElement("Cell")) {
            const int32_t index = IntAttribute(cell, "ss:Index");
            if (index > 1) {
                // With 10 columns and two cells read, ss:Index 5 adds min(5 - 1 - 2, 10 - 2) = 2
                // to the length, so the cell lands at position 4, the fifth column.
                if (c < index - 1) {
                    // The gap is counted, not stored, and never reaches past the columns.
                    row.length += std::min(index - 1 - c, m_ColumnCount - row.length);
                }
                c = index - 1;
            }
            // An index past the last column has already stretched the row to its full width, so
            // the remaining columns read as gaps and no cell is stored.
            if (c >= m_ColumnCount || row.length >= m_ColumnCount) {
                break;
            }
            const uint32_t offset = static_cast<uint32_t>(m_Text.size());
            const TiXmlElement* data = cell->FirstChildElement("Data");
            const char* text = data == nullptr ? nullptr : data->GetText();
            if (text != nullptr) {
                AppendUtf8(m_Text, text);
            }
            // A Cell without Data is stored too, with length 0, and reads as an empty text.
            m_Cells.push_back({row.length, offset, static_cast<uint32_t>(m_Text.size() - offset)});
            ++row.cellCount;
            ++row.length;
            ++c;
        }
        // A Row without cells is kept as well, so the rows after it keep their numbers.
        m_Rows.push_back(row);
    }
    // Must follow the loop, as the names are read back from the stored row 2.
    BuildColumnMap();
    return true;
}

// Naming stops at the first column whose row 2 is missing or blank: with "A", "", "B" only A can
// be found. When a name occurs twice the later column wins.
void ExcelXmlReader::BuildColumnMap() {
    m_ColumnMap.clear();
    for (int32_t column = 1; column <= m_ColumnCount; ++column) {
        std::u16string_view cell;
        if (!FindCell(column, 2, cell)) {
            break;
        }
        const std::string name = plat::Utf16ToAnsi(WithoutBlanks(cell));
        if (name.empty()) {
            break;
        }
        m_ColumnMap.insert_or_assign(LowerAscii(name), column);
    }
}

int32_t ExcelXmlReader::FindColumn(std::string_view column) const {
    // Columns count from 1, which leaves 0 free for "unknown". The requested name is lowered but
    // not stripped, while stored names have no blanks, so callers pass it without them.
    const auto found = m_ColumnMap.find(LowerAscii(column));
    return found == m_ColumnMap.end() ? 0 : found->second;
}

bool ExcelXmlReader::HasColumn(std::string_view column) const {
    return FindColumn(column) != 0;
}

bool ExcelXmlReader::FindCell(int32_t column, int32_t row, std::u16string_view& text) const {
    text = {};
    if (row < 1 || static_cast<size_t>(row) > m_Rows.size()) {
        return false;
    }
    const Row& cells = m_Rows[static_cast<size_t>(row) - 1];
    const int32_t position = column - 1;
    if (position < 0 || position >= cells.length) {
        return false;
    }
    const Cell* first = m_Cells.data() + cells.firstCell;
    const Cell* last = first + cells.cellCount;
    // Without gaps a cell sits at its position; otherwise the positions are ascending.
    const Cell* cell = position < static_cast<int32_t>(cells.cellCount) ? first + position : last;
    if (cell == last || cell->position != position) {
        cell = std::lower_bound(first, last, position,
                                [](const Cell& c, int32_t p) { return c.position < p; });
        if (cell == last || cell->position != position) {
            return true;  // a gap left by ss:Index
        }
    }
    // The view points into m_Text and lasts only until the grid is next reset, so the getters
    // convert it at once.
    text = std::u16string_view(m_Text).substr(cell->offset, cell->length);
    return true;
}

bool ExcelXmlReader::Lookup(std::string_view column, int32_t row, bool& known,
                            std::u16string_view& text) const {
    const int32_t index = FindColumn(column);
    known = index != 0;
    return known && FindCell(index, row, text);
}

// The template can be defined here because it is private and the getters below are its only users.
template <typename T, typename Convert>
bool ExcelXmlReader::GetConverted(std::string_view column, int32_t row, T& out,
                                  Convert convert) const {
    bool known = false;
    std::u16string_view text;
    const bool found = Lookup(column, row, known, text);
    if (!known) {
        return false;
    }
    // A missing cell reads as an empty one.
    out = convert(text);
    return found;
}

bool ExcelXmlReader::GetString(std::string_view column, std::string& out, int32_t row,
                               bool removeBlanks) const {
    return GetConverted(column, row, out, [removeBlanks](std::u16string_view text) {
        if (text.empty()) {
            return std::string();
        }
        return removeBlanks ? plat::Utf16ToAnsi(WithoutBlanks(text)) : plat::Utf16ToAnsi(text);
    });
}

bool ExcelXmlReader::GetWString(std::string_view column, std::u16string& out, int32_t row) const {
    return GetConverted(column, row, out,
                        [](std::u16string_view text) { return std::u16string(text); });
}

bool ExcelXmlReader::GetInt(std::string_view column, int32_t& out, int32_t row) const {
    return GetConverted(column, row, out, [](std::u16string_view text) {
        // Going through uint32_t keeps the low 32 bits: "4294967297" gives 1, and a number
        // saturated at the positive 64-bit limit gives -1.
        return static_cast<int32_t>(static_cast<uint32_t>(ParseLeadingInt64(text)));
    });
}

bool ExcelXmlReader::GetDouble(std::string_view column, double& out, int32_t row) const {
    return GetConverted(column, row, out, [](std::u16string_view text) {
        return text.empty() ? 0.0 : ParseLeadingDouble(text);
    });
}

bool ExcelXmlReader::GetFloat(std::string_view column, float& out, int32_t row) const {
    return GetConverted(column, row, out, [](std::u16string_view text) {
        return static_cast<float>(text.empty() ? 0.0 : ParseLeadingDouble(text));
    });
}
