// Reading the message files into the two tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/settings/country.h"
#include "asset/asset_access.h"
#include "asset/read_asset.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/core/code_page.h"
#include "platform/window/main_window.h"
#include "platform/window/message_box.h"
#include "platform/window/message_queue.h"
#include "tables/text/quoted_string.h"
#include "tables/text/system_message.h"

namespace {

constexpr size_t kLineUnits = 2048;

// What differs between the two loads. folderFormat must keep exactly one %s, for the country code,
// and readFailedIdFormat exactly one %d, for the id.
struct TableFile {
    SystemMessageTable& table;
    const char* folderFormat;
    const char* notFoundText;
    const char* readFailedIdFormat;
    const char* readFailedText;
};

plat::WindowHandle MainWindowHandle() {
    plat::MainWindow* window = plat::GetMainWindow();
    return window != nullptr ? window->Handle() : plat::WindowHandle{};
}

void ShowError(const std::string& text) {
    plat::ShowMessageBox(MainWindowHandle(), text, "ERROR", plat::message_box::Ok);
}

bool IsFormatBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The line's leading decimal number as "%d" reads it; false when there is none.
bool ReadLeadingId(const char* text, int32_t& id) {
    while (IsFormatBlank(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    if (*text < '0' || *text > '9') {
        return false;
    }
    // Unsigned arithmetic lets a long number wrap instead of overflowing a signed type: 4294967296
    // gives 0, and 4294967295 becomes -1, which ReadLines skips.
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10u + static_cast<uint32_t>(*text - '0');
    }
    id = static_cast<int32_t>(negative ? 0u - value : value);
    return true;
}

// Stores one entry per usable line; what was stored stays when reading stops early. The ANSI form
// decides whether a line counts and under which id, while the wide text is parsed from the line
// itself and so loses nothing to the code page.
void ReadLines(VelmorAsset::Reader::Base* reader, const TableFile& file) {
    char16_t bom[1];
    VelmorAsset::ReadAsset(reader, bom, 2);  // the byte-order mark, not checked

    char16_t line[kLineUnits];
    char text[kLineUnits];
    char16_t wideText[kLineUnits];
    for (;;) {
        std::memset(line, 0, sizeof line);
        if (VelmorAsset::ReadAssetLineW(reader, line, kLineUnits) == nullptr) {
            return;  // also a last line without a line feed
        }
        const std::string ansi = plat::Utf16ToAnsi(line);
        // Two-byte characters can make the ANSI form longer than the line: 1100 of them take 2200
        // bytes. Such a line ends the whole load, not just its own entry.
        if (ansi.size() + 1 >= kLineUnits) {
            return;
        }
        if (ansi.compare(0, 2, "//") == 0) {
            continue;
        }
        int32_t id = 0;
        if (!ReadLeadingId(ansi.c_str(), id) || id == -1) {
            continue;
        }

        // Emptied first, so that when the parser writes nothing the line is seen as empty and does
        // not inherit the text of the line before.
        text[0] = 0;
        ParseQuotedString(text, ansi.c_str());
        // An empty text is reported but still stored. FindAnsi then returns an empty string
        // instead of null, and GetMsg shows its error text without logging the id as missing.
        if (text[0] == 0) {
            char message[64];
            std::snprintf(message, sizeof message, file.readFailedIdFormat, id);
            ShowError(message);
        }

        wideText[0] = 0;
        ParseQuotedStringW(wideText, line);
        if (wideText[0] == 0) {
            ShowError(file.readFailedText);
        }
        // A repeated id replaces the earlier entry, so the last line with it wins.
        file.table.Set(id, text, wideText);
    }
}

// Empties the table before anything can fail, so a failed load leaves neither texts nor a source,
// and lookups then log no missing ids for it.
void LoadTable(const TableFile& file) {
    file.table.Clear();
    char path[128];
    std::snprintf(path, sizeof path, file.folderFormat, GetCountryCode().c_str());

    VelmorAsset::ReaderHolder reader;
    bool damaged = false;
    if (VelmorAsset::DataContainer* container = GetMountedContainer()) {
        try {
            reader = container->OpenReader(path);
        } catch (const std::exception& failure) {
            VelmorAsset::ReportAssetFailure(path, failure);
            damaged = true;
        }
    }
    if (!reader) {
        // A file the archive holds but cannot deliver is damaged, not missing; either way the
        // box names it.
        if (damaged) {
            ShowError(std::string(path) + " is damaged and cannot be read");
        } else {
            qzReportMissingFile(path);
            ShowError(std::string(file.notFoundText) + " (" + path + ")");
        }
        // At start-up the main window does not exist yet and nothing is closed.
        if (const plat::WindowHandle window = MainWindowHandle()) {
            plat::MainMessageQueue().Post(window, plat::kMsgClose);
        }
        return;
    }
    // Set before the lines are read: a file that opens but yields no entries still counts as read,
    // and ids missing from it are logged under this path.
    file.table.SetSource(path);
    ReadLines(reader.get(), file);
    ReleaseAssetReader(reader);
}

}  // namespace

// The indexes point into the strings of the maps, so they must go with them. Empty indexes match
// empty maps, hence nothing is stale.
void SystemMessageTable::Clear() {
    m_ansi.clear();
    m_wide.clear();
    m_source.clear();
    m_ansiIndex.clear();
    m_wideIndex.clear();
    m_indexStale = false;
}

// Only marks the indexes as stale, so a load of many lines pays for one rebuild at the next
// lookup. Replacing a text can invalidate a pointer that a lookup returned earlier for that id.
void SystemMessageTable::Set(int32_t id, std::string ansi, std::u16string wide) {
    m_ansi[id] = std::move(ansi);
    m_wide[id] = std::move(wide);
    m_indexStale = true;
}

void SystemMessageTable::Set(int32_t id, std::u16string_view text) {
    Set(id, plat::Utf16ToAnsi(text), std::u16string(text));
}

// Runs from const lookups and fills both indexes in the order of the maps; FindInIndex needs that
// order to be ascending by id.
void SystemMessageTable::BuildIndex() const {
    m_ansiIndex.clear();
    m_wideIndex.clear();
    m_ansiIndex.reserve(m_ansi.size());
    m_wideIndex.reserve(m_wide.size());
    for (const auto& [id, text] : m_ansi) {
        m_ansiIndex.emplace_back(id, text.c_str());
    }
    for (const auto& [id, text] : m_wide) {
        m_wideIndex.emplace_back(id, text.c_str());
    }
    m_indexStale = false;
}

namespace {

template <typename Ch>
const Ch* FindInIndex(const std::vector<std::pair<int32_t, const Ch*>>& index, int32_t id) {
    // Finds the first id not below the wanted one, which may be another: with 1, 4 and 9 stored, 5
    // lands on 9 and the check turns it into null.
    const auto found = std::lower_bound(
        index.begin(), index.end(), id,
        [](const std::pair<int32_t, const Ch*>& entry, int32_t key) { return entry.first < key; });
    return found != index.end() && found->first == id ? found->second : nullptr;
}

}  // namespace

const char* SystemMessageTable::FindAnsi(int32_t id) const {
    if (m_indexStale) {
        BuildIndex();
    }
    return FindInIndex(m_ansiIndex, id);
}

const char16_t* SystemMessageTable::FindWide(int32_t id) const {
    if (m_indexStale) {
        BuildIndex();
    }
    return FindInIndex(m_wideIndex, id);
}

SystemMessageTable& SystemMessages() {
    static SystemMessageTable table;
    return table;
}

SystemMessageTable& SystemMessages2() {
    static SystemMessageTable table;
    return table;
}

void LoadSystemMessages() {
    LoadTable({SystemMessages(), "data/SystemMessage/%s.txt", "SystemMessage Not Found!!!",
               "sysmsg-uni.txt Read Failed!!! : %d", "sysmsg-uni.txt Read Failed!!!"});
}

void LoadSystemMessages2() {
    LoadTable({SystemMessages2(), "data/SystemMessage2/%s.txt", "SystemMessage2 Not Found!!!",
               "sysmsg2-uni.txt Read Failed!!! : %d", "sysmsg2-uni.txt Read Failed!!!"});
}

void FreeSystemMessages() {
    SystemMessages().Clear();
    SystemMessages2().Clear();
}
