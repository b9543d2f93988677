// Text of the device fonts drawn with OpenGL: glyphs rasterised by the font faces are packed
// into one 8-bit atlas per device and drawn as alpha-blended quads in the text's colour,
// clipped to the text's rectangle unless told not to.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/gfx/font_face.h"
#include "platform/gfx/font_text.h"

namespace plat::gfx::gl {

class TextRenderer {
public:
    ~TextRenderer();
    // Draws placed glyphs into the framebuffer bound now, of the given size; clip null for none.
    void Draw(const std::shared_ptr<FontFace>& face, const std::vector<PlacedGlyph>& glyphs,
              Color color, const Rect* clip, uint32_t targetWidth, uint32_t targetHeight);

private:
    struct Slot {
        int32_t x = 0, y = 0, width = 0, height = 0, left = 0, top = 0;
    };
    const Slot* Place(FontFace& face, char32_t c);
    bool Ready();

    static constexpr int32_t kAtlasSize = 1024;
    uint32_t texture_ = 0, program_ = 0, vbo_ = 0;
    int32_t colorLocation_ = -1, sizeLocation_ = -1;
    bool failed_ = false;
    int32_t penX_ = 0, penY_ = 0, rowHeight_ = 0;
    std::map<std::pair<FontFace*, char32_t>, Slot> slots_;
    std::set<std::shared_ptr<FontFace>> faces_;  // kept so their addresses stay theirs
    std::vector<float> vertices_;
};

}  // namespace plat::gfx::gl
