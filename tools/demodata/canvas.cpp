/*
 * Rasterises simple shapes and text into an in-memory ARGB picture and encodes the result as TGA
 * or JPEG. Fill and Glow overwrite texels, while Blend, Frame, Triangle and both text methods end
 * in BlendTexel, which does the clipping and the alpha arithmetic. Drawing order therefore
 * matters: what is drawn later lies over, or wipes out, what is already in the shared texel array.
 * The font helpers at the end supply the faces and the widths needed to place text.
 */
#include "tools/demodata/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/gfx/font_face.h"

namespace velmor::demo {
namespace {

uint32_t Channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

}  // namespace

Canvas::Canvas(int32_t width, int32_t height, uint32_t argb)
    : m_width(width), m_height(height), m_texels(test::SolidTexels(width, height, argb)) {}

// Does no bounds check: x and y must lie inside the picture.
uint32_t Canvas::At(int32_t x, int32_t y) const {
    return m_texels[static_cast<size_t>(y) * m_width + x];
}

void Canvas::Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_width);
    y1 = std::min(y1, m_height);
    for (int32_t y = y0; y < y1; ++y) {
        // The max keeps the count at zero when clipping leaves x1 at or below x0.
        std::fill_n(m_texels.begin() + static_cast<ptrdiff_t>(y) * m_width + x0,
                    std::max(0, x1 - x0), argb);
    }
}

// Coverage (0 to 255) scales the colour's alpha, which is how glyph edges are smoothed. Texels
// outside the picture are dropped here, so callers may pass any coordinates.
void Canvas::BlendTexel(int32_t x, int32_t y, uint32_t argb, uint32_t coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    uint32_t& texel = m_texels[static_cast<size_t>(y) * m_width + x];
    // Integer "over" blending, so that every run gives the same bytes.
    const uint32_t a = Channel(argb, 24) * coverage / 255;
    const uint32_t da = Channel(texel, 24);
    const uint32_t outA = a + da * (255 - a) / 255;
    // Avoids dividing by zero below, and clears any colour left in a fully transparent texel.
    if (outA == 0) {
        texel = 0;
        return;
    }
    uint32_t out = outA << 24;
    // Colours are stored unpremultiplied, so each is weighted by its alpha and divided by the
    // resulting alpha. 0x80FFFFFF over opaque black gives a = 128, outA = 255 and channels of 255
    // * 128 / 255 = 128, that is 0xFF808080.
    for (const int shift : {16, 8, 0}) {
        const uint32_t c =
            (Channel(argb, shift) * a + Channel(texel, shift) * da * (255 - a) / 255) / outA;
        // Rounding outA down can push the quotient past 255: 0x01FFFFFF over itself gives outA = 1
        // and c = 509. Unclamped, the extra bits would spill into the next channel.
        out |= std::min(c, 255u) << shift;
    }
    texel = out;
}

void Canvas::Blend(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb) {
    for (int32_t y = std::max(y0, 0); y < std::min(y1, m_height); ++y) {
        for (int32_t x = std::max(x0, 0); x < std::min(x1, m_width); ++x) {
            BlendTexel(x, y, argb, 255);
        }
    }
}

void Canvas::Frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thickness,
                   uint32_t argb) {
    // The top and bottom strips take the full width and the sides only the rows between them, so a
    // translucent colour is not blended twice at the corners.
    Blend(x0, y0, x1, y0 + thickness, argb);
    Blend(x0, y1 - thickness, x1, y1, argb);
    Blend(x0, y0 + thickness, x0 + thickness, y1 - thickness, argb);
    Blend(x1 - thickness, y0 + thickness, x1, y1 - thickness, argb);
}

void Canvas::Triangle(float ax, float ay, float bx, float by, float cx, float cy, uint32_t argb) {
    // Twice the signed area of the triangle p, q, (x, y); the sign tells on which side of the line
    // pq the point lies.
    const auto edge = [](float px, float py, float qx, float qy, float x, float y) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const float area = edge(ax, ay, bx, by, cx, cy);
    // With no area all three products below would be zero and the whole bounding box would be
    // painted.
    if (area == 0.0f) {
        return;
    }
    const int32_t x0 = static_cast<int32_t>(std::floor(std::min({ax, bx, cx})));
    const int32_t x1 = static_cast<int32_t>(std::ceil(std::max({ax, bx, cx})));
    const int32_t y0 = static_cast<int32_t>(std::floor(std::min({ay, by, cy})));
    const int32_t y1 = static_cast<int32_t>(std::ceil(std::max({ay, by, cy})));
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Multiplying by the area's sign makes the test work for corners given in either
            // winding order.
            const float e0 = edge(ax, ay, bx, by, px, py) * area;
            const float e1 = edge(bx, by, cx, cy, px, py) * area;
            const float e2 = edge(cx, cy, ax, ay, px, py) * area;
            if (e0 >= 0 && e1 >= 0 && e2 >= 0) {
                BlendTexel(x, y, argb, 255);
            }
        }
    }
}

