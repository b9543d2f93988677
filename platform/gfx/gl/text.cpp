/*
 * Draws a run of placed glyphs as one batch of textured triangles from a shared one-channel atlas.
 * Draw has Ready create the GL objects on first use, asks Place for the atlas slot of each glyph,
 * gathers the quads in vertices_, then sets the GL state and issues one draw call. Place
 * rasterises and uploads a glyph only when it has no slot yet. Draw does not restore the GL state
 * it changes, so whatever draws next must set its own.
 */
#include "platform/gfx/gl/text.h"

#include <epoxy/gl.h>

#include <cstdio>

#include "platform/core/log_line.h"
#include "platform/gfx/gl/gl_enums.h"
#include "platform/gfx/gl/shader_program.h"

namespace plat::gfx::gl {
namespace {

// There is no flip of y. On a target 640 wide, x = 160 gives 160 / 640 * 2 - 1 = -0.5. Locations 0
// and 4 must match the attribute pointers set in Draw.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 4) in vec2 a_uv;
uniform vec2 u_size;
out vec2 v_uv;
void main() {
    // Pixel edges of the target, rows top first as every target keeps them.
    gl_Position = vec4(a_position / u_size * 2.0 - 1.0, 0.0, 1.0);
    v_uv = a_uv;
}
)";

// The atlas texel scales alpha alone, so glyph edges fade without darkening. s0 is not set from
// the code: samplers start at unit 0, which is where Draw binds the atlas.
const char* kFragment = R"(#version 330 core
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D s0;
uniform vec4 u_color;
void main() {
    o_color = vec4(u_color.rgb, u_color.a * texture(s0, v_uv).r);
}
)";
}  // namespace

TextRenderer::~TextRenderer() {
    // The context's objects go with the context.
}

bool TextRenderer::Ready() {
    // The build is tried once; after a failure later calls return false here, so the message is
    // logged a single time.
    if (program_ != 0 || failed_) {
        return !failed_;
    }
    std::string log;
    program_ = BuildProgram(kVertex, kFragment, log);
    if (program_ == 0) {
        plat::LogLinef("gl: the text program does not build: %s", log.c_str());
        failed_ = true;
        return false;
    }
    colorLocation_ = glGetUniformLocation(program_, "u_color");
    sizeLocation_ = glGetUniformLocation(program_, "u_size");
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    const std::vector<uint8_t> empty(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 empty.data());
    // A quad covers as many pixels as its slot has texels, so no filtering is wanted.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenBuffers(1, &vbo_);
    return true;
}

// The pointer returned is into slots_ and holds until a later call empties the map. Null means the
// glyph has nothing that can be drawn.
const TextRenderer::Slot* TextRenderer::Place(FontFace& face, char32_t c) {
    const auto key = std::make_pair(&face, c);
    if (const auto it = slots_.find(key); it != slots_.end()) {
        return &it->second;
    }
    const GlyphImage glyph = face.RenderGlyph(c);
    // The last test keeps the upload from reading past the coverage bytes. A refused glyph is not
    // remembered, so it is rendered again each time it is asked for.
    if (glyph.width <= 0 || glyph.height <= 0 || glyph.width > kAtlasSize ||
        glyph.height > kAtlasSize ||
        glyph.coverage.size() < static_cast<size_t>(glyph.width) * glyph.height) {
        return nullptr;
    }
    // Glyphs fill rows from left to right, one texel apart. With penX_ at 1010 a glyph 20 wide
    // would end at 1030, past 1024, so it opens a new row below the tallest glyph of this one.
    if (penX_ + glyph.width > kAtlasSize) {
        penX_ = 0;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + glyph.height > kAtlasSize) {
        // Full: start again; the glyphs still wanted come back as they are drawn.
        slots_.clear();
        penX_ = penY_ = rowHeight_ = 0;
    }
    Slot slot{penX_, penY_, glyph.width, glyph.height, glyph.left, glyph.top};
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Coverage rows are packed without padding; GL's default alignment of 4 would skew glyphs
    // whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, glyph.width, glyph.height, GL_RED,
                    GL_UNSIGNED_BYTE, glyph.coverage.data());
    penX_ += glyph.width + 1;
    rowHeight_ = std::max(rowHeight_, glyph.height);
    return &slots_.emplace(key, slot).first->second;
}

void TextRenderer::Draw(const std::shared_ptr<FontFace>& face,
                        const std::vector<PlacedGlyph>& glyphs, Color color, const Rect* clip,
                        uint32_t targetWidth, uint32_t targetHeight) {
    if (!face || glyphs.empty() || !Ready()) {
        return;
    }
    // The set is not emptied, so a face once drawn lives at least as long as the renderer.
    faces_.insert(face);
    vertices_.clear();
    constexpr float kAtlas = static_cast<float>(kAtlasSize);
    for (const PlacedGlyph& g : glyphs) {
        const Slot* s = Place(*face, g.c);
        if (s == nullptr) {
            continue;
        }
        const auto x0 = static_cast<float>(g.x + s->left);
        // top counts upwards from g.y while y grows downwards: g.y = 100 and top = 12 start the
        // quad at 88.
        const auto y0 = static_cast<float>(g.y - s->top);
        const float x1 = x0 + static_cast<float>(s->width);
        const float y1 = y0 + static_cast<float>(s->height);
        const float u0 = static_cast<float>(s->x) / kAtlas;
        const float v0 = static_cast<float>(s->y) / kAtlas;
        const float u1 = static_cast<float>(s->x + s->width) / kAtlas;
        const float v1 = static_cast<float>(s->y + s->height) / kAtlas;
        const float quad[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1},
                                  {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
        for (const auto& vertex : quad) {
            vertices_.insert(vertices_.end(), vertex, vertex + 4);
        }
    }
    if (vertices_.empty()) {
        return;
    }
    glViewport(0, 0, static_cast<GLsizei>(targetWidth), static_cast<GLsizei>(targetHeight));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    if (clip != nullptr) {
        glEnable(GL_SCISSOR_TEST);
        // Rows are stored top first, so clip->top serves as the scissor's y unflipped. GL rejects
        // negative sizes, so an inverted rectangle is made empty instead.
        glScissor(clip->left, clip->top, std::max(0, clip->Width()), std::max(0, clip->Height()));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // The text shader writes no clip distances, so a plane left enabled would clip by undefined
    // values.
    for (GLenum i = 0; i < kMaxUserClipPlanes; ++i) {
        glDisable(GL_CLIP_DISTANCE0 + i);
    }
    glUseProgram(program_);
    float c[4];
    ColorToFloats(color, c);
    glUniform4fv(colorLocation_, 1, c);
    glUniform2f(sizeLocation_, static_cast<float>(targetWidth), static_cast<float>(targetHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                 vertices_.data(), GL_STREAM_DRAW);
    // Arrays left enabled by an earlier draw could still make GL fetch from their old buffers.
    for (GLuint loc = 0; loc < 16; ++loc) {
        glDisableVertexAttribArray(loc);
    }
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    // A vertex is x, y, u, v: 16 bytes, with the texture coordinates starting at byte 8.
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(4);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 4));
}

}  // namespace plat::gfx::gl
