#pragma once
// The label text of the minibars: the text at (x - 15, y - 4) in the given colour with the
// stroke colour, font and flags of one button text style; a style the table lacks draws with a
// black stroke, font 0, centred and outlined.

#include <cstdint>

#include "app/render/text_host.h"

inline constexpr uint32_t kDefaultLabelFlags = 12;  // centred and outlined

// The style of that index, or white / black stroke / font 0 / centred and outlined.
ButtonTextStyle LabelStyle(int32_t styleIndex);
void DrawInfoBarLabel(int32_t x, int32_t y, uint32_t color, const char* text,
                      int32_t styleIndex = 5);
