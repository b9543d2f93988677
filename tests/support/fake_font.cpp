/*
 * Draws solid boxes as glyphs and installs a face maker that asks a metrics function about each
 * font description.
 */
#include "tests/support/fake_font.h"

#include <algorithm>
#include <memory>

namespace plat::gfx {

GlyphImage FixedAdvanceFontFace::RenderGlyph(char32_t c) {
    GlyphImage image;
    // The blank has an empty image; only its advance moves the pen.
    if (c == U' ') {
        return image;
    }
    // An advance of 7 gives a box 6 wide; the clamp keeps an advance of 0 from giving a negative
    // width.
    image.width = std::max(0, glyph_ - 1);
    image.height = Ascent();
    image.top = image.height;
    image.coverage.assign(static_cast<size_t>(image.width) * image.height, 255);
    return image;
}

void InstallFakeFont(std::function<FakeFontMetrics(const FontDesc&)> metrics) {
    SetFontFaceMaker([metrics = std::move(metrics)](const FontDesc& desc) {
        const FakeFontMetrics m = metrics(desc);
        return std::make_shared<FixedAdvanceFontFace>(m.glyphAdvance, m.blankAdvance, m.cellHeight);
    });
}

void InstallFakeFont(FakeFontMetrics metrics) {
    InstallFakeFont([metrics](const FontDesc&) { return metrics; });
}

void RemoveFakeFont() {
    SetFontFaceMaker(nullptr);
}

}  // namespace plat::gfx
