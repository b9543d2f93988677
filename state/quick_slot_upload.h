#pragma once
// The quick-slot layout as the server keeps it: 9-byte records {value 0, bar, position, kind,
// reference}, one per used entry and one page record, built by CGameData::SendQuickSlotLayout.

#include <cstdint>
#include <vector>

class CGameData;

inline constexpr int kQuickSlotRecordBytes = 9;

struct QUICKSLOT_RECORD {
    uint8_t bar = 0;       // 0..4 main pages, 10..13 revolver bars, 100 potions, 21+ the pages
    uint8_t position = 0;  // in the bar; the page record's second page
    uint8_t kind = 0;      // 100 a skill, else the item's bag; 255 the page record
    uint16_t reference = 0;
};

// The records of the layout in upload order, each (bar, position) once (the first kept), at
// most 255 (the count is one byte). Moves the skill vector's cursor.
std::vector<QUICKSLOT_RECORD> BuildQuickSlotLayout(CGameData& game);
// The records laid out for the wire: 9 bytes each.
std::vector<uint8_t> PackQuickSlotLayout(const std::vector<QUICKSLOT_RECORD>& records);
