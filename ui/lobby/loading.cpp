/*
 * Draws a loading picture with a progress bar and a changing tip, either from the thread that
 * loads or from a render thread of its own. Both ways go through Animate, which moves the state
 * on, and the drawing methods, with m_Lock held around them. SetProgress draws on every call,
 * while the render thread draws only when Animate reports a change. The render thread also sends
 * the keep-alive; its time stamp is handed in at the start and handed back at the stop, so the
 * interval carries on.
 */
#include "ui/lobby/loading.h"

#include <cstdio>
#include <optional>

#include "app/program/program_loop.h"
#include "app/render/render_device.h"
#include "app/settings/country.h"
#include "app/settings/settings.h"
#include "net/requests/login_requests.h"
#include "platform/core/clock.h"
#include "platform/core/utf16_lines.h"
#include "state/game_data.h"

using namespace plat::gfx;

namespace {

constexpr const char* kInterfaceFolder = "data/interface";
constexpr Color kClearColor = 0xFF000000;
constexpr Color kTipWhite = 0x00FFFFFF;
constexpr int32_t kTipFromBottom = 40;
constexpr int32_t kBarFromBottom = 65;
constexpr int32_t kBarMargin = 20;
constexpr int kRandomPictures = 10;

std::optional<uint32_t> g_seed;

uint32_t NextSeed() {
    // A set seed is kept, not used up, so each screen built until it is cleared makes the same
    // picks.
    if (g_seed) {
        return *g_seed;
    }
    return static_cast<uint32_t>(plat::CounterTicks()) ^ static_cast<uint32_t>(plat::UnixTime());
}

}  // namespace

void SetLoadingRandSeed(uint32_t seed) {
    g_seed = seed;
}

void ClearLoadingRandSeed() {
    g_seed.reset();
}

// Returns a reference to the one stored function, so callers assign through it. It runs on
// whichever thread is drawing, after the scene ends and before it is presented.
std::function<void(const CLoading&)>& LoadingPresentHook() {
    static std::function<void(const CLoading&)> hook;
    return hook;
}

// The order matters: the layout gives the sizes the bar is loaded with, and the tip count must be
// zero before LoadTips adds to it.
CLoading::CLoading() : m_Rand(NextSeed()) {
    SetLayout();
    m_nTipCount = 0;
    m_nBarY = g_nScreenHeight - kBarFromBottom;
    LoadBackground();
    m_Glow.Add("Loading/loadbar_light2", -160, 44, 0);
    m_Glow.Add("Loading/loadbar_light", 0, 0, 0);
    m_Bar.Load(kInterfaceFolder, "Loading/loadbar_bg.tga", static_cast<int>(m_fBarLoadWidth),
               static_cast<int>(m_fBarLoadHeight));
    m_fTargetProgress = 0.0f;
    m_fShownProgress = kStartProgress;
    LoadTips();
    m_StopFlag.store(0);
}

CLoading::~CLoading() {
    // A screen never goes while its thread still draws it.
    StopRenderThread();
    m_Glow.Clear();
    m_Bar.Release();
    m_Background.Release();
}

void CLoading::SetLayout() {
    m_fBarLoadWidth = 1.0f;
    m_fBarLoadHeight = 8.0f;
    // The margin is left free on both sides: a 1920 screen gives a bar of 1880 pixels.
    m_nBarLength = g_nScreenWidth - 2 * kBarMargin;
    m_fGlowX = -20.0f;
    m_fGlowY = -49.0f;
    m_nFill = 0;
}

void CLoading::LoadBackground() {
    char base[64];
    // The map must be stored in the game data before the screen is built, since the picture is
    // chosen once, in the constructor.
    if (g_GameData.m_MapId == kSpecialPictureMap) {
        std::snprintf(base, sizeof base, "Loading/loading64");
    } else {
        // A remainder of 0 takes the plain picture and the others a numbered one; 3 gives
        // random_loading03.
        const int r = m_Rand.Next() % kRandomPictures;
        if (r == 0) {
            std::snprintf(base, sizeof base, "Loading/loading");
        } else {
            std::snprintf(base, sizeof base, "Loading/random_loading%02d", r);
        }
    }
    m_BackgroundFile = AppendCountrySuffix(base, ".jpg");
    // A missing picture leaves the background empty; the rest still draws.
    m_Background.Load(kInterfaceFolder, m_BackgroundFile.c_str(), g_nScreenWidth, g_nScreenHeight);
}

