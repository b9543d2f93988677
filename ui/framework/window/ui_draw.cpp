/*
 * Shared drawing and input helpers: blend states for the render device, fade arithmetic, and reads
 * of the global cursor and mouse button state.
 */
#include "ui/framework/window/ui_draw.h"

#include <cmath>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"

using namespace plat::gfx;

void SetUiAlphaBlend(bool modulateTextureAlpha) {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // Without the flag, stage 0 keeps whatever alpha operation was set before.
    if (modulateTextureAlpha) {
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
        device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
    }
}

uint8_t FadeAlphaByte(float alpha) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(alpha > 0.0f)) {
        return 0;
    }
    if (alpha >= 1.0f) {
        return 255;
    }
    // For example 0.5 gives 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(alpha * 255.0f));
}

int32_t MouseX() {
    return g_Cursor.m_nX;
}

int32_t MouseY() {
    return g_Cursor.m_nY;
}

bool FreshLeftPress() {
    return g_Input.m_nLButton == kButtonPressed && g_Input.m_nPrevLButton == kButtonUp;
}

float FadeIn(float alpha) {
    // With an elapsed time of 0.02 a call adds 0.16, so a fade from 0 reaches 1 on the seventh
    // call.
    alpha += 8.0f * g_fFrameElapsedTime;
    return alpha > 1.0f ? 1.0f : alpha;
}
