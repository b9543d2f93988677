/*
 * Loads an image into a texture and draws it as pre-transformed screen quads: whole, stretched, in
 * part, in nine slices or with free corners. The drawing methods work out corners and texture
 * range and end in DrawFan, which submits the vertices to the shared device. The plain ones rely
 * on the render states already set, while the blended ones set their own first and leave them in
 * place. Without a device or texture nothing is drawn.
 */
#include "app/render/sprite_image.h"

#include <cstdio>

#include "app/render/asset_texture.h"
#include "app/render/render_device.h"
#include "app/render/screen_vertex.h"
#include "platform/gfx/texture_loader.h"

using namespace plat::gfx;

namespace {

constexpr Color kWhite = 0xFFFFFFFF;

// Corners run top left, top right, bottom right, bottom left; DrawFan assigns texture coordinates
// in that order.
struct Corners {
    float x[4], y[4];
};

// One fan of two triangles: the corners in order, with the texture range's corners.
void DrawFan(ITexture* texture, const Corners& c, float depth, Color color, float tu0, float tu1,
             float tv0, float tv1) {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr || texture == nullptr) {
        return;
    }
    // The positions are already in screen pixels, so rhw is 1 and no transform applies.
    const ScreenVertex quad[4] = {
        {c.x[0], c.y[0], depth, 1.0f, color, tu0, tv0},
        {c.x[1], c.y[1], depth, 1.0f, color, tu1, tv0},
        {c.x[2], c.y[2], depth, 1.0f, color, tu1, tv1},
        {c.x[3], c.y[3], depth, 1.0f, color, tu0, tv1},
    };
    device->SetTexture(0, texture);
    // The fan makes triangles 0-1-2 and 0-2-3 and reads the vertices straight from the local
    // array.
    device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
}

// The rectangle (x, y, width, height) moved half a pixel up and left, so texels meet pixels.
Corners Box(float x, float y, float width, float height) {
    // For x = 10 and width = 64 the edges are 9.5 and 73.5: the size stays 64, only the position
    // shifts.
    const float l = x - 0.5f, t = y - 0.5f, r = x + width - 0.5f, b = y + height - 0.5f;
    return {{l, r, r, l}, {t, t, b, b}};
}

// The depth test is on, so the depth passed by the caller decides what covers the sprite. Colour
// and alpha both come from the texture alone, so the vertex colour has no effect here.
void SetBlendedStates(IDevice& device) {
    device.SetRenderState(RenderState::ZEnable, true);
    device.SetRenderState(RenderState::ZFunc, Compare::LessEqual);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
}

}  // namespace

int CSpriteImage::Load(const char* folder, const char* file, int width, int height) {
    // The old texture goes first, so a failed load leaves the sprite empty instead of showing the
    // previous image.
    Release();
    char path[kPathSize];
    const int written =
        std::snprintf(path, sizeof path, "%s/%s", folder ? folder : "", file ? file : "");
    if (written < 0 || written >= static_cast<int>(sizeof path)) {
        return 0;  // a cut path would name another file
    }
    // Zero or a negative size asks the loader for the file's own measure, separately for each
    // side.
    const auto size = [](int v) { return v <= 0 ? kFromFile : static_cast<uint32_t>(v); };
    if (LoadTextureFromAssetEx(path, size(width), size(height), 1, m_pTexture) != 0 ||
        !m_pTexture) {
        m_pTexture = nullptr;
        return 0;
    }
    // The size of the top level is used for drawing only when both arguments are 0; otherwise the
    // requested pair is taken as given.
    if (width != 0 || height != 0) {
        m_fWidth = static_cast<float>(width);
        m_fHeight = static_cast<float>(height);
    } else {
        SurfaceDesc top;
        m_pTexture->GetLevelDesc(0, top);
        m_fWidth = static_cast<float>(top.width);
        m_fHeight = static_cast<float>(top.height);
    }
    return 1;
}

void CSpriteImage::Release() {
    m_pTexture = nullptr;
    m_pExtra = nullptr;
}

void CSpriteImage::Draw(int x, int y) const {
    DrawColored(kWhite, x, y);
}

