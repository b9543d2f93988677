/*
 * Holds the on/off state of the map filters and moves it to and from an INI file. One table gives
 * each check its default and its radar flag, and the defaults fill both the shared set and keys
 * missing from the file. Loading returns a new set and leaves the shared one alone, so the caller
 * must assign it to MapFilters().
 */
#include "ui/map/map_filters.h"

#include <cstdio>

#include "platform/core/ini_file.h"

namespace {

constexpr const char* kSection = "MapFilterState";
// A value no profile line can hold, to tell a missing key from an empty one.
constexpr const char* kMissing = "\x01";

struct FilterRow {
    bool defaultOn;
    bool radar;
};
// Indexed by MapFilterCheck, so the rows must keep the enum's order: row 4 is off by default but
// applies to the radar.
constexpr FilterRow kRows[kMapFilterCount] = {
    {true, true},   {true, true},  {true, true},   {true, true},  {false, true}, {true, false},
    {false, false}, {false, false}, {false, true}, {false, true}, {false, true}, {true, true},
    {false, true},  {true, true},  {true, false},  {true, false},
};

std::string KeyOf(int32_t check) {
    char key[32];
    std::snprintf(key, sizeof key, "FILTER_CHECK_%02d", check);
    return key;
}

}  // namespace

bool MapFilterDefault(int32_t check) {
    return check >= 0 && check < kMapFilterCount && kRows[check].defaultOn;
}

bool MapFilterAppliesToRadar(int32_t check) {
    return check >= 0 && check < kMapFilterCount && kRows[check].radar;
}

MapFilterSet DefaultMapFilters() {
    MapFilterSet set;
    for (int32_t i = 0; i < kMapFilterCount; ++i) {
        set.on[static_cast<size_t>(i)] = MapFilterDefault(i);
    }
    return set;
}

MapFilterSet& MapFilters() {
    static MapFilterSet set = DefaultMapFilters();
    return set;
}

MapFilterSet LoadMapFilterStates(const std::string& iniPath) {
    MapFilterSet set;
    for (int32_t i = 0; i < kMapFilterCount; ++i) {
        const std::string value = plat::IniReadString(iniPath, kSection, KeyOf(i), kMissing, 260);
        // An existing key with an empty value or "true" turns the check off; only an absent one
        // takes the default.
        set.on[static_cast<size_t>(i)] = value == kMissing ? MapFilterDefault(i) : value == "TRUE";
    }
    return set;
}

void SaveMapFilterStates(const MapFilterSet& filters, const std::string& iniPath) {
    for (int32_t i = 0; i < kMapFilterCount; ++i) {
        plat::IniWriteString(iniPath, kSection, KeyOf(i), filters.IsOn(i) ? "TRUE" : "FALSE");
    }
}

int32_t FacilityFilterCheck(int32_t kind) {
    // Ordered by facility kind, not by check number: kind 1 gives check 3.
    static constexpr int32_t kChecks[] = {kFilterPotion,  kFilterPortal,      kFilterWarehouse,
                                          kFilterBlacksmith, kFilterWeapon,   kFilterArmour,
                                          kFilterMiscellaneous, kFilterEventNpc};
    return kind >= 0 && kind < 8 ? kChecks[kind] : -1;
}
