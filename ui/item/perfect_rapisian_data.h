#pragma once
// What the perfect lapisian mix reads from data/PRU.ini: the call item whose use opens the window
// ([CALL_PRU_ITEM] TYPE, TYPEID), the level groups with the number of lapisians a mix needs
// ([LEVEL_GROUP] COUNT, MAXLEVEL, GROUPk; [NEED_COUNT] GROUPk) and the material ranges
// ([MATERIAL_LIST] COUNT, WEAPON_START_TYPEk, WEAPON_START_TYPEIDk, ARMOR_START_TYPEk,
// ARMOR_START_TYPEIDk), k from 1. Every value is a decimal number; a missing key reads as 0.

#include <cstddef>
#include <cstdint>
#include <vector>

struct PRU_LEVEL_GROUP {
    int32_t lowestLevel = 0;
    int32_t need = 0;

    friend bool operator==(const PRU_LEVEL_GROUP&, const PRU_LEVEL_GROUP&) = default;
};

// Two ranges of MAXLEVEL type ids each: the weapon lapisians and the armor lapisians.
struct PRU_MATERIAL_RANGE {
    int32_t weaponType = 0;
    int32_t weaponStart = 0;
    int32_t armorType = 0;
    int32_t armorStart = 0;

    friend bool operator==(const PRU_MATERIAL_RANGE&, const PRU_MATERIAL_RANGE&) = default;
};

struct PERFECT_MIX_DATA {
    int32_t callType = 255;
    int32_t callTypeId = 255;
    int32_t maxLevel = 0;
    std::vector<PRU_LEVEL_GROUP> groups;     // in file order
    std::vector<PRU_MATERIAL_RANGE> ranges;  // in file order

    friend bool operator==(const PERFECT_MIX_DATA&, const PERFECT_MIX_DATA&) = default;
};

inline constexpr const char* kPerfectMixFile = "data/PRU.ini";

// The file's values. A count below 1 means none, and the groups and ranges never outnumber the
// keys their section holds, so a damaged count cannot make the lists run away.
PERFECT_MIX_DATA ReadPerfectMixData(const char* text, size_t length);
// Reads the file through the asset archive; false (out as constructed) when it cannot be read.
bool LoadPerfectMixData(PERFECT_MIX_DATA& out);
