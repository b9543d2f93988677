#pragma once
// The program's entry and the two halves of its life around the main loop: RunProgram starts
// the framework, refuses a second copy, decides from the command line whether to run the game,
// start the launcher or replace the launcher, reads the settings, opens the window and calls
// InitGame; after the main loop ShutdownGame releases everything in a fixed order and the
// program starts its ending program. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "app/program/program_state.h"

// How long InitGame waits for the login server's first answer.
inline constexpr uint32_t kLoginWaitMs = 30000;

// The window's style bits and its rectangle on a desktop of the given metrics.
struct WindowPlacement {
    uint32_t style = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
};
inline constexpr uint32_t kFullScreenStyle = 0x90000000;
inline constexpr uint32_t kWindowedStyle = 0x90CB0000;
WindowPlacement PlaceGameWindow(bool fullScreen, int32_t sizeX, int32_t sizeY, int32_t screenX,
                                int32_t screenY, int32_t frameX, int32_t captionY);

// The whole program for one command line (the words after the program name, joined by blanks).
// The program's exit status: 0 after a normal quit (or the launcher started, or the usage asked
// for), else the status of the failure that ended it (corelibs/qzcommon/exit_status.h).
int RunProgram(const std::string& commandLine);
// main's arguments after the program name, joined by blanks: RunProgram's command line.
std::string JoinCommandLine(int argc, char** argv);

// Waits for the new launcher file, puts it in place of the old one and starts it.
void ReplaceLauncher();

// 1 when the game may run; 0 after a failure already shown (or a close during the wait).
int InitGame();
// Releases what exists, in order; safe after a failed InitGame.
void ShutdownGame();

// Back to the state at program load (tests).
void ResetStartupForTests();
