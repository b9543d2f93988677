#pragma once
// The battlefield list the status minibar keeps for the PvP zone move window:
// data/BattleFieldMoveInfo_Client.ini, [BATTLEFIELD_INFO] BATTLEFIELD_COUNT = n and sections
// [BATTLEFIELD_1] .. [BATTLEFIELD_n] with MAP_NO, LEVEL_MIN and LEVEL_MAX (each 0 when missing).

#include <cstddef>
#include <cstdint>
#include <vector>

struct BATTLEFIELD_INFO {
    int32_t mapNo = 0;  // its user reads it as a 16-bit map id
    int32_t levelMin = 0;
    int32_t levelMax = 0;

    friend bool operator==(const BATTLEFIELD_INFO&, const BATTLEFIELD_INFO&) = default;
};

inline constexpr const char* kBattleFieldListFile = "data/BattleFieldMoveInfo_Client.ini";

// The entries of the text, in order. A count below 0 reads as 0, and the list never holds more
// entries than the text has sections, so a damaged count cannot make it run away.
std::vector<BATTLEFIELD_INFO> ReadBattleFieldList(const char* text, size_t length);
// Reads the file through the asset archive into `out`; false (out empty) when it cannot be read.
bool LoadBattleFieldList(std::vector<BATTLEFIELD_INFO>& out);
