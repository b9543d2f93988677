#pragma once
// A fixed-advance font face for tests, and the installers that make every font opened from then
// on one of them (through plat::gfx::SetFontFaceMaker). It lives in the platform's namespace
// beside the face interface it stands in for.

#include <cstdint>
#include <functional>

#include "platform/gfx/font_face.h"

namespace plat::gfx {

// A face with the same advance for every character but the blank.
class FixedAdvanceFontFace final : public FontFace {
public:
    FixedAdvanceFontFace(int32_t glyphAdvance, int32_t blankAdvance, int32_t cellHeight)
        : glyph_(glyphAdvance), blank_(blankAdvance), height_(cellHeight) {}
    int32_t CellHeight() const override { return height_; }
    int32_t Ascent() const override { return height_ - height_ / 5; }
    int32_t Advance(char32_t c) override { return c == U' ' ? blank_ : glyph_; }
    // A solid box one pixel narrower than the advance, from the baseline to the ascent.
    GlyphImage RenderGlyph(char32_t c) override;

private:
    int32_t glyph_, blank_, height_;
};

struct FakeFontMetrics {
    int32_t glyphAdvance = 7;
    int32_t blankAdvance = 3;
    int32_t cellHeight = 13;
};

// Test hook: every font opened from now on is a fixed-advance face, with the metrics the
// function gives for its description (the same for all with the second form).
void InstallFakeFont(std::function<FakeFontMetrics(const FontDesc&)> metrics);
void InstallFakeFont(FakeFontMetrics metrics = {});
// Back to the real faces.
void RemoveFakeFont();

}  // namespace plat::gfx
