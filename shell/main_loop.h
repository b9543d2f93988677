#pragma once
// The main loop and the frame function. The loop handles every waiting window message, advances
// the frame timer, resets the device after it was lost and otherwise runs RunFrame: the work
// every scene shares (sound, end of the program, keep-alive, shutdown countdown, per-frame
// services) and then the current scene. GameWndProc is the main window's procedure.

#include <cstdint>

#include "app/program/program_loop.h"
#include "platform/window/message.h"

// 1 when a message was taken off the queue (and handled when it had a window), 0 when empty.
int PumpMessage();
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
