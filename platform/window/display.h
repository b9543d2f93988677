#pragma once
// The screen the main window is on: switching it to a full-screen mode and its gamma ramp.
// The real display works on the main window; tests install one of their own.

#include "platform/window/gamma_ramp.h"

namespace plat {

class IDisplay {
public:
    virtual ~IDisplay() = default;
    // Shows the main window full screen in a mode of this size and colour depth (32 or 16 bits
    // per pixel). False when there is no main window or the mode cannot be set.
    virtual bool SetFullScreenMode(int width, int height, int bitsPerPixel) = 0;
    // The ramp the screen shows through; false when the display cannot tell or change it.
    virtual bool GetGammaRamp(GammaRamp& out) = 0;
    virtual bool SetGammaRamp(const GammaRamp& ramp) = 0;
    // Puts the main window (windowed) at a desktop position with a client size; false without
    // a main window.
    virtual bool PlaceWindow(int x, int y, int width, int height) = 0;
    // The desktop's size; false when the screen does not tell.
    virtual bool DesktopSize(int& width, int& height) = 0;
};

// The program-wide display; nullptr puts the real one back.
IDisplay& Display();
void SetDisplay(IDisplay* display);

}  // namespace plat
