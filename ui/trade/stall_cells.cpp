/*
 * Places a grid of stall cells, finds the cell under the mouse, sets up the frame sprites and
 * close button, and draws a title broken into lines. The hit test takes its corners from the two
 * position functions, so a change of pitch or column count moves both together. Nothing is kept
 * between calls except in the sprite list and button passed in.
 */
#include "ui/trade/stall_cells.h"

#include <string>

#include "app/render/render_device.h"
#include "platform/gfx/font_text.h"
#include "ui/trade/storage_window.h"

// Cell 6 lies in column 2 (6 % 4) and row 1 (6 / 4), so its corner is 78 pixels right of the
// origin and 39 below it.
int32_t StallCellX(int32_t originX, int32_t cell) {
    return originX + kStallCellPitch * (cell % kStallColumns);
}

int32_t StallCellY(int32_t originY, int32_t cell) {
    return originY + kStallCellPitch * (cell / kStallColumns);
}

// The mouse in the six-pixel gap between two squares gives kNoStallCell, as it does outside the
// grid.
uint8_t StallCellAtMouse(int32_t originX, int32_t originY) {
    for (int32_t cell = 0; cell < kStallCells; ++cell) {
        const int32_t x = StallCellX(originX, cell);
        const int32_t y = StallCellY(originY, cell);
        if (MouseInBox(x, y, x + kStallCellSize, y + kStallCellSize)) {
            return static_cast<uint8_t>(cell);
        }
    }
    return kNoStallCell;
}

void AddStallSprites(CSpriteList& sprites) {
    sprites.Clear();
    sprites.Add("PersonalMarket/Bg", 0, 0, 0);
    sprites.Add("PersonalMarket/text/MainTitle", 35, 8, 0);
    sprites.Add("PersonalMarket/text/01", 18, 36, 0);
    sprites.Add("PersonalMarket/text/02", 18, 116, 0);
}

void CreateStallCloseButton(CButton& button, int32_t windowX, int32_t windowY, int32_t x,
                            int32_t y) {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    // The fifth state shows the first quarter of the image again.
    const float tops[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.75f, 0.0f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {0.0f, 1.0f, tops[i], tops[i] + 0.25f};
    }
    button.CreateFromUV(22, windowX, windowY, x, y, 22, nullptr, "Common/button/close.tga",
                        kButtonPush, rects);
}

void DrawWrappedTextW(const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
    if (text == nullptr) {
        return;
    }
    CRenderDevice& device = CRenderDevice::Get();
    const std::u16string all(text);
    size_t start = 0;
    for (size_t end = start + 1; end <= all.size(); ++end) {
        TextExtent extent;
        device.MeasureTextW(all.data() + start, static_cast<int>(end - start), &extent,
                            kFontDefault);
        // A single character wider than the limit still takes a line of its own.
        if (extent.width > kStallTitleWrap && end - start > 1) {
            const std::u16string line = all.substr(start, end - 1 - start);
            TextExtent lineExtent;
            device.MeasureTextW(line.data(), static_cast<int>(line.size()), &lineExtent,
                                kFontDefault);
            device.DrawStringW(x, y, colour, line.c_str());
            y += lineExtent.height + 3;
            start = end - 1;
        }
    }
    // The loop draws a line only when it overflows, so the last or sole line is still due here.
    if (start < all.size()) {
        device.DrawStringW(x, y, colour, all.c_str() + start);
    }
}
