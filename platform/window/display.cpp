#include "platform/window/display.h"

#include "platform/window/main_window.h"
#include "platform/window/video.h"

namespace plat {

GammaRamp IdentityGammaRamp() {
    GammaRamp ramp;
    for (size_t i = 0; i < 256; ++i) {
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
    }
    return ramp;
}

bool FakeDisplay::SetFullScreenMode(int width, int height, int bitsPerPixel) {
    calls.push_back("mode " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                    std::to_string(bitsPerPixel));
    return modeSwitchWorks;
}

bool FakeDisplay::GetGammaRamp(GammaRamp& out) {
    calls.push_back("get gamma");
    if (!gammaWorks) {
        return false;
    }
    out = ramp;
    return true;
}

bool FakeDisplay::SetGammaRamp(const GammaRamp& r) {
    calls.push_back("set gamma");
    if (!gammaWorks) {
        return false;
    }
    ramp = r;
    rampsSet.push_back(r);
    return true;
}

bool FakeDisplay::PlaceWindow(int x, int y, int width, int height) {
    calls.push_back("place " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(width) + "x" + std::to_string(height));
    return true;
}

bool FakeDisplay::DesktopSize(int& width, int& height) {
    width = desktopWidth;
    height = desktopHeight;
    return true;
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

void SetDisplay(IDisplay* display) {
    g_display = display;
}

}  // namespace plat