void CLoading::LoadTips() {
    m_TipStartMs = plat::Milliseconds();
    m_nTipIndex = 0;
    plat::Utf16LineReader reader;
    if (reader.Open(AppendCountrySuffix("Tip/Tip", ".txt"))) {
        std::u16string line;
        // The line end stays part of the tip; a longer line goes on in the next tip.
        while (m_nTipCount < kMaxTips && reader.ReadLine(line, kTipReadUnits)) {
            char16_t* tip = m_Tips[m_nTipCount++];
            // copy writes no terminator, so the next line adds it. A tip row therefore needs room
            // for kTipReadUnits characters and one more.
            line.copy(tip, kTipReadUnits);
            tip[line.size()] = u'\0';
        }
    }
    // Without tips there is nothing to choose, and a remainder by zero would be undefined.
    if (m_nTipCount > 0) {
        m_nTipIndex = m_Rand.Next() % m_nTipCount;
    }
}

const char16_t* CLoading::CurrentTip() const {
    return m_nTipCount > 0 ? m_Tips[m_nTipIndex] : u"";
}

// Moves the bar and the tip on by one step and tells whether the picture would look different.
// Callers hold m_Lock, since both threads change these fields.
bool CLoading::Animate() {
    bool changed = false;
    // Each call closes a fixed share of the remaining gap, so the bar slows down as it nears the
    // target and its speed depends on how often this is called.
    m_fShownProgress += (m_fTargetProgress - m_fShownProgress) * kProgressEase;
    const int32_t fill = static_cast<int32_t>(static_cast<float>(m_nBarLength) * m_fShownProgress);
    // Compared in whole pixels, so a step too small to see causes no redraw.
    if (fill != m_nFill) {
        m_nFill = fill;
        changed = true;
    }

    const uint32_t now = plat::Milliseconds();
    if (now - m_TipStartMs >= kTipPeriodMs) {
        m_TipStartMs = now;
        if (m_nTipCount > 0) {
            m_nTipIndex = m_Rand.Next() % m_nTipCount;
        }
        changed = true;
    }
    const uint32_t shown = now - m_TipStartMs;
    // Fades in over the first kTipFadeMs and out over the last. Halfway through the fade-in alpha
    // is about 127, and in between it stays at 255. The restart above keeps shown below
    // kTipPeriodMs, so the subtraction cannot go below zero.
    uint32_t alpha = shown < kTipFadeMs ? shown * 255 / kTipFadeMs : 255;
    if (shown > kTipPeriodMs - kTipFadeMs) {
        alpha = (kTipPeriodMs - shown) * 255 / kTipFadeMs;
    }
    const uint32_t color = alpha << 24;
    if (color != m_TipColor) {
        m_TipColor = color;
        changed = true;
    }
    return changed;
}

// Expects an open scene and neither ends nor presents it; that is left to the caller.
void CLoading::DrawFrame() {
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return;
    }
    device->Clear({}, clear::Target | clear::ZBuffer, kClearColor, 1.0f, 0);
    rd.SetRenderStates2D();
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);

    m_Background.Draw(0, 0);
    // The bar's picture is loaded one pixel wide and stretched to the full length.
    m_Bar.DrawStretched(static_cast<float>(m_nBarX), static_cast<float>(m_nBarY),
                        static_cast<float>(m_nBarLength), m_fBarLoadHeight);
    // The glow marks the progress by moving with m_nFill; at half of 1880 it stands 940 pixels
    // further right than at zero.
    m_Glow.Draw(static_cast<int>(static_cast<float>(m_nBarX + m_nFill) + m_fGlowX),
                static_cast<int>(static_cast<float>(m_nBarY) + m_fGlowY));
}

