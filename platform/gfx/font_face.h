// The glyph metrics behind the device fonts: one face per (face name, height, weight), with the
// cell height (ascent + descent) in whole pixels and whole-pixel advances, cached per character.
// Every face name maps to Liberation Sans (Arial's metrics), Regular below weight 600 and Bold
// from it; characters that face lacks come from a CJK face when one is installed.
//
// Tests put a face maker of their own in place (SetFontFaceMaker), so that measurements are exact
// numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/resources.h"

namespace plat::gfx {

// One glyph as 8-bit coverage, placed relative to the pen on the baseline.
struct GlyphImage {
    int32_t width = 0, height = 0;
    int32_t left = 0;               // from the pen to the first column
    int32_t top = 0;                // from the baseline up to the first row
    std::vector<uint8_t> coverage;  // width * height bytes, 255 = fully covered
};

class FontFace {
public:
    virtual ~FontFace() = default;
    // Height of one line: ascent + descent.
    virtual int32_t CellHeight() const = 0;
    // From the top of the cell down to the baseline.
    virtual int32_t Ascent() const = 0;
    // The pen's step after the character, in whole pixels. Cheap after the first ask.
    virtual int32_t Advance(char32_t c) = 0;
    virtual GlyphImage RenderGlyph(char32_t c) = 0;
};

// The shared face of a font description; null when no face can be opened.
std::shared_ptr<FontFace> OpenFontFace(const FontDesc& desc);

// Replaces how faces are made (an empty function restores the real faces). Faces already
// handed out stay as they are; later OpenFontFace calls use the new maker.
using FontFaceMaker = std::function<std::shared_ptr<FontFace>(const FontDesc&)>;
void SetFontFaceMaker(FontFaceMaker maker);

}  // namespace plat::gfx
