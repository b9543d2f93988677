#pragma once
// The perfect lapisian mix file (data/PRU.ini) for tests, the fuzz seeds and demo data: the call
// item, the level groups (lowest level and need) and the material ranges, in the order the
// reader takes them.
//   WritePruIni({.callType = 100, .callTypeId = 7, .maxLevel = 10,
//                .groups = {{10, 3}, {1, 5}}, .ranges = {{95, 1, 95, 101}}})

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/writers/ini_writer.h"

namespace velmor::test {

struct PruGroup {
    int32_t lowestLevel = 0;
    int32_t need = 0;
};

struct PruRange {
    int32_t weaponType = 0;
    int32_t weaponStart = 0;
    int32_t armorType = 0;
    int32_t armorStart = 0;
};

struct PruFile {
    int32_t callType = 0;
    int32_t callTypeId = 0;
    int32_t maxLevel = 0;
    std::vector<PruGroup> groups;
    std::vector<PruRange> ranges;
    // When given, the count lines' values instead of the numbers of groups and ranges.
    std::optional<std::string> groupCount = std::nullopt;
    std::optional<std::string> rangeCount = std::nullopt;
};

inline std::string WritePruIni(const PruFile& file) {
    IniWriter ini;
    ini.Section("CALL_PRU_ITEM")
        .Key("TYPE", std::to_string(file.callType))
        .Key("TYPEID", std::to_string(file.callTypeId));
    ini.Section("LEVEL_GROUP")
        .Key("COUNT", file.groupCount ? *file.groupCount : std::to_string(file.groups.size()))
        .Key("MAXLEVEL", std::to_string(file.maxLevel));
    for (size_t k = 0; k < file.groups.size(); ++k) {
        ini.Key("GROUP" + std::to_string(k + 1), std::to_string(file.groups[k].lowestLevel));
    }
    ini.Section("NEED_COUNT");
    for (size_t k = 0; k < file.groups.size(); ++k) {
        ini.Key("GROUP" + std::to_string(k + 1), std::to_string(file.groups[k].need));
    }
    ini.Section("MATERIAL_LIST")
        .Key("COUNT", file.rangeCount ? *file.rangeCount : std::to_string(file.ranges.size()));
    for (size_t k = 0; k < file.ranges.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        ini.Key("WEAPON_START_TYPE" + n, std::to_string(file.ranges[k].weaponType))
            .Key("WEAPON_START_TYPEID" + n, std::to_string(file.ranges[k].weaponStart))
            .Key("ARMOR_START_TYPE" + n, std::to_string(file.ranges[k].armorType))
            .Key("ARMOR_START_TYPEID" + n, std::to_string(file.ranges[k].armorStart));
    }
    return ini.Text();
}

}  // namespace velmor::test
