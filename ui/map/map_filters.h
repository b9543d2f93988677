#pragma once
// The sixteen filter checks of the map board: which markers the board and the radar show. The
// board's check boxes edit them; the radar reads them (those marked for it). They are kept in
// CONFIG.INI, section "MapFilterState", keys "FILTER_CHECK_00".."FILTER_CHECK_15", "TRUE" or
// "FALSE".

#include <array>
#include <cstdint>
#include <string>

inline constexpr int32_t kMapFilterCount = 16;

enum MapFilterCheck : int32_t {
    kFilterPotion = 0,         // potion sellers (type-1 function types 4, 50, 51)
    kFilterWarehouse = 1,      // type-6 NPCs
    kFilterBlacksmith = 2,     // type-3 NPCs
    kFilterPortal = 3,         // type-2 NPCs
    kFilterQuestLow = 4,       // quest starts more than 5 levels below the player
    kFilterQuestTargets = 5,   // the quest tracker's target areas
    kFilterMonsterLow = 6,     // monster areas at or up to 3 levels below the player
    kFilterMonsterHigh = 7,    // monster areas up to 3 levels above
    kFilterMiscellaneous = 8,  // function type 3
    kFilterWeapon = 9,         // function type 1
    kFilterArmour = 10,        // function type 2
    kFilterEventNpc = 11,      // function type 9
    kFilterQuestStart = 12,    // quest starts not under check 4
    kFilterQuestEnd = 13,
    kFilterMainQuest = 14,     // the red second mark of a main-quest start
    kFilterEventAreas = 15,    // the event tracker's targets and the running events' areas
};

struct MapFilterSet {
    std::array<bool, kMapFilterCount> on{};
    bool IsOn(int32_t check) const {
        return check >= 0 && check < kMapFilterCount && on[static_cast<size_t>(check)];
    }
};

// The checks' value when CONFIG.INI lacks the key.
bool MapFilterDefault(int32_t check);
// Whether the radar also filters its markers by the check.
bool MapFilterAppliesToRadar(int32_t check);
MapFilterSet DefaultMapFilters();

// The program's set: the map board loads, edits and saves it; the radar reads it.
MapFilterSet& MapFilters();

// Each check is on exactly when its key reads "TRUE" (case-sensitive); a missing key takes the
// default.
MapFilterSet LoadMapFilterStates(const std::string& iniPath);
void SaveMapFilterStates(const MapFilterSet& filters, const std::string& iniPath);

// Facility marker kinds (0 potion .. 7 event) and the check of each; -1 for another kind.
int32_t FacilityFilterCheck(int32_t kind);
