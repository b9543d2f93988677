/*
 * Fills a screen rectangle with one colour by drawing an untextured quad straight through the
 * device, and does nothing when there is no device. Blending is not set here, so the current blend
 * state decides whether the colour's alpha has any effect.
 */
#include "ui/framework/window/color_rect.h"

#include "app/render/render_device.h"
#include "app/render/screen_vertex.h"
#include "platform/gfx/device.h"

using namespace plat::gfx;

void DrawColorRect(Color color, int32_t x, int32_t y, int32_t width, int32_t height) {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    // Half a pixel up and left, as every screen quad, so the edges fall on pixel edges.
    const float l = static_cast<float>(x) - 0.5f;
    const float t = static_cast<float>(y) - 0.5f;
    // With x 10 and width 20 the quad runs from 9.5 to 29.5, exactly 20 pixels.
    const float r = static_cast<float>(x + width) - 0.5f;
    const float b = static_cast<float>(y + height) - 0.5f;
    const ScreenVertex quad[4] = {
        {l, t, 1.0f, 1.0f, color, 0.0f, 0.0f},
        {r, t, 1.0f, 1.0f, color, 1.0f, 0.0f},
        {r, b, 1.0f, 1.0f, color, 1.0f, 1.0f},
        {l, b, 1.0f, 1.0f, color, 0.0f, 1.0f},
    };
    // Takes colour and alpha from the vertices alone, because no texture is bound for this quad.
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Diffuse);
    device->SetTexture(0, nullptr);
    device->SetFVF(kScreenVertexFvf);
    device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
    // Sets stage 0 back to texture times current colour; otherwise later textured quads would come
    // out as plain colour. The texture and vertex format are not restored, so the next draw must
    // set its own.
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Current);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Current);
}
