/*
 * Draws a number or label as textured quads that share one static digit texture, which has to be
 * loaded before drawing. Draw chooses label and digits by kind, the digit and label methods work
 * out each quad's size, texture area and colour, and DrawQuad turns the quad to the camera and
 * sends it to the device. Sizes scale with m_fSize, and the quads stand on m_vPosition.
 */
#include "effect/hit_render.h"

#include <string>

#include "app/render/asset_texture.h"
#include "app/render/render_device.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture_loader.h"

namespace gfx = plat::gfx;

namespace {

// Ten digits of this width end at u = 0.2539, where the burst label's area begins.
constexpr float kDigitWidthU = 0.02539f;
constexpr float kDigitBottomV = 0.5625f;
constexpr float kDigitHeight = 1.1875f;  // times the full digit width

// The field order must match kHitFvf, position then diffuse then texture coordinates, since the
// device reads the raw bytes.
struct SHitVertex {
    float x, y, z;
    gfx::Color diffuse;
    float u, v;
};
constexpr uint32_t kHitFvf = gfx::fvf::Xyz | gfx::fvf::Diffuse | gfx::fvf::Tex1;

gfx::Ref<gfx::ITexture>& DigitTexture() {
    static gfx::Ref<gfx::ITexture> texture;
    return texture;
}

uint8_t ColourByte(float c) {
    if (c <= 0.0f) {
        return 0;
    }
    if (c >= 1.0f) {
        return 255;
    }
    // Adding 0.5 rounds to the nearest: an input of 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

}  // namespace

CHitRender::CHitRender() = default;

CHitRender::~CHitRender() = default;

bool CHitRender::LoadDigits() {
    ReleaseDigits();
    const std::string path = std::string("data/interface") + "/" + kHitDigitsFile;
    gfx::Ref<gfx::ITexture> texture;
    if (LoadTextureFromAssetEx(path.c_str(), gfx::kFromFile, gfx::kFromFile, 1, texture) != 0) {
        return false;
    }
    DigitTexture() = std::move(texture);
    return true;
}

void CHitRender::ReleaseDigits() {
    DigitTexture() = nullptr;
}

void CHitRender::Draw() {
    if (m_byColour == 6) {
        return;
    }
    if (m_byKind != 0) {
        DrawLabel();
        if (m_byKind >= 2) {
            return;
        }
    }
    // Finds the power of ten of the leading digit: 345 ends with digits 3 and scale 100, while 0
    // keeps one digit. Five digits are enough for a 16-bit value, at most 65535.
    int32_t digits = 1;
    int32_t scale = 1;
    while (digits < 5 && m_wValue >= scale * 10) {
        scale *= 10;
        ++digits;
    }
    // Centres the row: three digits of half width 0.3 lie at -0.6, 0 and 0.6.
    float offset = -static_cast<float>(digits - 1) * m_fSize;
    for (; scale > 0; scale /= 10) {
        DrawDigit(offset, m_wValue / scale % 10);
        offset += 2.0f * m_fSize;
    }
}

void CHitRender::DrawDigit(float offset, int32_t digit) {
    const float s = m_fSize;
    const SQuad quad{offset - s,
                     offset + s,
                     s * 2.0f * kDigitHeight,
                     static_cast<float>(digit) * kDigitWidthU,
                     static_cast<float>(digit + 1) * kDigitWidthU,
                     0.0f,
                     kDigitBottomV};
    const bool green = m_byColour >= 3;
    const uint8_t red = green ? 0 : 255;
    const uint8_t rest = green ? 0 : (m_bOwnPlayer == 1 ? 0 : 255);
    DrawQuad(quad, red, green ? 255 : rest, rest);
}

void CHitRender::DrawLabel() {
    const float s = m_fSize;
    if (m_byKind == 1) {
        // Eighteen half widths make the burst nine digits wide; at size 0.3 it is 5.4 by 1.56
        // units.
        DrawQuad({-9.0f * s, 9.0f * s, s * 2.0f * 2.6f, 0.2539f, 0.623f, 0.0f, 1.0f}, 255, 255,
                 255);
        return;
    }
    const uint8_t rest = m_bOwnPlayer == 1 ? 0 : 255;
    DrawQuad({-3.6f * s, 3.6f * s, s * 2.0f * kDigitHeight, 0.623f, 0.705f, 0.0f, 0.46875f}, 255,
             rest, rest);
}

void CHitRender::DrawQuad(const SQuad& quad, uint8_t red, uint8_t green, uint8_t blue) {
    gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    const gfx::Color colour = static_cast<gfx::Color>(ColourByte(m_fAlpha)) << 24 |
                              static_cast<gfx::Color>(red) << 16 |
                              static_cast<gfx::Color>(green) << 8 | blue;
    // Triangle strip order: top left, top right, bottom left, bottom right, with the bottom edge
    // running through the position.
    const SHitVertex vertices[4] = {
        {quad.left, quad.height, 0.0f, colour, quad.u0, quad.v0},
        {quad.right, quad.height, 0.0f, colour, quad.u1, quad.v0},
        {quad.left, 0.0f, 0.0f, colour, quad.u0, quad.v1},
        {quad.right, 0.0f, 0.0f, colour, quad.u1, quad.v1},
    };
    device->SetTexture(0, DigitTexture().Get());
    // The inverse view's rotation turns the quad to the camera; its translation is the camera's
    // place and must be replaced by the number's.
    plat::math::Matrix world = CRenderDevice::Get().m_matInvView;
    world.m[3][0] = m_vPosition.x;
    world.m[3][1] = m_vPosition.y;
    world.m[3][2] = m_vPosition.z;
    device->SetTransform(gfx::TransformType::World, world);
    device->SetRenderState(gfx::RenderState::Lighting, false);
    device->SetRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device->SetRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    device->SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::Filter::Linear);
    device->SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::Filter::Linear);
    device->SetSamplerState(0, gfx::SamplerState::MipFilter, gfx::Filter::Linear);
    device->SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    device->SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(0, gfx::StageState::ColorArg2, gfx::tex_arg::Diffuse);
    device->SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    device->SetTextureStageState(0, gfx::StageState::AlphaArg1, gfx::tex_arg::Texture);
    device->SetTextureStageState(0, gfx::StageState::AlphaArg2, gfx::tex_arg::Diffuse);
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, true);
    device->SetRenderState(gfx::RenderState::AlphaTestEnable, false);
    // The burst and the digits lie in one plane, so depth written by the burst could hide the
    // digits drawn after it.
    device->SetRenderState(gfx::RenderState::ZWriteEnable, false);
    device->SetFVF(kHitFvf);
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, vertices, sizeof(SHitVertex));
}
