#pragma once
// A picture drawn in code for the demo data: ARGB texels (0xAARRGGBB, rows top down) with
// filled shapes blended over what is there, and text set in Liberation Sans through the same
// font faces the client draws its text with.

#include <cstdint>
#include <memory>
#include <string_view>

#include "tools/writers/image_writer.h"

namespace plat::gfx {
class FontFace;
}

namespace velmor::demo {

class Canvas {
public:
    Canvas(int32_t width, int32_t height, uint32_t argb = 0);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    const test::Texels& Texels() const { return m_texels; }
    uint32_t At(int32_t x, int32_t y) const;

    // Replaces the texels of the rectangle [x0, x1) x [y0, y1), clipped to the picture.
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb);
    // Blends the colour over the rectangle by its alpha.
    void Blend(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb);
    // A frame `thickness` texels wide just inside the rectangle, blended.
    void Frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness, uint32_t argb);
    // A filled triangle (texel centres inside the three edges), blended.
    void Triangle(float ax, float ay, float bx, float by, float cx, float cy, uint32_t argb);
    // A glow: the colour opaque inside the core ellipse around (cx, cy), its alpha falling
    // linearly to 0 at the outer ellipse. Replaces the texels it covers.
    void Glow(float cx, float cy, float coreRx, float coreRy, float outerRx, float outerRy,
              uint32_t argb);

    // Text from the pen position (x, y on the baseline), one line, blended in the colour.
    // Returns the pen's x after the text.
    int32_t Text(plat::gfx::FontFace& face, int32_t x, int32_t baseline, std::u32string_view text,
                 uint32_t argb);
    // The same line drawn `stretch` times as wide (at least 1): a picture that the client draws
    // squeezed keeps its text's proportions on the screen. The pen starts at x.
    void TextStretched(plat::gfx::FontFace& face, float x, int32_t baseline,
                       std::u32string_view text, uint32_t argb, float stretch);

    test::ImageBytes Tga() const;  // run-length encoded, 32 bits
    test::ImageBytes Jpeg() const;

private:
    void BlendTexel(int32_t x, int32_t y, uint32_t argb, uint32_t coverage);

    int32_t m_width, m_height;
    test::Texels m_texels;
};

// The width of a line of text in the face.
int32_t TextWidth(plat::gfx::FontFace& face, std::u32string_view text);

// Liberation Sans at a cell height and weight. Throws std::runtime_error when it is not
// installed.
std::shared_ptr<plat::gfx::FontFace> OpenDemoFont(int32_t height, uint32_t weight);

}  // namespace velmor::demo
