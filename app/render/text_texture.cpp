/*
 * Turns a text into a texture with a cut-out background and draws that texture as a screen quad.
 * The create functions measure the text, then Render draws it five times into a temporary render
 * target, copies the pixels to a system-memory surface and converts each with TextTextureTexel
 * into the final texture. The working surfaces sit in the caller's context, so it serves one text
 * at a time. DrawTextTexture relies on the alpha of 0 or 255 this leaves, and uses the alpha test
 * in place of blending.
 */
#include "app/render/text_texture.h"

#include <cstring>
#include <functional>
#include <string>

#include "app/render/render_device.h"
#include "app/render/screen_vertex.h"

using namespace plat::gfx;

namespace {

// The colour that TextTextureTexel cuts out. The outline and text colours must not combine low red
// with high blue, or they would vanish with it.
constexpr Color kBackground = 0xFF0000FF;
constexpr Color kOutline = 0xFF000000;
constexpr Color kText = 0xFFFFFFFF;
constexpr int kWideLimit = 2047;

// Renders `draw` (the text at a given point and colour) into a new texture of the extent + 2.
std::unique_ptr<TextTexture> Render(TextExtent extent, CTextTextureContext& context,
                                    const std::function<void(int, int, Color)>& draw) {
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return nullptr;
    }
    // One more pixel on each side for the outline: a 50 x 12 text gives 52 x 14. The clamp keeps a
    // negative extent from wrapping to a huge unsigned size, and a zero extent still gives 2 x 2.
    const uint32_t width = static_cast<uint32_t>(std::max(0, extent.width)) + 2;
    const uint32_t height = static_cast<uint32_t>(std::max(0, extent.height)) + 2;
    const auto fail = [&context]() -> std::unique_ptr<TextTexture> {
        ReleaseTextTextureContext(context);
        return nullptr;
    };

    Ref<ISurface>& target = context.surfaces[0];
    Ref<ISurface>& copy = context.surfaces[1];
    // The pixels are read from this surface, not from the target; both share size and format so
    // that GetRenderTargetData can copy between them.
    copy = device->CreateOffscreenPlainSurface(width, height, context.format, Pool::SystemMem);
    target = device->CreateRenderTarget(width, height, context.format, false);
    if (!copy || !target) {
        return fail();
    }

    // Put back before the texture is created, so a failure there does not leave later draws going
    // into the small surface.
    Ref<ISurface> saved = device->GetRenderTarget(0);
    if (device->SetRenderTarget(0, target.Get()) != Result::Ok) {
        return fail();
    }
    // Inside a frame's scene the draws join that scene; otherwise they get one of their own.
    const bool ownScene = device->BeginScene() == Result::Ok;
    device->Clear({}, clear::Target, kBackground, 1.0f, 0);
    // Black copies one pixel above, below, left and right of (1, 1). The white text comes last, or
    // the outline would cover it.
    draw(1, 0, kOutline);
    draw(1, 2, kOutline);
    draw(0, 1, kOutline);
    draw(2, 1, kOutline);
    draw(1, 1, kText);
    if (ownScene) {
        device->EndScene();
    }
    if (saved) {
        device->SetRenderTarget(0, saved.Get());
    }
    saved.Reset();

    auto result = std::make_unique<TextTexture>();
    result->width = static_cast<int32_t>(width);
    result->height = static_cast<int32_t>(height);
    result->texture =
        device->CreateTexture(width, height, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
    if (!result->texture) {
        return fail();
    }

    // A failing copy or lock keeps the texture, unfilled.
    LockedRect dst, src;
    if (device->GetRenderTargetData(target.Get(), copy.Get()) == Result::Ok &&
        result->texture->LockRect(0, dst, nullptr, lock::Discard) == Result::Ok) {
        if (copy->LockRect(src, nullptr, lock::ReadOnly) == Result::Ok) {
            for (uint32_t row = 0; row < height; ++row) {
                // Each side steps by its own pitch, which may be larger than width * 4 and differ
                // between the two.
                const uint8_t* in = src.bits + static_cast<ptrdiff_t>(row) * src.pitch;
                uint8_t* out = dst.bits + static_cast<ptrdiff_t>(row) * dst.pitch;
                for (uint32_t col = 0; col < width; ++col) {
                    uint32_t pixel;
                    std::memcpy(&pixel, in + col * 4, 4);
                    const uint32_t texel = TextTextureTexel(pixel);
                    std::memcpy(out + col * 4, &texel, 4);
                }
            }
            copy->UnlockRect();
        }
        result->texture->UnlockRect(0);
    }
    ReleaseTextTextureContext(context);
    return result;
}

}  // namespace

