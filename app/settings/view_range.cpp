/*
 * Keeps one distance table in g_Settings, indexed by kind, which start-up fills whole and a range
 * level then partly overwrites. GetViewDistance applies g_WorldViewLimit at each call, so a new
 * map or flag takes effect without refilling the table.
 */
#include "app/settings/view_range.h"

#include "app/settings/settings.h"

WorldViewLimit g_WorldViewLimit;

namespace {

struct RangeLevel {
    float far;       // kind 0
    float fogStart;  // kind 1
    float fogEnd;    // kind 2
    float kind4;
    float kind5;
    float kinds6And8;
};

constexpr RangeLevel kRangeLevels[] = {
    {200, 150, 200, 200, 80, 60},    // LOW
    {300, 200, 300, 250, 100, 80},   // MIDDLE
    {400, 200, 400, 350, 150, 100},  // HIGH
};

constexpr float kFixedKind3 = 400;
constexpr float kOtherKind = 50;

}  // namespace

bool IsViewLimitLiftedMap(int32_t mapId) {
    return mapId == 39 || mapId == 40 || mapId == 60 || mapId == 81;
}

void SetStartupViewDistances() {
    float* table = g_Settings.m_ViewDistance;
    table[0] = 400;
    table[1] = 200;
    table[2] = 400;
    table[3] = kFixedKind3;
    table[4] = 350;
    table[5] = 150;
    table[6] = 90;
    table[7] = 10;
    table[8] = 90;
}

void SetViewRange(int32_t level) {
    if (level < 0 || level > 2) {
        return;
    }
    const RangeLevel& values = kRangeLevels[level];
    float* table = g_Settings.m_ViewDistance;
    // Kinds 3 and 7 are left out, so they keep the 400 and 10 that SetStartupViewDistances gave
    // them.
    table[0] = values.far;
    table[1] = values.fogStart;
    table[2] = values.fogEnd;
    table[4] = values.kind4;
    table[5] = values.kind5;
    table[6] = values.kinds6And8;
    table[8] = values.kinds6And8;
}

float GetViewDistance(int32_t kind) {
    const float* table = g_Settings.m_ViewDistance;
    // The flag alone is not enough: with it set, map 39 still gets the full distances, while map
    // 38 is limited.
    const bool limited =
        g_WorldViewLimit.m_bViewLimit != 0 && !IsViewLimitLiftedMap(g_WorldViewLimit.m_nMapId);
    switch (kind) {
        case 1:
        case 2:
        case 7:
            // Fog start, fog end and kind 7 ignore the world's limit.
            return table[kind];
        case 0:
        case 4:
            return limited ? 100 : table[kind];
        case 3:
            return limited ? 100 : kFixedKind3;
        case 5:
        case 6:
        case 8:
            return limited ? 50 : table[kind];
        default:
            // Above 8, and negative kinds too: never an index outside the table.
            return kOtherKind;
    }
}
