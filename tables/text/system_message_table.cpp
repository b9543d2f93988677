// Reading the message files into the two tables.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/settings/country.h"
#include "asset/asset_access.h"
#include "asset/read_asset.h"
#include "asset/readers.h"
#include "platform/core/code_page.h"
#include "platform/window/main_window.h"
#include "platform/window/message_box.h"
#include "platform/window/message_queue.h"
#include "tables/text/quoted_string.h"
#include "tables/text/system_message.h"

namespace {

constexpr size_t kLineUnits = 2048;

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

void ShowError(const char* text) {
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
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10u + static_cast<uint32_t>(*text - '0');
    }
    id = static_cast<int32_t>(negative ? 0u - value : value);
    return true;
}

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

        text[0] = 0;
        ParseQuotedString(text, ansi.c_str());
        if (text[0] == 0) {
            char message[64];
            std::snprintf(message, sizeof message, file.readFailedIdFormat, id);
            ShowError(message);
        }
        file.table.ansi[id] = text;

        wideText[0] = 0;
        ParseQuotedStringW(wideText, line);
        if (wideText[0] == 0) {
            ShowError(file.readFailedText);
        }
        file.table.wide[id] = wideText;
    }
}

void LoadTable(const TableFile& file) {
    file.table.Clear();
    char path[128];
    std::snprintf(path, sizeof path, file.folderFormat, GetCountryCode().c_str());

    VelmorAsset::ReaderHolder reader;
    if (VelmorAsset::DataContainer* container = GetMountedContainer()) {
        try {
            reader = container->OpenReader(path);
        } catch (const std::exception& failure) {
            VelmorAsset::ReportAssetFailure(path, failure);
        }
    }
    if (!reader) {
        ShowError(file.notFoundText);
        // At start-up the main window does not exist yet and nothing is closed.
        if (const plat::WindowHandle window = MainWindowHandle()) {
            plat::MainMessageQueue().Post(window, plat::kMsgClose);
        }
        return;
    }
    ReadLines(reader.get(), file);
    ReleaseAssetReader(reader);
}

}  // namespace

void SystemMessageTable::Clear() {
    ansi.clear();
    wide.clear();
}

void SystemMessageTable::Set(int32_t id, std::u16string_view text) {
    ansi[id] = plat::Utf16ToAnsi(text);
    wide[id] = std::u16string(text);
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