void CSpriteImage::DrawColored(Color color, int x, int y) const {
    // Depth 1 is the far end of the depth range.
    DrawFan(m_pTexture.Get(),
            Box(static_cast<float>(x), static_cast<float>(y), m_fWidth, m_fHeight), 1.0f, color, 0,
            1, 0, 1);
}

void CSpriteImage::DrawStretched(float x, float y, float width, float height) const {
    DrawFan(m_pTexture.Get(), Box(x, y, width, height), 1.0f, kWhite, 0, 1, 0, 1);
}

void CSpriteImage::DrawRegion(float x, float y, float width, float height, float tu0, float tu1,
                              float tv0, float tv1, Color color) const {
    DrawFan(m_pTexture.Get(), Box(x, y, width, height), 1.0f, color, tu0, tu1, tv0, tv1);
}

void CSpriteImage::DrawNineSlice(Color color, int x, int y, int width, int height, float tu0,
                                 float tu1, float tu2, float tu3, float tv0, float tv1, float tv2,
                                 float tv3) const {
    if (!m_pTexture) {
        return;
    }
    // Side cells keep their texel size in whole pixels; the middle takes what is left.
    const int left = static_cast<int>((tu1 - tu0) * m_fWidth);
    const int right = static_cast<int>((tu3 - tu2) * m_fWidth);
    const int top = static_cast<int>((tv1 - tv0) * m_fHeight);
    const int bottom = static_cast<int>((tv3 - tv2) * m_fHeight);
    const int columnX[3] = {x, x + left, x + width - right};
    const int columnW[3] = {left, width - left - right, right};
    const int rowY[3] = {y, y + top, y + height - bottom};
    const int rowH[3] = {top, height - top - bottom, bottom};
    const float u[4] = {tu0, tu1, tu2, tu3};
    const float v[4] = {tv0, tv1, tv2, tv3};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Neighbouring cells share their edge coordinates, so the nine quads meet without a
            // gap.
            DrawFan(m_pTexture.Get(),
                    Box(static_cast<float>(columnX[col]), static_cast<float>(rowY[row]),
                        static_cast<float>(columnW[col]), static_cast<float>(rowH[row])),
                    1.0f, color, u[col], u[col + 1], v[row], v[row + 1]);
        }
    }
}

void CSpriteImage::DrawQuad(float originX, float originY, const float offsets[8]) const {
    DrawQuadColored(kWhite, originX, originY, offsets);
}

void CSpriteImage::DrawQuadColored(Color color, float originX, float originY,
                                   const float offsets[8]) const {
    if (offsets == nullptr) {
        return;
    }
    Corners c;
    for (int i = 0; i < 4; ++i) {
        // The offsets are x, y pairs in the fan's corner order, so offsets[2] and offsets[3] place
        // the top right. The half pixel shift of Box is not applied here; callers who want it
        // include it in their numbers.
        c.x[i] = originX + offsets[2 * i];
        c.y[i] = originY + offsets[2 * i + 1];
    }
    DrawFan(m_pTexture.Get(), c, 1.0f, color, 0, 1, 0, 1);
}

void CSpriteImage::DrawBlended(float depth, int x, int y) const {
    IDevice* device = CRenderDevice::Get().GetDevice();
    // Checked before SetBlendedStates, so a sprite without a texture leaves the device's states
    // unchanged.
    if (device == nullptr || !m_pTexture) {
        return;
    }
    SetBlendedStates(*device);
    DrawFan(m_pTexture.Get(),
            Box(static_cast<float>(x), static_cast<float>(y), m_fWidth, m_fHeight), depth, kWhite,
            0, 1, 0, 1);
}

void CSpriteImage::DrawRegionBlended(float x, float y, float width, float height, float tu0,
                                     float tu1, float tv0, float tv1, float depth) const {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr || !m_pTexture) {
        return;
    }
    // The states must be set before the draw call, which uses whatever is current on the device.
    SetBlendedStates(*device);
    DrawFan(m_pTexture.Get(), Box(x, y, width, height), depth, kWhite, tu0, tu1, tv0, tv1);
}
