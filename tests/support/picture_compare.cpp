/*
 * Compares pictures texel by texel and moves them to and from device memory. Both checks, for a
 * whole picture and for a single probe, judge a texel by ChannelDistance and return an assertion
 * result that carries the details. ReadSurface and MakeTexture copy between the tightly packed
 * Picture and locked memory whose rows may be further apart, and record a test failure when the
 * device refuses.
 */
#include "tests/support/picture_compare.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gfx/device.h"

namespace velmor::test {

uint32_t ChannelDistance(uint32_t a, uint32_t b, bool compareAlpha) {
    uint32_t worst = 0;
    // Alpha sits in the top eight bits, so stopping at 24 leaves it out. The result is the largest
    // difference, not the sum: 0x102030 against 0x10253A gives 0, 5 and 10, hence 10.
    for (int shift = 0; shift < (compareAlpha ? 32 : 24); shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        worst = std::max(worst, static_cast<uint32_t>(ca > cb ? ca - cb : cb - ca));
    }
    return worst;
}

::testing::AssertionResult ProbeMatches(const Picture& picture, uint32_t width,
                                        const PixelProbe& probe, uint32_t tolerance) {
    // Rows follow one another without gaps: place 3,2 in a picture 10 wide is texel 23.
    const size_t at = static_cast<size_t>(probe.y) * width + probe.x;
    if (at >= picture.size()) {
        return ::testing::AssertionFailure()
               << probe.what << " at " << probe.x << "," << probe.y << " is outside the picture";
    }
    // Alpha is left out here by the default argument, and a difference equal to the tolerance
    // still passes.
    if (ChannelDistance(picture[at], probe.colour) > tolerance) {
        return ::testing::AssertionFailure() << probe.what << " at " << probe.x << "," << probe.y
                                             << ": " << std::hex << picture[at] << " instead of "
                                             << probe.colour;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PicturesMatch(uint32_t width, uint32_t height, const Picture& got,
                                         const Picture& want, uint32_t tolerance,
                                         bool compareAlpha) {
    const size_t count = static_cast<size_t>(width) * height;
    // Checked before the loop, which indexes both pictures up to count.
    if (got.size() != count || want.size() != count) {
        return ::testing::AssertionFailure() << "pictures of " << got.size() << " and "
                                             << want.size() << " texels, not " << count;
    }
    // count is no valid index, so it marks that no differing texel has been found yet.
    size_t bad = 0, first = count;
    uint32_t worst = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t d = ChannelDistance(got[i], want[i], compareAlpha);
        if (d > tolerance) {
            if (first == count) {
                first = i;
            }
            ++bad;
        }
        // Tracked for every texel, but reported only after a mismatch, when it is sure to exceed
        // the tolerance.
        worst = std::max(worst, d);
    }
    if (bad == 0) {
        return ::testing::AssertionSuccess();
    }
    char text[160];
    // The flat index is turned back into a place: 23 in a picture 10 wide prints as (3,2).
    // Reaching this point means a texel differed, so width is not zero and first is a real index.
    std::snprintf(text, sizeof text,
                  "%zu of %zu texels differ by more than %u (worst %u); first at (%zu,%zu): got "
                  "%08X, want %08X",
                  bad, count, tolerance, worst, first % width, first / width, got[first],
                  want[first]);
    return ::testing::AssertionFailure() << text;
}

Picture ReadSurface(plat::gfx::IDevice& device, plat::gfx::ISurface& surface) {
    using namespace plat::gfx;
    const SurfaceDesc d = surface.GetDesc();
    // The copy takes the surface's own size and format, so the texels arrive unconverted; the
    // surface must use four bytes a texel for the row copy below.
    const Ref<ISurface> copy =
        device.CreateOffscreenPlainSurface(d.width, d.height, d.format, Pool::SystemMem);
    // Sized before the read-back is tried, so a failure still returns a picture of the right size,
    // filled with zeros.
    Picture picture(static_cast<size_t>(d.width) * d.height);
    if (!copy || device.GetRenderTargetData(&surface, copy.Get()) != Result::Ok) {
        ADD_FAILURE() << "no read-back";
        return picture;
    }
    LockedRect locked;
    EXPECT_EQ(copy->LockRect(locked, nullptr, lock::ReadOnly), Result::Ok);
    // Copied row by row because the pitch may be larger than width * 4; one single copy would then
    // shift every row after the first.
    for (uint32_t y = 0; y < d.height; ++y) {
        std::memcpy(picture.data() + static_cast<size_t>(y) * d.width,
                    locked.bits + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch),
                    d.width * 4);
    }
    copy->UnlockRect();
    return picture;
}

plat::gfx::Ref<plat::gfx::ITexture> MakeTexture(plat::gfx::IDevice& device, uint32_t width,
                                                uint32_t height, const Picture& texels) {
    using namespace plat::gfx;
    Ref<ITexture> t =
        device.CreateTexture(width, height, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
    LockedRect locked;
    if (!t || t->LockRect(0, locked, nullptr, lock::None) != Result::Ok) {
        ADD_FAILURE() << "no texture";
        return t;
    }
    // The picture must hold at least width * height texels, as its size is not checked here. Only
    // the destination steps by the pitch.
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(locked.bits + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch),
                    texels.data() + static_cast<size_t>(y) * width, width * 4);
    }
    t->UnlockRect(0);
    return t;
}

Picture ReadRenderTarget(plat::gfx::IDevice& device) {
    // Needs render target 0 to be set, since the result is dereferenced straight away.
    return ReadSurface(device, *device.GetRenderTarget(0));
}

}  // namespace velmor::test
