#pragma once
// The display system behind the main window and message boxes (SDL's video subsystem).

#include <string>

namespace plat {

// Starts the video subsystem once. SDL_VIDEODRIVER chooses the driver; without it and without
// a display the offscreen driver (then the dummy one) is used, so a headless run needs no
// display. False when none starts.
bool StartVideo();
// The driver in use ("x11", "wayland", "offscreen", "dummy"), empty before StartVideo.
std::string VideoDriverName();
// The desktop's size in pixels, for placing the window; false before StartVideo or without a
// screen that tells.
bool DesktopSize(int& width, int& height);
// True for drivers without a screen or window manager: nobody sees the window, nobody clicks a
// message box, and the window never receives focus on its own.
bool IsHeadlessVideo();

}  // namespace plat
