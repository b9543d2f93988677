// Where each field of a flexible-vertex-format vertex lies, for backends and recorders that
// read vertex memory.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/types.h"

namespace plat::gfx {

struct FvfLayout {
    bool valid = false;
    uint32_t stride = 0;
    bool pretransformed = false;  // XyzRhw: screen x, y, depth z and reciprocal w
    int32_t position = -1;        // offsets in bytes, -1 when absent
    int32_t normal = -1;
    int32_t pointSize = -1;
    int32_t diffuse = -1;
    int32_t specular = -1;
    uint32_t texCount = 0;
    std::array<int32_t, 8> texCoord{-1, -1, -1, -1, -1, -1, -1, -1};
};

// Invalid for unknown bits, no position, both position kinds, a normal on a pre-transformed
// vertex or more than eight coordinate sets.
FvfLayout DescribeFvf(uint32_t fvf);

}  // namespace plat::gfx
