#pragma once
// CSpriteImage: a loaded interface texture with the size it is drawn at, drawn as screen-space
// quads (two triangles from user memory). The draws change no render state except the two
// depth-tested members: the caller sets the screen-space states first.

#include <cstdint>

#include "platform/gfx/resources.h"

struct CSpriteImage {
    using Color = plat::gfx::Color;

    static constexpr int kPathSize = 260;

    // Releases what the image holds and loads "<folder>/<file>" with one level. A width or
    // height of 0 with the other also 0 takes the texture's size (the file's, rounded up to a
    // power of two); otherwise the size given. 0 when the file cannot be loaded or the path is
    // longer than the buffer.
    int Load(const char* folder, const char* file, int width, int height);
    void Release();
    bool IsLoaded() const { return static_cast<bool>(m_pTexture); }

    // Own size, whole image, white.
    void Draw(int x, int y) const;
    void DrawColored(Color color, int x, int y) const;
    void DrawStretched(float x, float y, float width, float height) const;
    // The texture range tu0..tu1 across and tv0..tv1 down, stretched to the size.
    void DrawRegion(float x, float y, float width, float height, float tu0, float tu1, float tv0,
                    float tv1, Color color) const;
    // A 3 x 3 grid: corner and edge cells keep their texel size, the middle ones stretch.
    void DrawNineSlice(Color color, int x, int y, int width, int height, float tu0, float tu1,
                       float tu2, float tu3, float tv0, float tv1, float tv2, float tv3) const;
    // Corners at the origin plus four (x, y) offsets, in the order top-left, top-right,
    // bottom-right, bottom-left.
    void DrawQuad(float originX, float originY, const float offsets[8]) const;
    void DrawQuadColored(Color color, float originX, float originY, const float offsets[8]) const;
    // Own size at a depth, depth-tested, in the texture's own colours.
    void DrawBlended(float depth, int x, int y) const;
    void DrawRegionBlended(float x, float y, float width, float height, float tu0, float tu1,
                           float tv0, float tv1, float depth) const;

    plat::gfx::Ref<plat::gfx::ITexture> m_pTexture;
    // Released with the texture; nothing here sets it.
    plat::gfx::Ref<plat::gfx::IResource> m_pExtra;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
};
