#pragma once
// CLoading: the screen shown while a world or zone loads: a full-screen picture, a progress bar
// with a glow riding on its end and a tip line that fades in and out and changes every ten
// seconds. While the main thread loads, a render thread of the screen keeps it drawn and the
// connection alive (the keep-alive request every 120 s, from the clock it was handed).
//
// Threads: the main thread builds, starts, stops and deletes the screen and calls SetProgress;
// the render thread runs between StartRenderThread and StopRenderThread. m_Lock serialises the
// animation step, the drawing and the present of both; the keep-alive goes through the
// connection's locked send path.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "app/program/scene_screens.h"
#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "platform/core/crt_rand.h"
#include "platform/core/thread.h"
#include "ui/framework/window/window.h"

class CLoading : public CUI_Version_Manage, public ILoadingScreen {
public:
    static constexpr int kMaxTips = 100;
    static constexpr int kTipSize = 260;  // UTF-16 characters with the terminator
    static constexpr size_t kTipReadUnits = 255;
    static constexpr uint32_t kTipPeriodMs = 10000;
    static constexpr uint32_t kTipFadeMs = 1000;
    static constexpr uint32_t kIdleSleepMs = 33;
    static constexpr float kProgressEase = 0.1f;  // of the gap, per step
    static constexpr float kStartProgress = -0.1f;
    static constexpr int32_t kSpecialPictureMap = 64;

    CLoading();
    ~CLoading() override;
    CLoading(const CLoading&) = delete;
    CLoading& operator=(const CLoading&) = delete;

    void SetLayout();
    void SetCurrentLayout() override { SetLayout(); }

    // Main thread: the new target, one animation step, one frame drawn and presented. Inside
    // a frame the caller began (a fade), the picture goes into that frame and the caller
    // presents it.
    void SetProgress(float progress) override;
    // Hands the keep-alive clock to a new render thread and starts it.
    void StartRenderThread(uint32_t lastKeepAliveMs) override;
    // Stops the thread and waits until it has ended; at once when none runs. Gives the
    // keep-alive clock back.
    uint32_t StopRenderThread() override;

    // One step of the bar and the tip; true when the picture changed. Under m_Lock.
    bool Animate();
    // The picture and the tip line, drawn into the current frame. Under m_Lock.
    void DrawFrame();
    void DrawTip();

    static uint32_t RenderThread(void* screen);

    // The file the background came from ("Loading/loading_USA.jpg"), loaded or not.
    const std::string& BackgroundFile() const { return m_BackgroundFile; }
    const char16_t* CurrentTip() const;

    // Set by the main thread, polled by the render thread.
    std::atomic<int32_t> m_StopFlag{0};
    plat::Thread m_Thread;

    CSpriteImage m_Background;
    CSpriteList m_Glow;
    CSpriteImage m_Bar;
    float m_fTargetProgress = 0.0f;
    float m_fShownProgress = kStartProgress;
    uint32_t m_TipColor = 0;
    int32_t m_nTipCount = 0;
    char16_t m_Tips[kMaxTips][kTipSize] = {};
    int32_t m_nTipIndex = 0;
    uint32_t m_TipStartMs = 0;
    int32_t m_nBarX = 20;
    int32_t m_nBarY = 0;
    std::mutex m_Lock;

    // Layout.
    float m_fBarLoadWidth = 1.0f;
    float m_fBarLoadHeight = 8.0f;
    int32_t m_nBarLength = 0;
    float m_fGlowX = -20.0f;
    float m_fGlowY = -49.0f;
    int32_t m_nFill = 0;

    // The render thread's keep-alive clock, handed over while only one side runs.
    uint32_t m_KeepAliveMs = 0;

private:
    void LoadBackground();
    void LoadTips();
    // Clear, the frame, present: a frame of the screen's own.
    void DrawAndPresent();

    plat::CrtRand m_Rand;
    std::string m_BackgroundFile;
};

// Watches the frames a loading screen presents on its own (SetProgress outside a caller's frame,
// and the loading thread): called with the screen once its frame and tip are drawn, before the
// present, under the screen's lock and on the thread that draws. The picture in the back buffer
// then shows the screen's m_nFill and m_TipColor. Empty unless the demo pilot watches.
std::function<void(const CLoading&)>& LoadingPresentHook();

// Seeds the generator of every loading screen made from now on, which picks the picture and
// the tips; without a seed each screen seeds from the clock.
void SetLoadingRandSeed(uint32_t seed);
void ClearLoadingRandSeed();
