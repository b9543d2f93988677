// What the OpenGL benchmarks draw: pre-transformed, coloured, textured vertices on a square target.
#pragma once

#include <cstdint>

#include "platform/gfx/types.h"

namespace velmor::bench {

inline constexpr uint32_t kQuadTarget = 512;

struct QuadVertex {
    float x, y, z, rhw;
    plat::gfx::Color color;
    float u, v;
};

}  // namespace velmor::bench
