// The gamble area's frame: the hall, the dealer and its effects in 3D, the active game's layer
// over them, the delay box and the fade.

#include <cmath>
#include <cstdio>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "effect/particle_system.h"
#include "platform/gfx/device.h"
#include "scene/render/camera.h"
#include "state/display_texts.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/trade/gamble.h"
#include "ui/trade/gamble_lines.h"
#include "world/entity/npc.h"
#include "world/world_mgr.h"

namespace {

constexpr float kFadeRate = 3.0f;
constexpr float kSlotCardWidth = 80.0f, kSlotCardHeight = 120.0f;
constexpr float kDoubleUpCardWidth = 150.0f, kDoubleUpCardHeight = 250.0f;
constexpr float kPiece = 64.0f;

// White at the given opacity, so a picture keeps its own colours: 128 gives 0x80FFFFFF. The cast
// comes before the shift because a byte of 128 or more, promoted to int, would run into the sign
// bit.
plat::gfx::Color WithAlpha(uint8_t alpha) {
    return (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
}

}  // namespace

// Centres rather than corners, because DrawCard narrows a turning card evenly about its middle:
// card 0 gives 287 + 40 = 327 right of the origin.
float CGamble::SlotCardCentreX(int32_t i) const {
    return static_cast<float>(m_nOriginX + gamble::kSlotCards[i].x) + kSlotCardWidth / 2.0f;
}

float CGamble::SlotCardCentreY(int32_t i) const {
    return static_cast<float>(m_nOriginY + gamble::kSlotCards[i].y) + kSlotCardHeight / 2.0f;
}

// The layers are painted back to front: world, dealer and particles under 3D states, then the game
// board, the delay box and the fade. RenderFade also steps the fade, so this call moves time on as
// well as drawing.
void CGamble::Render() {
    CRenderDevice& rd = CRenderDevice::Get();
    const plat::math::Vec3 up{0.0f, 1.0f, 0.0f};
    rd.SetView(m_vEye, m_vLookAt, up);
    // The camera object gets the same eye, target and up vector as the device, so the frustum
    // built below matches the view being drawn.
    g_Camera.m_vEye = m_vEye;
    g_Camera.m_vLookAt = m_vLookAt;
    g_Camera.m_vUp = up;
    g_Camera.ApplyView();
    g_Camera.UpdateFrustum(g_Settings.m_ViewDistance[kViewKindFar]);
    rd.SetRenderStates3D();
    if (plat::gfx::IDevice* d = rd.GetDevice()) {
        d->SetRenderState(plat::gfx::RenderState::FogEnable, false);
    }
    g_WorldMgr.Render();
    if (m_pDealer) {
        rd.SetRenderStates3D();
        m_pDealer->Render();
        m_pDealer->RenderEffects();
    }
    RenderParticles();

    rd.SetRenderStates2D();
    if (m_bCardGame != 0) {
        DrawCardGame();
    } else {
        DrawSlotGame();
    }
    if (m_pDelayBox) {
        m_pDelayBox->Draw();
    }
    RenderFade();
}

void CGamble::RenderParticles() {
    CRenderDevice::Get().SetRenderStates3D();
    for (auto& list : m_Particles) {
        for (CParticleSystem* system : list) {
            system->Render();
        }
    }
}

// Turns a request in m_nFadeState into a CFade and runs it to its end: 1 fades out with alpha
// rising, other values except -1 fade in with alpha falling. While a fade exists, a new request
// starts no second one.
void CGamble::RenderFade() {
    if (!m_pFade && m_nFadeState != -1) {
        m_pFade = std::make_unique<CFade>();
        m_pFade->Start(m_nFadeState == 1 ? 1 : 0, kFadeRate);
    }
    if (!m_pFade) {
        return;
    }
    // Leaving the area takes the sound down with the picture; a switch to the double-up game fades
    // out with m_bExit unset and skips this.
    if (m_pFade->m_nDirection == 1 && m_bExit != 0) {
        g_SoundManager.FadeOutAll();
    }
    g_SoundManager.Update(static_cast<uint32_t>(g_fFrameElapsedTime * 1000.0f));
    // Stepped with the scene's frame time: the scene's own frame runs around the fade.
    const float step = m_pFade->m_fRate * g_fFrameElapsedTime;
    bool running = true;
    if (m_pFade->m_nDirection == 1) {
        m_pFade->m_fAlpha += step;
        if (m_pFade->m_fAlpha >= 1.0f) {
            m_pFade->m_fAlpha = 1.0f;
            running = false;
        }
    } else {
        m_pFade->m_fAlpha -= step;
        if (m_pFade->m_fAlpha <= 0.0f) {
            m_pFade->m_fAlpha = 0.0f;
            running = false;
        }
    }
    m_pFade->Render();
    if (!running) {
        // The request is cleared together with the fade, otherwise the next frame would build the
        // same fade again.
        m_pFade.reset();
        m_nFadeState = -1;
        g_SoundManager.ReleaseFadingStreams();
    }
}

void CGamble::DrawFigures(uint8_t alpha) {
    CRenderDevice& rd = CRenderDevice::Get();
    const auto figure = [&](float x, float y, uint32_t value) {
        char text[32];
        std::snprintf(text, sizeof text, "%u", value);
        InsertThousandsSeparators(text, sizeof text);
        rd.DrawTextColor(m_nOriginX + static_cast<int32_t>(x), m_nOriginY + static_cast<int32_t>(y),
                         WithAlpha(alpha), "%s", text);
    };
    figure(m_fStakeX, m_fStakeY, m_nStake);
    figure(m_fMoneyX, m_fMoneyY, m_nMoney);
}

void CGamble::DrawLines(uint8_t alpha) {
    const auto ox = static_cast<float>(m_nOriginX), oy = static_cast<float>(m_nOriginY);
    for (int32_t i = 0; i < kLines; ++i) {
        // A won line takes its pieces from a second image; a line neither bet nor won is skipped.
        const bool won = m_bWinLine[i] != 0;
        if (!won && m_bBetLine[i] == 0) {
            continue;
        }
        const gamble::BetLine& line = gamble::kBetLines[i];
        const CSpriteImage& pieces = won ? m_WonPieces : m_LinePieces;
        for (int32_t p = 0; p < 3; ++p) {
            const gamble::PieceRect& r = gamble::kPieceRects[line.kind][p];
            pieces.DrawRegion(ox + static_cast<float>(line.pieces[p].x),
                              oy + static_cast<float>(line.pieces[p].y), kPiece, kPiece, r.u0, r.u1,
                              r.v0, r.v1, WithAlpha(alpha));
        }
        const float u = 0.25f * static_cast<float>(i % 4);
        const float v = 0.25f * static_cast<float>(i / 4 + (won ? 2 : 0));
        m_Markers.DrawRegion(ox + static_cast<float>(line.marker.x),
                             oy + static_cast<float>(line.marker.y), kPiece, kPiece, u, u + 0.25f,
                             v, v + 0.25f, WithAlpha(alpha));
    }
}

void CGamble::DrawCard(const Card& card, const CSpriteImage& face, float centreX, float centreY,
                       float width, float height, bool byAngle, uint8_t alpha) {
    // The card turns about its vertical axis; seen straight on, only its width changes.
    const float turn = std::cos(card.angle);
    // The angle is in radians; at 60 degrees the cosine is 0.5 and an 80 wide card shows 40
    // pixels.
    const float shown = width * std::fabs(turn);
    // The double-up cards choose their side from the angle, the slot cards from the faceUp flag,
    // which has to change while the card stands edge-on or the picture swaps in plain sight.
    const bool front = byAngle ? turn >= 0.0f : card.faceUp != 0;
    const CSpriteImage& image = front ? face : m_Back;
    // Past the quarter turn the quad is seen from behind: its picture mirrored.
    const float u0 = turn >= 0.0f ? 0.0f : m_QuadU, u1 = turn >= 0.0f ? m_QuadU : 0.0f;
    image.DrawRegion(centreX - shown / 2.0f, centreY - height / 2.0f, shown, height, u0, u1, 0.0f,
                     m_QuadV, WithAlpha(alpha));
}

void CGamble::DrawSlotGame() {
    // A board that is fading is still drawn though its visible flag is off, so it can disappear
    // gradually.
    if (m_bUiVisible == 0 && m_bUiFading == 0) {
        return;
    }
    const uint8_t alpha = FadeAlphaByte(m_fUiAlpha);
    SetUiAlphaBlend(true);
    m_SlotTable.DrawColored(WithAlpha(alpha), m_nOriginX, m_nOriginY);
    DrawFigures(alpha);
    m_Help.Draw(m_nOriginX, m_nOriginY, 0);
    for (CButton& button : m_SlotButtons) {
        button.Draw();
    }
    DrawLines(alpha);
    for (int32_t i = 0; i < kCards; ++i) {
        DrawCard(m_Cards[i], FaceImage(m_Cards[i].face), SlotCardCentreX(i), SlotCardCentreY(i),
                 kSlotCardWidth, kSlotCardHeight, false, alpha);
    }
}

void CGamble::DrawCardGame() {
    if (m_bUiVisible == 0 && m_bUiFading == 0) {
        return;
    }
    const uint8_t alpha = FadeAlphaByte(m_fUiAlpha);
    SetUiAlphaBlend(true);
    m_CardTable.DrawColored(WithAlpha(alpha), m_nOriginX, m_nOriginY);
    DrawFigures(alpha);
    m_Help.Draw(m_nOriginX, m_nOriginY, 0);
    for (CButton& button : m_CardButtons) {
        button.Draw();
    }
    for (int32_t i = 0; i < 2; ++i) {
        const gamble::Point& at = gamble::kDoubleUpCards[i];
        // Without a loaded picture the back stands in for the face, so the card shows its back on
        // both sides.
        const CSpriteImage& face = m_bTarotLoaded[i] != 0 ? m_Tarot[i] : m_Back;
        DrawCard(m_Cards[i], face, static_cast<float>(m_nOriginX + at.x) + 75.0f,
                 static_cast<float>(m_nOriginY + at.y) + 125.0f, kDoubleUpCardWidth,
                 kDoubleUpCardHeight, true, alpha);
    }
}