void CLoading::DrawTip() {
    CRenderDevice& rd = CRenderDevice::Get();
    const char16_t* tip = CurrentTip();
    const int width = GetTextWidthW(tip);
    // Centres the tip: a text 400 wide on a 1920 screen starts at 760.
    const int x = static_cast<int>(static_cast<float>(g_nScreenWidth - width) * 0.5f);
    const int y = g_nScreenHeight - kTipFromBottom;
    // Tips come from a file: drawn as they stand, never as a format.
    rd.DrawStringW(x - 1, y + 1, m_TipColor, tip);
    rd.DrawStringW(x + 1, y - 1, m_TipColor, tip);
    rd.DrawStringW(x - 1, y - 1, m_TipColor, tip);
    rd.DrawStringW(x + 1, y + 1, m_TipColor, tip);
    // m_TipColor holds only alpha, so the four shifted copies form a black outline. Adding white
    // for the last copy keeps the same alpha, and text and outline fade together.
    rd.DrawStringW(x, y, m_TipColor | kTipWhite, tip);
}

void CLoading::DrawAndPresent() {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    // When the scene cannot begin, the frame is dropped and nothing is presented.
    if (device->BeginScene() != Result::Ok) {
        return;
    }
    DrawFrame();
    DrawTip();
    device->EndScene();
    if (const auto& watch = LoadingPresentHook()) {
        watch(*this);
    }
    device->Present();
}

void CLoading::SetProgress(float progress) {
    std::lock_guard lock(m_Lock);
    m_fTargetProgress = progress;
    Animate();
    // Inside a scene someone else opened, only drawing is allowed; ending and presenting remain
    // with its owner.
    if (CRenderDevice::Get().InScene()) {
        DrawFrame();
        DrawTip();
    } else {
        DrawAndPresent();
    }
}

void CLoading::StartRenderThread(uint32_t lastKeepAliveMs) {
    // An earlier thread is joined first, so the fields below are written while no thread uses
    // them. The stop also sets the flag, which is why it is cleared afterwards.
    StopRenderThread();
    m_KeepAliveMs = lastKeepAliveMs;
    m_StopFlag.store(0);
    // A quit message left in the queue would end the new thread on its first pass.
    m_Thread.Queue().Clear();
    m_Thread.Start(&CLoading::RenderThread, this);
}

uint32_t CLoading::StopRenderThread() {
    m_StopFlag.store(1);
    // Must not be called with m_Lock held: the thread may be waiting for that lock and the join
    // would never return. After the join the keep-alive time can no longer change.
    m_Thread.Join();
    return m_KeepAliveMs;
}

uint32_t CLoading::RenderThread(void* argument) {
    auto* screen = static_cast<CLoading*>(argument);
    plat::ThreadQueue* queue = plat::CurrentThreadQueue();
    while (screen->m_StopFlag.load() == 0) {
        bool drew = false;
        // With background loading switched off the thread draws nothing, but still sleeps and
        // sends the keep-alive.
        if (g_Settings.m_bBackgroundLoading != 0) {
            std::lock_guard lock(screen->m_Lock);
            if (screen->Animate()) {
                screen->DrawAndPresent();
                drew = true;
            }
        }
        if (!drew) {
            // The sleep is outside the lock, so SetProgress can get in between frames.
            plat::Sleep(kIdleSleepMs);
            // Asked again after the sleep, so a stop requested meanwhile ends the thread without
            // another keep-alive.
            if (screen->m_StopFlag.load() != 0) {
                break;
            }
        }
        const uint32_t now = plat::Milliseconds();
        if (now - screen->m_KeepAliveMs > kKeepAliveMs) {
            screen->m_KeepAliveMs = now;
            SendKeepAlive();
        }
        plat::ThreadMessage message;
        // The thread owns no window, so a message other than quit has nowhere to go.
        if (queue != nullptr && queue->Peek(message, true) && message.id == plat::kThreadMsgQuit) {
            break;
        }
    }
    return 0;
}
