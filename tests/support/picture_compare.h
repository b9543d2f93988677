#pragma once
// Comparing a read-back picture with the one a test expects, within a per-channel tolerance.
// Pictures are 0xAARRGGBB texels, rows top down; tests also make textures from them.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/resource.h"

namespace plat::gfx {
class IDevice;
class ISurface;
class ITexture;
}  // namespace plat::gfx

namespace velmor::test {

using Picture = std::vector<uint32_t>;

// Success when every texel's red, green and blue (and alpha when asked) are within tolerance
// steps of the expected ones; otherwise names how many texels differ and the first of them.
::testing::AssertionResult PicturesMatch(uint32_t width, uint32_t height, const Picture& got,
                                         const Picture& want, uint32_t tolerance,
                                         bool compareAlpha = false);

// A render target or back buffer of the device, whole, as 0xAARRGGBB, rows top down (a failure
// and an empty picture of the surface's size when it cannot be read back).
Picture ReadSurface(plat::gfx::IDevice& device, plat::gfx::ISurface& surface);
// The device's render target 0, as above.
Picture ReadRenderTarget(plat::gfx::IDevice& device);

// A managed A8R8G8B8 texture of one level holding the picture (a failure and an empty reference
// when it cannot be made).
plat::gfx::Ref<plat::gfx::ITexture> MakeTexture(plat::gfx::IDevice& device, uint32_t width,
                                                uint32_t height, const Picture& texels);

// Largest difference of one channel between two colours (alpha only when asked).
uint32_t ChannelDistance(uint32_t a, uint32_t b, bool compareAlpha = false);

// One place of a picture and the colour a test expects there.
struct PixelProbe {
    const char* what;
    uint32_t x, y;
    uint32_t colour;
};

// Success when the probe's texel of a picture `width` texels wide is within tolerance steps of
// its colour in red, green and blue; otherwise names the probe, its place and what is there.
::testing::AssertionResult ProbeMatches(const Picture& picture, uint32_t width,
                                        const PixelProbe& probe, uint32_t tolerance = 2);

}  // namespace velmor::test
