#pragma once
// The full-screen fade of every scene change: a black quad whose alpha runs from 0 to 1
// (direction 1, to black) or from 1 to 0 (direction 0, from black) at a rate per second. The
// scene runs it as a loop of its own: Update (which also keeps the window's messages and the
// input flowing) and a frame with Render last, until Update answers 0.

#include <functional>

#include "platform/gfx/resources.h"

// The frame timer and the input poll belong to the layers above; the game installs them
// (RenderHooks::fade, app/render/render_hooks.h). Without them a step lasts 0.01 s and polls
// nothing.
struct FadeHooks {
    std::function<void()> restartFrameTimer;  // the next elapsed time counts from now
    std::function<double()> elapsedSeconds;   // seconds since the last reading or restart
    std::function<void()> pollInput;
};

class CFade {
public:
    CFade() = default;
    virtual ~CFade() = default;

    // Stores the direction and rate, makes the vertex buffer (0 when it cannot), starts black at
    // alpha 0 (direction 1) or 1 (direction 0) and restarts the frame timer.
    int Start(int direction, float rate);
    // 1 while the fade runs, 0 when it is complete, the quit code when the application is told
    // to quit.
    int Update();
    // Draws the quad over the screen; between BeginScene and EndScene, after everything else.
    void Render();

    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pVB;
    float m_fRate = 1.0f;
    int m_nDirection = 0;
    float m_fRed = 0.0f, m_fGreen = 0.0f, m_fBlue = 0.0f;
    float m_fAlpha = 0.0f;
};
