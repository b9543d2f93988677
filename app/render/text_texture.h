#pragma once
// Text textures: a text rendered once, with a black outline, into a small texture that is then
// drawn each frame as one depth-tested quad (names over characters, speech balloons). The
// entities that make them own them.

#include <cstdint>
#include <memory>

#include "app/render/text_texture_context.h"
#include "platform/gfx/resources.h"

struct TextTexture {
    plat::gfx::Ref<plat::gfx::ITexture> texture;  // A8R8G8B8, one level, managed
    int32_t width = 0;                            // the text's extent + 2
    int32_t height = 0;
};

// Renders the text with the render device's default font; none when a surface or the texture
// cannot be made (the context's surfaces are released either way).
std::unique_ptr<TextTexture> CreateTextTexture(const char* text, CTextTextureContext& context);
// The same for a wide text (its first 2047 characters).
std::unique_ptr<TextTexture> CreateTextTextureW(const char16_t* text, CTextTextureContext& context);
// One quad at (x, y) and the depth, tinted by the colour, alpha-tested against the transparent
// background. Every draw sets the same fixed states (the screen vertex format, the depth test
// and write, the blend factors, stage 0's colour operation); `fixedStatesSet` skips them for a
// caller that knows the device's last state work was another such draw.
void DrawTextTexture(const TextTexture& texture, int x, int y, float depth, plat::gfx::Color color,
                     bool fixedStatesSet = false);
void ReleaseTextTextureContext(CTextTextureContext& context);

// The texel a rendered pixel (X8R8G8B8) becomes: 0 for the blue background and blue-tinted
// edges (red below half, blue above half), the pixel made opaque otherwise.
uint32_t TextTextureTexel(uint32_t pixel);
