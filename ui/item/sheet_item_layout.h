#pragma once
// Where things lie in the inventory window, relative to its top-left corner. Every mouse test
// includes both edges.

#include <array>
#include <cstdint>

namespace sheet_item {

struct Rect {
    int32_t left, top, right, bottom;
};

// An equipment cell: the top-left corner of its square and the square's size.
struct EquipCell {
    int32_t x, y, size;
};

inline constexpr int32_t kEquipCells = 17;
// Cells 14..16 show the cool-downs of the player's timed effects of their kinds.
inline constexpr int32_t kFirstTimedEffectCell = 14;
inline constexpr std::array<EquipCell, kEquipCells> kEquipCellTable = {{
    {123, 48, 32},
    {123, 106, 32},
    {123, 165, 32},
    {66, 115, 32},
    {123, 223, 32},
    {66, 156, 32},
    {181, 156, 32},
    {181, 115, 32},
    {82, 77, 16},
    {41, 128, 16},
    {223, 128, 16},
    {41, 159, 16},
    {223, 159, 16},
    {180, 211, 16},
    {82, 211, 16},
    {224, 223, 32},
    {181, 77, 16},
}};

inline constexpr Rect kGrid = {19, 301, 268, 456};
inline constexpr Rect kEquipArea = {15, 48, 257, 257};
inline constexpr Rect kTabRow = {12, 267, 270, 294};
inline constexpr int32_t kGridColumns = 6;
inline constexpr int32_t kGridRows = 4;
inline constexpr int32_t kCellSize = 32;
inline constexpr int32_t kColumnStep = 43;
inline constexpr int32_t kRowStep = 41;
inline constexpr int32_t kMaxBags = 5;

// Bag tab i (0..4).
constexpr Rect TabRect(int32_t i) {
    return {12 + 52 * i, 267, 62 + 52 * i, 293};
}

inline constexpr int32_t kShieldCell = 6;
inline constexpr int32_t kMountCell = 13;

inline bool InRect(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t right,
                   int32_t bottom) {
    return mx >= left && mx <= right && my >= top && my <= bottom;
}
// The rectangle moved to the window at (x, y).
inline bool InRect(int32_t mx, int32_t my, const Rect& r, int32_t x, int32_t y) {
    return InRect(mx, my, x + r.left, y + r.top, x + r.right, y + r.bottom);
}
// The square of size s at (cx, cy).
inline bool InSquare(int32_t mx, int32_t my, int32_t cx, int32_t cy, int32_t s) {
    return InRect(mx, my, cx, cy, cx + s, cy + s);
}

// The grid cell's top-left corner for a window at (x, y).
inline int32_t CellX(int32_t x, int32_t column) {
    return x + kGrid.left + kColumnStep * column;
}
inline int32_t CellY(int32_t y, int32_t row) {
    return y + kGrid.top + kRowStep * row;
}

}  // namespace sheet_item
