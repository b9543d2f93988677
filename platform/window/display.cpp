/*
 * Passes screen requests on to the main window, or to a substitute put in place with SetDisplay.
 * The real display looks the main window up afresh for each request that needs one, so the window
 * may come and go between calls; without one the answer is false.
 */
#include "platform/window/display.h"

#include "platform/window/main_window.h"
#include "platform/window/video.h"

namespace plat {

GammaRamp IdentityGammaRamp() {
    GammaRamp ramp;
    for (size_t i = 0; i < 256; ++i) {
        // Spreads 0 to 255 evenly over 16 bits: 1 gives 257, 128 gives 32896 and 255 gives 65535.
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
    }
    return ramp;
}

namespace {

// The screen of the main window, whichever window that is at the time of the call.
class RealDisplay final : public IDisplay {
public:
    bool SetFullScreenMode(int width, int height, int bitsPerPixel) override {
        MainWindow* w = GetMainWindow();
        return w != nullptr && w->SetDisplayMode(width, height, bitsPerPixel);
    }
    bool GetGammaRamp(GammaRamp& out) override {
        MainWindow* w = GetMainWindow();
        return w != nullptr && w->GetGammaRamp(out);
    }
    bool SetGammaRamp(const GammaRamp& ramp) override {
        MainWindow* w = GetMainWindow();
        return w != nullptr && w->SetGammaRamp(ramp);
    }
    bool PlaceWindow(int x, int y, int width, int height) override {
        MainWindow* w = GetMainWindow();
        return w != nullptr && w->PlaceWindowed(x, y, width, height);
    }
    bool DesktopSize(int& width, int& height) override { return plat::DesktopSize(width, height); }
};

RealDisplay g_realDisplay;
IDisplay* g_display = nullptr;

}  // namespace

IDisplay& Display() {
    return g_display != nullptr ? *g_display : g_realDisplay;
}

// Only the pointer is kept: the caller must put nullptr back before its display dies.
void SetDisplay(IDisplay* display) {
    g_display = display;
}

}  // namespace plat
