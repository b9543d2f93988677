#pragma once
// A recent notice: the chat log builds it, the game state's list owns it and the interface shows
// it for ten seconds after its time.

#include <cstdint>

struct NOTICE_DATA {
    char16_t text[260];
    uint32_t time;  // milliseconds of the program clock when it was added
    uint8_t kind;   // 0 for line type 10, 1 for type 50, 52 for type 52
};
