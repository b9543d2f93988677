// Measuring and placing text with a font face, the way the device fonts draw it: lines end at
// "\n" (one line with text_format::SingleLine), text_format::WordBreak wraps at blanks to the
// rectangle's width, and the blanks that end a line take no width in the line's extent.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gfx/font_face.h"
#include "platform/gfx/types.h"

namespace plat::gfx {

struct TextExtent {
    int32_t width = 0, height = 0;
    friend constexpr bool operator==(TextExtent, TextExtent) = default;
};

// Every character's advance, trailing blanks included, and the cell height: the extent the
// desktop's text measuring gives for one line.
TextExtent FullTextExtent(FontFace& face, std::u16string_view text);

// FullTextExtent with the face of a font description; zero when no face can be opened. The
// device fonts' blank extents come from it.
TextExtent FontTextExtent(const FontDesc& desc, std::u16string_view text);

// What a draw with text_format::CalcRect gives: the rectangle keeps its left and top, its right
// and bottom move to the text's extent (widest line, line count x cell height). Empty text
// leaves an empty rectangle. Returns the height.
int32_t MeasureTextRect(FontFace& face, std::u16string_view text, Rect& rect, uint32_t format);

// MeasureTextRect with the face of a font description; an empty extent (and 0) when no face
// can be opened.
int32_t MeasureFontText(const FontDesc& desc, std::u16string_view text, Rect& rect,
                        uint32_t format);

// A character and the pen position it is drawn at: x of its origin, y of the baseline.
struct PlacedGlyph {
    char32_t c = 0;
    int32_t x = 0, y = 0;
    friend constexpr bool operator==(PlacedGlyph, PlacedGlyph) = default;
};

// The glyphs a draw into the rectangle places, aligned by the format's Center, Right, VCenter
// and Bottom flags. Clipping to the rectangle is the drawer's part.
std::vector<PlacedGlyph> LayoutText(FontFace& face, std::u16string_view text, const Rect& rect,
                                    uint32_t format);

}  // namespace plat::gfx
