#pragma once
// The display tests install in place of the real one (plat::SetDisplay). It lives in the
// platform's namespace beside the display interface it stands in for.

#include <string>
#include <vector>

#include "platform/window/display.h"

namespace plat {

// Remembers what it was asked; answers as configured.
class FakeDisplay final : public IDisplay {
public:
    bool modeSwitchWorks = true;
    bool gammaWorks = true;
    GammaRamp ramp = IdentityGammaRamp();
    int desktopWidth = 1920, desktopHeight = 1080;
    // "mode 1280x1024x32", "get gamma", "set gamma", "place 10,20 1024x768"
    std::vector<std::string> calls;
    std::vector<GammaRamp> rampsSet;

    bool SetFullScreenMode(int width, int height, int bitsPerPixel) override;
    bool GetGammaRamp(GammaRamp& out) override;
    bool SetGammaRamp(const GammaRamp& ramp) override;
    bool PlaceWindow(int x, int y, int width, int height) override;
    bool DesktopSize(int& width, int& height) override;
};

}  // namespace plat
