/*
 * Shows the progress of the timer in g_GameData as a background, a fill and a moving flare. The
 * constructor loads the three images and sets their offsets from the window's corner. Update then
 * places the window and moves the flare, while Draw reads the timer, sizes the fill through
 * CastingFillWidth and clips the flare to it. Draw changes the device's blend and scissor states
 * for the flare and sets them back afterwards.
 */
#include "ui/character/casting_bar.h"

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "state/game_data.h"

namespace {

using namespace plat::gfx;

void DrawPart(const CCastingBar::PART& part, int32_t x, int32_t y) {
    part.image.DrawRegion(static_cast<float>(x + part.x), static_cast<float>(y + part.y),
                          part.width, part.height, 0.0f, part.u1, 0.0f, part.v1, part.color);
}

}  // namespace

int32_t CastingFillWidth(uint32_t total, uint32_t remaining) {
    // The second test also keeps the unsigned remaining time from giving a negative progress.
    if (total == 0 || remaining >= total) {
        return 0;
    }
    const double progress = 1.0 - static_cast<double>(remaining) / static_cast<double>(total);
    // With a total of 2000 and 500 remaining, progress is 0.75 and 121.5 is cut to 121 pixels.
    return static_cast<int32_t>(progress * CCastingBar::kTrack);
}

CCastingBar::CCastingBar() {
    m_strName = "CastingBar";
    m_nWidth = 200;
    m_nHeight = 24;
    m_Background.image.Load("data/interface", "Statusminibar/SkillBar_Bg.tga", 256, 32);
    m_Background.width = 200.0f;
    m_Background.height = 24.0f;
    m_Background.u1 = 200.0f / 256.0f;
    m_Background.v1 = 24.0f / 32.0f;
    m_Fill.image.Load("data/interface", "Statusminibar/SkillBar.tga", 256, 16);
    m_Fill.x = 19;
    m_Fill.y = 8;
    m_Fill.height = 13.0f;
    m_Fill.u1 = 0.0f;
    m_Fill.v1 = 13.0f / 16.0f;
    m_Flare.image.Load("data/Lensflare", "flare6.jpg", 128, 128);
    m_Flare.x = 19 + static_cast<int32_t>(m_fFlare);
    // Half the flare's height above the fill's top edge, which centres the flare on that edge.
    m_Flare.y = 8 - 64;
    m_Flare.width = 128.0f;
    m_Flare.height = 128.0f;
    m_Flare.additive = true;
    m_Flare.color = 0x32FFFFFF;
    m_nX = g_nScreenWidth / 2 - 100;
    m_nY = static_cast<int32_t>(static_cast<float>(g_nScreenHeight) * 0.75f);
    LoadSettings();
    ClampToScreen();
}

CCastingBar::~CCastingBar() {
    SaveSettings();
}

void CCastingBar::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
}

void CCastingBar::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
}

int CCastingBar::Update() {
    m_nX = g_nScreenWidth / 2 - 100;
    m_nY = g_nScreenHeight - 24 - 128;
    m_fFlare += static_cast<float>(kTrack) * 3.0f * g_fFrameElapsedTime;
    if (m_fFlare >= static_cast<float>(kTrack)) {
        // Minus the flare's own width, so each sweep begins wholly left of the fill and ends past
        // the track.
        m_fFlare = kFlareStart;
    }
    m_Flare.x = 19 + static_cast<int32_t>(m_fFlare);
    return 0;
}

void CCastingBar::Draw() {
    const CASTING_BAR& timer = g_GameData.m_CastingBar;
    if (timer.shown == 0) {
        return;
    }
    const int32_t fill = CastingFillWidth(timer.total, timer.remaining);
    m_Fill.width = static_cast<float>(fill);
    // The image is 256 wide, so width and texture range grow together and the fill is uncovered,
    // not stretched.
    m_Fill.u1 = static_cast<float>(fill) / 256.0f;

    IDevice* device = CRenderDevice::Get().GetDevice();
    DrawPart(m_Background, m_nX, m_nY);
    DrawPart(m_Fill, m_nX, m_nY);
    // The flare lights only the filled part: nothing to light without a fill.
    if (device != nullptr && fill > 0) {
        const int32_t left = m_nX + m_Fill.x;
        const int32_t top = m_nY + m_Fill.y;
        device->SetRenderState(RenderState::DestBlend, Blend::One);
        // The rectangle is in screen coordinates and is set before the test is enabled, so no
        // earlier rectangle applies.
        device->SetScissorRect(Rect{left, top, left + fill, top + static_cast<int32_t>(m_Fill.height)});
        device->SetRenderState(RenderState::ScissorTestEnable, 1u);
        DrawPart(m_Flare, m_nX, m_nY);
        device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        device->SetRenderState(RenderState::ScissorTestEnable, 0u);
    }
}
