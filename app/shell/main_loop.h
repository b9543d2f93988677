#pragma once
// The main loop and the frame function. The loop handles every waiting window message, advances
// the frame timer, resets the device after it was lost and otherwise runs RunFrame: the work
// every scene shares (sound, end of the program, keep-alive, shutdown countdown, per-frame
// services) and then the current scene. GameWndProc is the main window's procedure.

#include <cstdint>

#include "platform/window/message.h"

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

// 1 when a message was taken off the queue (and handled when it had a window), 0 when empty.
int PumpMessage();
// Handles one waiting message, whatever its window; with none, a short wait on the queue of at
// most waitMs, which still watches the socket. For the loops that wait for a server reply.
void PumpOneMessageOrWait(uint32_t waitMs);
// The keep-alive and countdown clocks at now: the program's load.
void StartLoopClocks();
// Runs until a frame asks to end or a device reset fails.
void RunMainLoop();
// One frame: 1 to go on, 0 to end the program.
int RunFrame();
void UpdateShutdownCountdown(uint32_t nowMs);
intptr_t GameWndProc(plat::WindowHandle window, uint32_t message, uintptr_t param1,
                     intptr_t param2);

// Back to the state at program load, with the keep-alive and countdown times at now (tests).
void ResetMainLoopForTests();
