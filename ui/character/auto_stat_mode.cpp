// Reading the recommended weights of the automatic stat distribution.

#include "ui/character/auto_stat_mode.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

#include "asset/asset_access.h"
#include "corelibs/qzcommon/command.h"

namespace {

// The file is a few hundred bytes.
constexpr uint64_t kMaxFileSize = 1 << 20;

// The position in this list is the table's first index and the position in kJobs its second, so
// reordering either one moves the weights to other rows.
constexpr const char* kModes[kAutoStatModes] = {"EASY", "NORMAL", "HARD", "ULTI"};
constexpr const char* kJobs[kAutoStatJobs] = {"ATTACK_FIGHTER", "DEFENSE_FIGHTER",
                                              "PATROL_ROGUE",   "SHOOT_ROGUE",
                                              "ATTACK_MAGE",    "DEFENSE_MAGE"};

// Leading blanks, a sign and digits, as atoi reads them; saturates instead of overflowing.
int32_t ReadNumber(const char* begin, const char* end) {
    const char* p = begin;
    while (p < end && std::isspace(static_cast<unsigned char>(*p)) != 0) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // One more than the largest int32_t, so that the magnitude of -2147483648 still fits before
    // the sign is applied.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        // Capping after each digit keeps the next multiplication far inside 64 bits: "99999999999"
        // sticks at 2147483648 and the final clamp makes it 2147483647.
        value = std::min<int64_t>(value * 10 + (*p - '0'), kLimit);
    }
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

AutoStatRow ParseAutoStatValue(const char* text, size_t length) {
    AutoStatRow row{};
    const char* p = text;
    const char* end = text + std::min(length, kAutoStatValueBytes);
    // p may equal end, for empty text or after a trailing comma; that reads as one more number, 0.
    for (int n = 0; n < kAutoStatValues && p != nullptr && p <= end; ++n) {
        const char* comma = std::find(p, end, ',');
        // The position in the text is mapped to a stat: "10,20,30,40,50,60" is stored as {10, 50,
        // 20, 30, 60, 40}.
        row[static_cast<size_t>(kAutoStatLabelOrder[n])] = ReadNumber(p, comma);
        // A null p marks that the last number has been read; end itself cannot, since it still
        // stands for an empty number.
        p = comma == end ? nullptr : comma + 1;
    }
    return row;
}

void ReadAutoStatModes(const char* text, size_t length, AutoStatTable& table) {
    qzCommand file;
    file.Parse(text, length);
    for (int mode = 0; mode < kAutoStatModes; ++mode) {
        for (int job = 0; job < kAutoStatJobs; ++job) {
            // The job is the key and the mode the section.
            const std::string value = file.GetString(kJobs[job], kModes[mode]);
            table[static_cast<size_t>(mode)][static_cast<size_t>(job)] =
                ParseAutoStatValue(value.data(), value.size());
        }
    }
}

bool LoadAutoStatModes(AutoStatTable& table) {
    std::string text;
    if (!ReadAssetText(kAutoStatModeFile, text, kMaxFileSize)) {
        return false;
    }
    ReadAutoStatModes(text.data(), text.size(), table);
    return true;
}

AutoStatRow RecommendedWeights(const AutoStatTable& table, int32_t mode, int32_t job) {
    if (mode < 0 || mode >= kAutoStatModes || job < 0 || job >= kAutoStatJobs) {
        return AutoStatRow{};
    }
    return table[static_cast<size_t>(mode)][static_cast<size_t>(job)];
}
