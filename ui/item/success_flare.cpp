/*
 * Turns the time left of a flash into the brightness of an image drawn over an item cell. The
 * flash lives in the game state while phase and alpha belong to each flare object, so starting it
 * needs no window at hand. Load must have run before Draw can show anything.
 */
#include "ui/item/success_flare.h"

#include <cmath>

#include "app/render/render_device.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "ui/framework/window/ui_draw.h"

using namespace plat::gfx;

namespace {
constexpr uint32_t kFadeOutMs = 200;
constexpr int32_t kFlareSize = 100;
constexpr int32_t kFlareOffset = 32;
}  // namespace

// At 500 ms left the alpha is 0, at 300 it is 100, at 200 it is 150. That last call sets the
// phase, so the next one, say at 180, gives 90.
int32_t SuccessFlareAlpha(uint32_t remaining, uint8_t& phase) {
    const double r = static_cast<double>(remaining);
    const double value = phase == 0 ? r * -0.5 + 250.0 : r * 0.5;
    if (remaining <= kFadeOutMs) {
        phase = 1;
    }
    const auto alpha = static_cast<int32_t>(std::floor(value));
    return alpha < 0 ? 0 : alpha;
}

void StartSuccessFlare() {
    g_GameData.m_TextFlash = {1, plat::Milliseconds() + kSuccessFlareMs};
}

void SuccessFlare::Load() {
    m_Image.Load("Data/Lensflare", "flare0.jpg", 256, 256);
}

void SuccessFlare::Release() {
    m_Image.Release();
}

void SuccessFlare::Draw(int32_t cellX, int32_t cellY) {
    auto& flash = g_GameData.m_TextFlash;
    if (flash.flag == 0) {
        return;
    }
    const uint32_t now = plat::Milliseconds();
    // The end lies at most a few hundred milliseconds ahead; the difference keeps the clock's
    // wrap harmless.
    const auto remaining = static_cast<int32_t>(flash.until - now);
    if (remaining <= 0) {
        Reset();
        flash = {};
        return;
    }
    m_Alpha = SuccessFlareAlpha(static_cast<uint32_t>(remaining), m_Phase);
    if (m_Alpha > 255) {
        m_Alpha = 255;
    }
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr || !m_Image.IsLoaded()) {
        return;
    }
    SetUiAlphaBlend(true);
    device->SetRenderState(RenderState::DestBlend, Blend::One);
    const Color color = (static_cast<Color>(m_Alpha) << 24) | 0x00FFFFFF;
    m_Image.DrawRegion(static_cast<float>(cellX - kFlareOffset),
                       static_cast<float>(cellY - kFlareOffset), kFlareSize, kFlareSize, 0.0f, 1.0f,
                       0.0f, 1.0f, color);
    // Puts back the normal factor, or later interface drawing would add its colours too.
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
}
