/*
 * Darkens or reveals the screen with one quad whose alpha follows elapsed time. Start must have
 * made the vertex buffer before Render draws anything; after that, Update advances m_fAlpha and
 * Render rebuilds the quad from it. Time and input come through optional hooks, so the fade also
 * runs without them.
 */
#include "app/render/fade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/render/screen_vertex.h"
#include "platform/window/message_queue.h"

using namespace plat::gfx;

namespace {

// The frame timer's floor rule: a step shorter than the single-precision epsilon counts as
// 0.01 s.
float FlooredElapsed(double seconds) {
    const auto elapsed = static_cast<float>(seconds);
    return elapsed < 1.1920929e-7f ? 0.01f : elapsed;
}

// Clamps, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128, and 1.0 gives 255.
uint32_t ColorByte(float value) {
    return static_cast<uint32_t>(std::floor(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f));
}

}  // namespace

int CFade::Start(int direction, float rate) {
    m_nDirection = direction;
    m_fRate = rate;
    IDevice* device = CRenderDevice::Get().GetDevice();
    m_pVB = device != nullptr
                ? device->CreateVertexBuffer(4 * sizeof(ScreenVertex), usage::WriteOnly,
                                             kScreenVertexFvf, Pool::Managed)
                : nullptr;
    if (!m_pVB) {
        return 0;
    }
    m_fRed = m_fGreen = m_fBlue = 0.0f;
    m_fAlpha = direction == 1 ? 0.0f : 1.0f;
    // Restarted after the buffer is made, so the time that took does not count in the first step.
    if (GetRenderHooks().fade.restartFrameTimer) {
        GetRenderHooks().fade.restartFrameTimer();
    }
    return 1;
}

int CFade::Update() {
    const float elapsed = FlooredElapsed(
        GetRenderHooks().fade.elapsedSeconds ? GetRenderHooks().fade.elapsedSeconds() : 0.0);

    plat::MessageQueue& queue = plat::MainMessageQueue();
    plat::Message message;
    // Keep leaves the message queued and Get removes it. One message is handled per step, and a
    // quit returns before the alpha moves.
    if (queue.Peek(message, plat::PeekMode::Keep)) {
        if (!queue.Get(message)) {
            return static_cast<int>(message.param1);
        }
        queue.Dispatch(message);
    }

    // At rate 3 with steps of 0.1 s the alpha goes 0.3, 0.6, 0.9; the next step passes 1, is
    // clamped and ends the fade.
    if (m_nDirection == 1) {
        m_fAlpha += m_fRate * elapsed;
        if (m_fAlpha > 1.0f) {
            m_fAlpha = 1.0f;
            return 0;
        }
    } else {
        m_fAlpha -= m_fRate * elapsed;
        if (m_fAlpha < 0.0f) {
            m_fAlpha = 0.0f;
            return 0;
        }
    }
    if (GetRenderHooks().fade.pollInput) {
        GetRenderHooks().fade.pollInput();
    }
    return 1;
}

void CFade::Render() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (!m_pVB || device == nullptr) {
        return;
    }
    const Color color = (ColorByte(m_fAlpha) << 24) | (ColorByte(m_fRed) << 16) |
                        (ColorByte(m_fGreen) << 8) | ColorByte(m_fBlue);
    // The half-pixel shift lines the quad up with pixel centres: a width of 800 spans -0.5 to
    // 799.5.
    const float right = static_cast<float>(g_nScreenWidth) - 0.5f;
    const float bottom = static_cast<float>(g_nScreenHeight) - 0.5f;
    const ScreenVertex quad[4] = {{-0.5f, -0.5f, 1.0f, 1.0f, color, 0.0f, 0.0f},
                                  {right, -0.5f, 1.0f, 1.0f, color, 1.0f, 0.0f},
                                  {right, bottom, 1.0f, 1.0f, color, 1.0f, 1.0f},
                                  {-0.5f, bottom, 1.0f, 1.0f, color, 0.0f, 1.0f}};
    void* data = nullptr;
    if (m_pVB->Lock(0, 0, &data, 0) != Result::Ok) {
        return;
    }
    std::memcpy(data, quad, sizeof quad);
    m_pVB->Unlock();

    // The general 2D states go first, so the fade's own blend and stage settings below have the
    // last word.
    CRenderDevice::Get().SetRenderStates2D();
    device->SetTexture(0, nullptr);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Disable);
    device->SetStreamSource(0, m_pVB.Get(), 0, sizeof(ScreenVertex));
    device->DrawPrimitive(PrimitiveType::TriangleFan, 0, 2);
    // Gives stage 0 its texture and diffuse arguments back for whatever draws next.
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
}
