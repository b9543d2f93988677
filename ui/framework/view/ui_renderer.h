#pragma once
// The view renderers: each turns one textured screen quadrilateral, or one nine-slice image,
// into a draw from user memory. The 2D renderer draws pre-transformed vertices at z 1; the 3D
// renderer puts the caller's depth into z. Blending and stage states are the caller's (the UI
// manager sets them once per frame); the renderer sets only the texture and the vertex format.

#include <cstdint>

#include "platform/gfx/types.h"

namespace plat::gfx {
class ITexture;
}

// A point on screen, in pixels.
struct UI_POINT {
    float x = 0.0f;
    float y = 0.0f;
};

// A texture rectangle.
struct UI_UV {
    float uLeft = 0.0f;
    float vTop = 0.0f;
    float uRight = 1.0f;
    float vBottom = 1.0f;
};

// One pre-transformed vertex with colour and one texture coordinate (28 bytes).
struct UI_SCREEN_VERTEX {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(UI_SCREEN_VERTEX) == 28);

inline constexpr uint32_t kUiScreenVertexFormat =
    plat::gfx::fvf::XyzRhw | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex1;

class CUI_Renderer {
public:
    virtual ~CUI_Renderer() { texture = nullptr; }

    // Draws the quad topLeft, topRight, bottomRight, bottomLeft (any quadrilateral) in one
    // colour with the texture rectangle uv. Returns the device's result.
    virtual plat::gfx::Result DrawQuad(plat::gfx::Color color, const UI_POINT& topLeft,
                                       const UI_POINT& topRight, const UI_POINT& bottomLeft,
                                       const UI_POINT& bottomRight, const UI_UV& uv,
                                       float depth) = 0;

    // Nine pieces, row-major from the top-left, through DrawQuad of this renderer: the border
    // columns and rows keep the image's pixel size, the centre stretches; the pieces are placed
    // bilinearly in the quad, so they follow its skew. Nothing is clamped, so a quad narrower
    // than its borders overlaps them. A quad of width or height 0 draws nothing. Returns the
    // last piece's result.
    plat::gfx::Result DrawNineSlice(plat::gfx::Color color, float imageWidth, float imageHeight,
                                    const UI_POINT& topLeft, const UI_POINT& topRight,
                                    const UI_POINT& bottomLeft, const UI_POINT& bottomRight,
                                    const float uSplits[4], const float vSplits[4],
                                    const UI_UV& centre, float depth);

    // The texture of the next draw (not owned); null draws untextured.
    plat::gfx::ITexture* texture = nullptr;

protected:
    plat::gfx::Result DrawFan(plat::gfx::Color color, const UI_POINT& topLeft,
                              const UI_POINT& topRight, const UI_POINT& bottomLeft,
                              const UI_POINT& bottomRight, const UI_UV& uv, float z);
};

class CUI_Renderer2D final : public CUI_Renderer {
public:
    plat::gfx::Result DrawQuad(plat::gfx::Color color, const UI_POINT& topLeft,
                               const UI_POINT& topRight, const UI_POINT& bottomLeft,
                               const UI_POINT& bottomRight, const UI_UV& uv, float depth) override;
};

class CUI_Renderer3D final : public CUI_Renderer {
public:
    plat::gfx::Result DrawQuad(plat::gfx::Color color, const UI_POINT& topLeft,
                               const UI_POINT& topRight, const UI_POINT& bottomLeft,
                               const UI_POINT& bottomRight, const UI_UV& uv, float depth) override;
};
