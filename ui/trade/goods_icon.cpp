/*
 * Turns a goods icon number into a texture rectangle and draws it from the shared service-item
 * image, drawing nothing when either the image or the cell is missing.
 */
#include "ui/trade/goods_icon.h"

#include <cstring>

#include "ui/framework/window/item_icon.h"

namespace {

// Finds the set by its file name, so its place in the atlas list may change. Null while it is not
// loaded.
const CSpriteImage* GoodsIconSet() {
    for (int i = 0; i < kSpecialAtlasCount; ++i) {
        if (std::strcmp(kSpecialAtlasNames[i], "icon_130_serviceitems.dds") == 0) {
            const CSpriteImage& image = g_IconImages.special[i];
            return image.IsLoaded() ? &image : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

bool GoodsIconCell(uint32_t icon, GOODS_ICON_CELL& out) {
    if (icon == 0 || icon > static_cast<uint32_t>(kGoodsIconCells)) {
        return false;
    }
    // Icon 18 has index 17, so column 1, row 1: u and v both run from 0.0625 to 0.125.
    const uint32_t index = icon - 1;
    const float step = 1.0f / static_cast<float>(kGoodsIconColumns);
    const float column = static_cast<float>(index % kGoodsIconColumns);
    const float row = static_cast<float>(index / kGoodsIconColumns);
    out = {column * step, (column + 1.0f) * step, row * step, (row + 1.0f) * step};
    return true;
}

void DrawGoodsIcon(uint32_t icon, int32_t x, int32_t y, uint32_t colour) {
    GOODS_ICON_CELL cell{};
    const CSpriteImage* set = GoodsIconSet();
    if (set == nullptr || !GoodsIconCell(icon, cell)) {
        return;
    }
    set->DrawRegion(static_cast<float>(x), static_cast<float>(y), 32.0f, 32.0f, cell.u0, cell.u1,
                    cell.v0, cell.v1, colour);
}
