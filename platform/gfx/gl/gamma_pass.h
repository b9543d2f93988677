// The device's gamma ramp applied where the picture reaches the window: the back buffer is drawn
// into the window through a lookup of each colour channel in the ramp, as a display adapter
// applies it on the way to the screen. The back buffer itself keeps what was drawn.
#pragma once

#include <cstdint>

#include "platform/gfx/types.h"

namespace plat::gfx::gl {

struct ContextSlot;

class GammaPass {
public:
    // Draws the texture (rows top first, the back buffer's) over the whole draw framebuffer
    // bound now (rows bottom first, of the target size), every channel through the ramp. Leaves
    // its program, textures, vertex array and states bound. False when its program cannot be
    // made; the caller then shows the picture without the ramp.
    bool Draw(ContextSlot& slot, uint32_t texture, uint32_t width, uint32_t height,
              int32_t targetWidth, int32_t targetHeight, const GammaRamp& ramp);

private:
    bool Ready();

    uint32_t program_ = 0, lut_ = 0;
    int32_t sourceSizeLocation_ = -1, targetSizeLocation_ = -1;
    bool failed_ = false;
    bool lutFilled_ = false;
    GammaRamp uploaded_;
};

}  // namespace plat::gfx::gl
