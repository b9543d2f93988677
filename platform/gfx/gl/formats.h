// How each texture format goes to OpenGL.
#pragma once

#include <cstdint>

#include "platform/gfx/types.h"

namespace plat::gfx::gl {

struct GlFormat {
    bool ok = false;
    bool compressed = false;
    uint32_t internalFormat = 0;
    uint32_t format = 0, type = 0;  // of uploads; 0 for compressed formats
    // Channel sources when the format lacks some (GL swizzle values); 0 leaves a channel.
    int32_t swizzle[4] = {0, 0, 0, 0};
    bool depth = false;
};

GlFormat GlFormatOf(Format format, bool s3tc);

}  // namespace plat::gfx::gl
