#pragma once
// The key tables of the option page's two key tabs: the display names of the keyboard codes a
// slot may take, the codes no slot may take, the slot defaults and the slot rectangles.

#include <array>
#include <cstdint>

struct KeyNameEntry {
    int32_t code;
    const char* name;
};
inline constexpr int kKeyNameCount = 120;
inline constexpr int kReservedKeyCount = 31;
inline constexpr int32_t kEscKeyCode = 1;
inline constexpr int32_t kReturnKeyCode = 28;
// A stored "C" takes the slot's default.
inline constexpr int32_t kKeyCodeC = 46;

// The names in ascending code order.
const std::array<KeyNameEntry, kKeyNameCount>& KeyNames();
// Index of the code in the name table; -1 when absent.
int32_t FindKeyName(int32_t code);
// The name of a table index; "" for -1 or any index outside the table.
const char* KeyNameAt(int32_t index);
bool IsReservedKey(int32_t code);

// A slot rectangle in page coordinates; edges count as inside.
struct KeySlotRect {
    int32_t left, top, right, bottom;
    bool Contains(int32_t x, int32_t y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};
KeySlotRect KeySlotRectOf(int32_t slot);     // KEY0..KEY19
KeySlotRect AddKeySlotRectOf(int32_t slot);  // ADD_KEY0..ADD_KEY9
