/*
 * Logs mode, gamma and placement requests as text lines and answers from public fields that a test
 * sets; desktop size queries leave no line.
 */
#include "tests/support/fake_display.h"

namespace plat {

// The request is logged even when modeSwitchWorks makes it fail.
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
    // Reached only while gammaWorks holds; a refused read leaves the caller's ramp as it was.
    out = ramp;
    return true;
}

bool FakeDisplay::SetGammaRamp(const GammaRamp& r) {
    calls.push_back("set gamma");
    if (!gammaWorks) {
        return false;
    }
    // An accepted ramp becomes the one the next GetGammaRamp returns; refused ones are not kept in
    // rampsSet.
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

}  // namespace plat
