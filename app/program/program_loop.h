#pragma once
// The main loop's own state, which the screens' waits read too (the keep-alive clock, whether the
// program is the active one), and the one-message pump of every loop that waits for a server
// reply. The shell's main loop (shell/main_loop.h) drives them.

#include <cstdint>

// Keep-alive period: a request goes out once more than this has passed.
inline constexpr uint32_t kKeepAliveMs = 120000;
// How long after a re-activation notice the next one may send its request.
inline constexpr float kReactivationSeconds = 60.0f;

struct LoopState {
    bool timerRestartRequested = false;
    float reactivationCountdown = kReactivationSeconds;
    bool drawingEnabled = false;
    bool applicationActive = false;
    // Both clocks start at program load (StartLoopClocks), so the first keep-alive waits its
    // two minutes like every later one.
    uint32_t lastKeepAliveMs = 0;
    // The server's shutdown countdown itself is the game state's (CGameData::m_ShutdownSeconds),
    // which the character select and the in-game clock show; these are its clock.
    uint32_t countdownAccumulatorMs = 0;
    uint32_t countdownLastMs = 0;
};
extern LoopState g_Loop;

// Handles one waiting message, whatever its window; with none, a short wait on the queue of at
// most waitMs, which still watches the socket. For the loops that wait for a server reply.
void PumpOneMessageOrWait(uint32_t waitMs);
