#pragma once
// The battlefield list file (data/BattleFieldMoveInfo_Client.ini) for tests, the fuzz seeds and
// demo data: [BATTLEFIELD_INFO] with the count, then one [BATTLEFIELD_<n>] per entry.
//   WriteBattleFieldIni({{36, 1, 30}, {40, 31, 60}})

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writers/ini_writer.h"

namespace velmor::test {

struct BattleFieldRow {
    int32_t mapNo = 0;
    int32_t levelMin = 0;
    int32_t levelMax = 0;
};

// The file's text; `count`, when given, stands as the count line's value instead of the
// number of rows (a count that disagrees with the sections, or one that is no number).
inline std::string WriteBattleFieldIni(const std::vector<BattleFieldRow>& rows,
                                       std::optional<std::string> count = std::nullopt) {
    IniWriter ini;
    ini.Section("BATTLEFIELD_INFO")
        .Key("BATTLEFIELD_COUNT", count ? *count : std::to_string(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        ini.Section("BATTLEFIELD_" + std::to_string(i + 1))
            .Key("MAP_NO", std::to_string(rows[i].mapNo))
            .Key("LEVEL_MIN", std::to_string(rows[i].levelMin))
            .Key("LEVEL_MAX", std::to_string(rows[i].levelMax));
    }
    return ini.Text();
}

}  // namespace velmor::test
