#pragma once
// The gamble area's reply record: the handler of each gamble answer stores it here and sets its
// kind; the gambler window and the gamble scene poll the kind every frame, and clear it before
// each request. Fields an answer does not carry keep their values. Main thread only.

#include <cstddef>
#include <cstdint>

struct GAMBLE_REPLY {
    int32_t kind = 0;  // 0 none, 1..9 the last answer
    uint8_t valueA = 0;
    uint8_t valueB = 0;
    uint8_t symbols[9] = {};  // the slot game's nine symbols
    uint8_t valueC = 0;
    uint32_t amount = 0;
    uint32_t secondAmount = 0;
    // The table the gambler window reserved (0..6); no answer sets it.
    int32_t dealerRow = 0;
};

inline constexpr size_t kGambleTables = 7;

// The bet unit of each of the seven tables, as seven little-endian 32-bit amounts; the server's
// list replaces the defaults.
struct GAMBLE_TABLE {
    uint8_t bytes[kGambleTables * 4] = {
        0x64, 0x00, 0, 0,  // 100
        0x2C, 0x01, 0, 0,  // 300
        0xF4, 0x01, 0, 0,  // 500
        0xE8, 0x03, 0, 0,  // 1000
        0xDC, 0x05, 0, 0,  // 1500
        0xD0, 0x07, 0, 0,  // 2000
        0xB8, 0x0B, 0, 0,  // 3000
    };
};

// The bet unit of table `row`; 0 for a row past the seven.
inline uint32_t GambleBetAmount(const GAMBLE_TABLE& table, size_t row) {
    if (row >= kGambleTables) {
        return 0;
    }
    const uint8_t* b = table.bytes + row * 4;
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

extern GAMBLE_REPLY g_GambleReply;
extern GAMBLE_TABLE g_GambleTable;