// In bytes, red up to 127 together with blue from 128 becomes 0. The background 0xFF0000FF has red
// 0 and blue 255 and goes; black has blue 0 and white has red 255, so both stay. A half-blue edge
// such as 0xFF000080 goes too.
uint32_t TextTextureTexel(uint32_t pixel) {
    const float red = static_cast<float>((pixel >> 16) & 0xFF) / 255.0f;
    const float blue = static_cast<float>(pixel & 0xFF) / 255.0f;
    if (red < 0.5f && blue > 0.5f) {
        return 0;
    }
    // The top byte of an X8R8G8B8 pixel holds no defined alpha, so it is set to 255.
    return pixel | 0xFF000000u;
}

std::unique_ptr<TextTexture> CreateTextTexture(const char* text, CTextTextureContext& context) {
    if (text == nullptr) {
        return nullptr;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    TextExtent extent;
    rd.MeasureText(static_cast<int>(std::strlen(text)), text, &extent, kFontDefault);
    // The lambda keeps only the text pointer, which is enough because Render is done with it
    // before returning.
    return Render(extent, context,
                  [&rd, text](int x, int y, Color color) { rd.DrawString(x, y, color, text); });
}

std::unique_ptr<TextTexture> CreateTextTextureW(const char16_t* text,
                                                CTextTextureContext& context) {
    if (text == nullptr) {
        return nullptr;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    TextExtent extent;
    rd.MeasureTextW(text, kWideLimit, &extent, kFontDefault);
    return Render(extent, context,
                  [&rd, text](int x, int y, Color color) { rd.DrawStringW(x, y, color, text); });
}

void DrawTextTexture(const TextTexture& texture, int x, int y, float depth, Color color,
                     bool fixedStatesSet) {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    // Half a pixel back, so that texels fall exactly on pixels under the Direct3D 9 rule: x 10 and
    // width 52 span 9.5 to 61.5.
    const float left = static_cast<float>(x) - 0.5f;
    const float top = static_cast<float>(y) - 0.5f;
    const float right = static_cast<float>(x + texture.width) - 0.5f;
    const float bottom = static_cast<float>(y + texture.height) - 0.5f;
    const ScreenVertex quad[4] = {
        {left, top, depth, 1.0f, color, 0.0f, 0.0f},
        {right, top, depth, 1.0f, color, 1.0f, 0.0f},
        {right, bottom, depth, 1.0f, color, 1.0f, 1.0f},
        {left, bottom, depth, 1.0f, color, 0.0f, 1.0f},
    };
    if (!fixedStatesSet) {
        device->SetFVF(kScreenVertexFvf);
    }
    device->SetTexture(0, texture.texture.Get());
    // Set on each call, even with `fixedStatesSet`, because the end of this function switches both
    // the other way.
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
    device->SetRenderState(RenderState::AlphaTestEnable, true);
    if (!fixedStatesSet) {
        device->SetRenderState(RenderState::ZEnable, true);
        device->SetRenderState(RenderState::ZWriteEnable, true);
        device->SetRenderState(RenderState::ZFunc, Compare::LessEqual);
        device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    }
    device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
    // Leaves blending on and the alpha test off whatever they were before; the depth states and
    // blend factors stay as set above.
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::AlphaTestEnable, false);
}

void ReleaseTextTextureContext(CTextTextureContext& context) {
    for (Ref<ISurface>& surface : context.surfaces) {
        surface.Reset();
    }
}
