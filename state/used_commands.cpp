// The game master's command history and the file it is kept in:
//   [INFO]   TotalCount=<entries>
//   [ITEM0]  COUNT=<uses>  STR=<command text>   ... up to ITEM<TotalCount - 1>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "corelibs/qzcommon/file_problem.h"
#include "platform/core/ini_file.h"
#include "platform/core/path.h"
#include "state/game_data.h"

namespace {

// The text of a command is read with a buffer of this many bytes, terminator included.
constexpr size_t kCommandTextBuffer = 260;

// The item number of a section named "ITEM<n>" (any case; n written as "%d" writes it), or -1.
long long ItemNumber(std::string_view name) {
    if (name.size() <= 4) {
        return -1;
    }
    static constexpr std::string_view kPrefix = "ITEM";
    for (size_t i = 0; i < kPrefix.size(); ++i) {
        const char c = name[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kPrefix[i]) {
            return -1;
        }
    }
    const std::string_view digits = name.substr(kPrefix.size());
    if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) {
        return -1;
    }
    long long n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return -1;
    }
    return n;
}

void SortByUseCount(std::vector<USED_COMMAND>& commands) {
    std::stable_sort(
        commands.begin(), commands.end(),
        [](const USED_COMMAND& a, const USED_COMMAND& b) { return a.count > b.count; });
}

// The item numbers below `total` whose sections the file holds, ascending, each once. Reading
// the section headers first keeps a damaged count (two thousand million, say) from costing a
// lookup per number that names no section.
std::vector<int> ItemSectionsBelow(const std::string& path, int total) {
    std::vector<int> numbers;
    for (const std::string& name : plat::IniSectionNames(path)) {
        const long long number = ItemNumber(name);
        if (number >= 0 && number < total) {
            numbers.push_back(static_cast<int>(number));
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

}  // namespace

std::string CGameData::DefaultUsedCommandFile() {
    return plat::ProgramDirectory() + "UsedCommand.ini";
}

void CGameData::LoadUsedCommands() {
    const int total = plat::IniReadInt(m_UsedCommandFile, "INFO", "TotalCount", 0);
    if (total == 0) {
        return;
    }
    m_UsedCommands.clear();
    for (const int number : ItemSectionsBelow(m_UsedCommandFile, total)) {
        const std::string section = "ITEM" + std::to_string(number);
        const int count = plat::IniReadInt(m_UsedCommandFile, section, "COUNT", 0);
        std::string text =
            plat::IniReadString(m_UsedCommandFile, section, "STR", "", kCommandTextBuffer);
        if (count != 0 && !text.empty()) {
            m_UsedCommands.push_back({std::move(text), count});
        }
    }
    SortByUseCount(m_UsedCommands);
}

void CGameData::RecordUsedCommand(const std::string& text) {
    if (m_IsGameMaster == 0) {
        return;
    }
    const auto it = std::find_if(m_UsedCommands.begin(), m_UsedCommands.end(),
                                 [&text](const USED_COMMAND& c) { return c.text == text; });
    if (it != m_UsedCommands.end()) {
        ++it->count;
    } else {
        m_UsedCommands.push_back({text, 1});
    }
    SortByUseCount(m_UsedCommands);
    SaveUsedCommands();
}

void CGameData::FindUsedCommands(const std::string& fragment,
                                 std::vector<USED_COMMAND>& out) const {
    if (m_IsGameMaster == 0) {
        return;
    }
    for (const USED_COMMAND& command : m_UsedCommands) {
        if (command.text.find(fragment) != std::string::npos) {
            out.push_back(command);
        }
    }
}

void CGameData::SaveUsedCommands() const {
    if (m_IsGameMaster == 0 || m_UsedCommands.empty()) {
        return;
    }
    const std::string& path = m_UsedCommandFile;
    bool written =
        plat::IniWriteString(path, "INFO", "TotalCount", std::to_string(m_UsedCommands.size()));
    for (size_t i = 0; written && i < m_UsedCommands.size(); ++i) {
        const std::string section = "ITEM" + std::to_string(i);
        written =
            plat::IniWriteString(path, section, "COUNT", std::to_string(m_UsedCommands[i].count)) &&
            plat::IniWriteString(path, section, "STR", m_UsedCommands[i].text);
    }
    if (!written) {
        // The history stays in memory; the game goes on without its file.
        qzReportFileProblem(path, "the command history could not be written");
    }
}
