#pragma once
// The icons of the point shop's goods. A goods row names its icon by a 1-based index into the
// service-item icon set ("icon_130_serviceitems.dds" of the shared icon images): 16 x 16 cells of
// 32 pixels, read row by row.

#include <cstdint>

inline constexpr int32_t kGoodsIconColumns = 16;
inline constexpr int32_t kGoodsIconCells = kGoodsIconColumns * kGoodsIconColumns;

struct GOODS_ICON_CELL {
    float u0, u1, v0, v1;
};
// The texture rectangle of a 1-based icon index; false for 0 or an index past the set.
bool GoodsIconCell(uint32_t icon, GOODS_ICON_CELL& out);

// Draws the icon 32 x 32 at (x, y) in the colour; nothing for an index without a cell or while
// the set is not loaded.
void DrawGoodsIcon(uint32_t icon, int32_t x, int32_t y, uint32_t colour);
