/*
 * Turns the battlefield ini text into a list of map numbers and level ranges. LoadBattleFieldList
 * fetches the text and hands it to ReadBattleFieldList, which does the parsing.
 */
#include "ui/character/status_mini_bar_battlefield.h"

#include <algorithm>
#include <string>

#include "asset/asset_access.h"
#include "corelibs/qzcommon/command.h"

namespace {

// The file is a few hundred bytes; anything far larger is not it.
constexpr uint64_t kMaxFileSize = 1 << 20;

}  // namespace

std::vector<BATTLEFIELD_INFO> ReadBattleFieldList(const char* text, size_t length) {
    std::vector<BATTLEFIELD_INFO> list;
    qzCommand ini;
    ini.Parse(text, length);
    const size_t sections = ini.GetSections().size();
    const int count = ini.GetInt("BATTLEFIELD_COUNT", "BATTLEFIELD_INFO", 0);
    // The section total caps the count: a count of 5 with three sections gives three entries.
    // Numbering starts at 1, and a missing numbered section still adds an entry of zeros.
    const size_t wanted = count > 0 ? std::min(static_cast<size_t>(count), sections) : 0;
    list.reserve(wanted);
    for (size_t i = 1; i <= wanted; ++i) {
        const std::string section = "BATTLEFIELD_" + std::to_string(i);
        BATTLEFIELD_INFO entry;
        entry.mapNo = ini.GetInt("MAP_NO", section, 0);
        entry.levelMin = ini.GetInt("LEVEL_MIN", section, 0);
        entry.levelMax = ini.GetInt("LEVEL_MAX", section, 0);
        list.push_back(entry);
    }
    return list;
}

bool LoadBattleFieldList(std::vector<BATTLEFIELD_INFO>& out) {
    // Clearing first ensures a failed read leaves no old entries behind.
    out.clear();
    std::string text;
    if (!ReadAssetText(kBattleFieldListFile, text, kMaxFileSize)) {
        return false;
    }
    out = ReadBattleFieldList(text.data(), text.size());
    return true;
}
