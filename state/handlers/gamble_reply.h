#pragma once
// The gamble area's reply record: the handler of each gamble answer stores it here and sets its
// kind; the gamble scene polls the kind every frame, acts on it and clears it. Fields an answer
// does not carry keep their values. Main thread only.

#include <cstdint>

struct GAMBLE_REPLY {
    int32_t kind = 0;  // 0 none, 1..9 the last answer
    uint8_t valueA = 0;
    uint8_t valueB = 0;
    uint8_t symbols[9] = {};  // the slot game's nine symbols
    uint8_t valueC = 0;
    uint32_t amount = 0;
    uint32_t secondAmount = 0;
};

// The table the gamble scene shows: three 64-bit values and a 32-bit value, as sent.
struct GAMBLE_TABLE {
    uint8_t bytes[28] = {};
};

extern GAMBLE_REPLY g_GambleReply;
extern GAMBLE_TABLE g_GambleTable;