// Visits the whole picture and clears every texel beyond the outer ellipse, so it has to come
// before anything else drawn on the same canvas.
void Canvas::Glow(float cx, float cy, float coreRx, float coreRy, float outerRx, float outerRy,
                  uint32_t argb) {
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            // Where the texel lies between the core (0) and the outer ellipse (1).
            const float core = std::sqrt(dx * dx / (coreRx * coreRx) + dy * dy / (coreRy * coreRy));
            const float outer =
                std::sqrt(dx * dx / (outerRx * outerRx) + dy * dy / (outerRy * outerRy));
            float t = 0.0f;
            if (core > 1.0f) {
                // Both distances are in units of their ellipse's radius. With circles of radius 10
                // and 20, a texel 15 away has core 1.5 and outer 0.75, so t = 0.5 / 0.75 = 2/3 and
                // alpha is 85.
                t = outer >= 1.0f ? 1.0f : (core - 1.0f) / std::max(core - outer, 1e-6f);
            }
            t = std::clamp(t, 0.0f, 1.0f);
            const auto alpha = static_cast<uint32_t>(std::lround((1.0f - t) * 255.0f));
            m_texels[static_cast<size_t>(y) * m_width + x] =
                alpha == 0 ? 0 : (argb & 0x00FFFFFF) | (Channel(argb, 24) * alpha / 255) << 24;
        }
    }
}

int32_t Canvas::Text(plat::gfx::FontFace& face, int32_t x, int32_t baseline,
                     std::u32string_view text, uint32_t argb) {
    for (const char32_t c : text) {
        const plat::gfx::GlyphImage glyph = face.RenderGlyph(c);
        for (int32_t row = 0; row < glyph.height; ++row) {
            for (int32_t column = 0; column < glyph.width; ++column) {
                const uint8_t coverage =
                    glyph.coverage[static_cast<size_t>(row) * glyph.width + column];
                if (coverage != 0) {
                    BlendTexel(x + glyph.left + column, baseline - glyph.top + row, argb, coverage);
                }
            }
        }
        // The pen moves by the advance, not the glyph's drawn width, so the total agrees with
        // TextWidth and text can be right-aligned by starting at the right edge minus that width.
        x += face.Advance(c);
    }
    return x;
}

void Canvas::TextStretched(plat::gfx::FontFace& face, float x, int32_t baseline,
                           std::u32string_view text, uint32_t argb, float stretch) {
    // Below 1 some glyph columns would round to no texel at all and vanish.
    stretch = std::max(stretch, 1.0f);
    // Scaling the whole pen position for each column, instead of adding up rounded steps, keeps
    // rounding errors from growing along the line.
    int32_t pen = 0;  // in the face's own texels
    for (const char32_t c : text) {
        const plat::gfx::GlyphImage glyph = face.RenderGlyph(c);
        for (int32_t column = 0; column < glyph.width; ++column) {
            // The glyph's column covers these texels of the stretched line.
            const float from = x + static_cast<float>(pen + glyph.left + column) * stretch;
            // Rounding both ends lets neighbouring columns meet without gap or overlap: at stretch
            // 1.5 from x = 0, column 0 covers texels 0 and 1, and column 1 covers texel 2.
            const auto first = static_cast<int32_t>(std::lround(from));
            const auto last = static_cast<int32_t>(std::lround(from + stretch));
            for (int32_t row = 0; row < glyph.height; ++row) {
                const uint8_t coverage =
                    glyph.coverage[static_cast<size_t>(row) * glyph.width + column];
                for (int32_t texel = first; coverage != 0 && texel < last; ++texel) {
                    BlendTexel(texel, baseline - glyph.top + row, argb, coverage);
                }
            }
        }
        pen += face.Advance(c);
    }
}

test::ImageBytes Canvas::Tga() const {
    return test::WriteTgaRle(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height),
                             m_texels);
}

// JPEG has no alpha channel, so this suits opaque pictures; use Tga where transparency matters.
test::ImageBytes Canvas::Jpeg() const {
    return test::WriteJpeg(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height),
                           m_texels);
}

int32_t TextWidth(plat::gfx::FontFace& face, std::u32string_view text) {
    int32_t width = 0;
    for (const char32_t c : text) {
        width += face.Advance(c);
    }
    return width;
}

std::shared_ptr<plat::gfx::FontFace> OpenDemoFont(int32_t height, uint32_t weight) {
    plat::gfx::FontDesc desc;
    desc.height = height;
    desc.weight = weight;
    desc.face = "Arial";
    std::shared_ptr<plat::gfx::FontFace> face = plat::gfx::OpenFontFace(desc);
    // A missing face becomes an exception here, so callers can dereference the result without
    // checking it.
    if (!face) {
        throw std::runtime_error(
            "Liberation Sans is not installed (scripts/setup installs fonts-liberation2)");
    }
    return face;
}

}  // namespace velmor::demo
