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
    uint32_t lastKeepAliveMs = 0;
    // The server's announced shutdown in seconds; 0 when none is announced.
    uint32_t shutdownCountdown = 0;
    uint32_t countdownAccumulatorMs = 0;
    uint32_t countdownLastMs = 0;
};
extern LoopState g_Loop;

// The main window's handle (null before it exists).
plat::WindowHandle MainWindowHandle();
void SetMainWindowHandle(plat::WindowHandle window);

// 1 when a message was taken off the queue (and handled when it had a window), 0 when empty.
int PumpMessage();
// Handles one waiting message, whatever its window; with none, a short wait on the queue of at
// most waitMs, which still watches the socket. For the loops that wait for a server reply.
void PumpOneMessageOrWait(uint32_t waitMs);
// Runs until a frame asks to end or a device reset fails.
void RunMainLoop();
// One frame: 1 to go on, 0 to end the program.
int RunFrame();
void UpdateShutdownCountdown(uint32_t nowMs);
intptr_t GameWndProc(plat::WindowHandle window, uint32_t message, uintptr_t param1,
                     intptr_t param2);

// Back to the state at program load, with the keep-alive and countdown times at now (tests).
void ResetMainLoopForTests();
